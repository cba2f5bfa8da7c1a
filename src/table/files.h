// The files of a command besides the game data file: a small input read whole, a new file put
// under a name that nothing has, and an output refused when it is one of the command's inputs.
// All through the kit's file interface, so that tests can use an in-memory fake.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kit/file_io.h"
#include "table/failure.h"

namespace table {

// A file written under a name that nothing had.
struct NewFile {
  kit::WriteResult result;  // kNameTaken: none of the first 1000 names was free
  std::string name;         // the name written, or tried when the write failed
};

// Writes `bytes` under the first of name_for(1), name_for(2), ... that nothing has (a file, a
// folder or a link): never over anything. The file takes the permissions, owner and group of the
// file named `like`, when one is (see kit::FileSystem::write_file). On kFailed, files.error()
// says why.
NewFile write_new_file(kit::FileSystem& files, const std::function<std::string(int)>& name_for,
                       const std::string& bytes, const char* like = nullptr);

// An output refused because it is the same file as one of the command's inputs.
class OutputIsInput : public Failure {
 public:
  using Failure::Failure;
};

// An input file of a command, with the name its command line gives it ("FILE", "--template").
struct Input {
  const char* role;
  std::string path;
};

// Throws OutputIsInput when `output` is the same file as one of `inputs`, told by the file the
// names stand for (through symbolic and hard links), not by the names. "-" and a name that no
// file has yet are never the same file as anything.
void refuse_output_over_input(kit::FileSystem& files, const std::string& output,
                              const std::vector<Input>& inputs);

// The whole of a small input file (a pack), refused unseen when it is longer than `max_bytes`.
std::string read_small_file(kit::FileSystem& files, const std::string& path, size_t max_bytes);
// The same of a file open already, which `path` names in messages.
std::string read_small_file(kit::File& file, const std::string& path, size_t max_bytes);

// The first `length` bytes of a file open already, which `path` names in messages: all of them,
// or a Failure.
std::string read_all(kit::File& file, int64_t length, const std::string& path);

}  // namespace table
