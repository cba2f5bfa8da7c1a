/*
 * Reads whole inputs, puts new files under free names and stops an output from landing on an
 * input. A failed open or read becomes a Failure that carries the path and the reason. Reading by
 * path opens the file and hands it to the overload for an open file, which checks the length
 * before read_all allocates that much. write_new_file reports a failed write through its result
 * instead of throwing.
 */
#include "table/files.h"

namespace table {

using faults::Code;

namespace {

std::unique_ptr<kit::File> open_to_read(kit::FileSystem& files, const std::string& path) {
  std::unique_ptr<kit::File> file = files.open_existing(path.c_str(), kit::Access::kRead);
  if (!file) {
    const std::string reason = files.error();
    throw Failure(Code::kNotOpened, path, "cannot be opened for reading: " + reason,
                  {{"file", path}, {"access", "read"}, {"reason", reason}});
  }
  return file;
}

Failure not_read(const std::string& path, const std::string& reason) {
  return Failure(Code::kNotRead, path, "cannot be read: " + reason,
                 {{"file", path}, {"reason", reason}});
}

}  // namespace

std::string read_all(kit::File& file, int64_t length, const std::string& path) {
  std::string bytes(size_t(length), '\0');
  uint32_t done = 0;
  // A read that ends short is a failure too; otherwise the caller would get a string padded with
  // the zeros it was filled with.
  if (!file.seek(0) || !file.read(bytes.data(), uint32_t(length), &done) || done != length)
    throw not_read(path, file.error());
  return bytes;
}

NewFile write_new_file(kit::FileSystem& files, const std::function<std::string(int)>& name_for,
                       const std::string& bytes, const char* like) {
  for (int n = 1; n <= 1000; ++n) {
    const std::string name = name_for(n);
    const kit::WriteResult result =
        files.write_file(name.c_str(), bytes, kit::Replace::kNever, like);
    // Only a taken name leads on to the next number; a success and kFailed both end the search at
    // once.
    if (result != kit::WriteResult::kNameTaken) return {result, name};
  }
  return {kit::WriteResult::kNameTaken, ""};
}

void refuse_output_over_input(kit::FileSystem& files, const std::string& output,
                              const std::vector<Input>& inputs) {
  kit::FileStatus out;
  if (output == "-" || !files.status(output.c_str(), out)) return;
  for (const Input& input : inputs) {
    kit::FileStatus in;
    if (input.path == "-" || !files.status(input.path.c_str(), in) || in.id != out.id) continue;
    // The input's path is added only when it differs from the output's: role FILE with path b.bmp
    // reads "FILE, b.bmp".
    const std::string which = input.path == output ? input.role : input.role + (", " + input.path);
    throw OutputIsInput(output,
                        "is also an input of this command (" + which + "); nothing written");
  }
}

std::string read_small_file(kit::FileSystem& files, const std::string& path, size_t max_bytes) {
  return read_small_file(*open_to_read(files, path), path, max_bytes);
}

std::string read_small_file(kit::File& file, const std::string& path, size_t max_bytes) {
  const int64_t length = file.length();
  // Tested before the cast below, where -1 would turn into a huge length and be reported as too
  // long.
  if (length < 0) throw not_read(path, file.error());
  if (uint64_t(length) > max_bytes)
    throw Failure(Code::kTooLong, path,
                  std::to_string(length) + " bytes, more than the " + std::to_string(max_bytes) +
                      " this reads",
                  {{"file", path}, {"bytes", length}, {"max", int64_t(max_bytes)}});
  return read_all(file, length, path);
}

}  // namespace table
