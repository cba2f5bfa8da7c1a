// The POSIX file system: what it refuses, and that a whole-file write never replaces what it may
// not and never leaves a partial file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/files.h"
#include "test_files.h"

namespace {

using test_files::Bytes;
namespace fs = std::filesystem;

// Turns the bytes into a string so that contents can be compared with literals.
std::string text_of(const std::string& path) {
  const Bytes bytes = test_files::read_file(path);
  return std::string(bytes.begin(), bytes.end());
}

TEST(PlatformFiles, OnlyRegularFilesOpenAndTheReasonSaysWhatTheNameIs) {
  test_files::TempDir dir;
  // Nothing opens the other end of this FIFO. A plain blocking open for reading would wait for a
  // writer and hang the test, so the refusal has to come without that wait.
  ASSERT_EQ(0, ::mkfifo(dir.file("fifo").c_str(), 0600));
  fs::create_directory(dir.file("folder"));
  const struct {
    const char* name;
    kit::Access access;
    const char* reason;
  } cases[] = {
      {"fifo", kit::Access::kRead, "Is a FIFO (a named pipe), not a file"},
      {"fifo", kit::Access::kReadWrite, "Is a FIFO (a named pipe), not a file"},
      {"folder", kit::Access::kRead, "Is a directory"},
      {"folder", kit::Access::kReadWrite, "Is a directory"},
      {"missing", kit::Access::kRead, "No such file or directory"},
      {"/dev/null", kit::Access::kRead, "Is a device, not a file"},
  };
  platform::Files files;
  for (const auto& c : cases) {
    // A name starting with a slash is used as it stands, which lets /dev/null join the names made
    // in the temporary folder.
    const std::string name = c.name[0] == '/' ? c.name : dir.file(c.name);
    EXPECT_EQ(nullptr, files.open_existing(name.c_str(), c.access)) << c.name;
    // One Files object serves all the cases, so the reason must belong to the open just refused:
    // after the FIFO cases it has to change to the folder's.
    EXPECT_EQ(c.reason, files.error()) << c.name;
  }
}

TEST(PlatformFiles, WholeFileWritesReplaceOnlyWhatTheyMay) {
  test_files::TempDir dir;
  platform::Files files;
  test_files::write_file(dir.file("target"), {'o', 'l', 'd'});
  fs::create_symlink(dir.file("target"), dir.file("link"));
  fs::create_directory(dir.file("folder"));
  using kit::Replace;
  using kit::WriteResult;
  // With kNever a link and a folder count as taken names just as a regular file does.
  for (const char* name : {"link", "folder", "target"})
    EXPECT_EQ(WriteResult::kNameTaken,
              files.write_file(dir.file(name).c_str(), "new", Replace::kNever, nullptr))
        << name;
  // The target could have been changed under its own name or through the link; its old text rules
  // out both.
  EXPECT_EQ("old", text_of(dir.file("target")));
  EXPECT_EQ(WriteResult::kFailed,
            files.write_file(dir.file("folder").c_str(), "new", Replace::kAlways, nullptr));
  EXPECT_EQ("Is a directory", files.error());
  // Over a link, the link itself is replaced: what it points to is not written through.
  EXPECT_EQ(WriteResult::kWritten,
            files.write_file(dir.file("link").c_str(), "new", Replace::kAlways, nullptr));
  // Reading a link follows it, so the text "new" alone would not tell a replaced link from one
  // written through. This check and the target's old text below do.
  EXPECT_FALSE(fs::is_symlink(dir.file("link")));
  EXPECT_EQ("new", text_of(dir.file("link")));
  EXPECT_EQ("old", text_of(dir.file("target")));
  EXPECT_EQ(WriteResult::kWritten,
            files.write_file(dir.file("fresh").c_str(), "made", Replace::kNever, nullptr));
  EXPECT_EQ("made", text_of(dir.file("fresh")));
  // Nothing but the names made here: no temporary file stays behind.
  size_t names = 0;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    (void)entry;
    ++names;
  }
  // The four are target, link, folder and fresh. The refused and failed writes above count here
  // too, since a leftover from them would raise the number.
  EXPECT_EQ(4u, names);
}

// Replace::kFile replaces a file or a link and opens nothing else at the name: a FIFO with a reader
// waiting on it gets not a byte, and the name counts as taken.
TEST(PlatformFiles, AWriteOfAFileOnlyNeverOpensWhatIsNoFile) {
  using kit::Replace;
  using kit::WriteResult;
  test_files::TempDir dir;
  platform::Files files;
  ASSERT_EQ(0, ::mkfifo(dir.file("fifo").c_str(), 0666));
  const int reader = ::open(dir.file("fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_LE(0, reader);
  fs::create_directory(dir.file("folder"));
  test_files::write_file(dir.file("target"), {'o', 'l', 'd'});
  fs::create_symlink(dir.file("target"), dir.file("link"));
  test_files::write_file(dir.file("file"), {'o', 'l', 'd'});
  const struct {
    const char* name;
    WriteResult result;
    const char* error;
  } cases[] = {
      {"fifo", WriteResult::kNameTaken, "Is a FIFO (a named pipe), not a regular file"},
      {"folder", WriteResult::kNameTaken, "Is a directory"},
      {"link", WriteResult::kWritten, ""},
      {"file", WriteResult::kWritten, ""},
      {"fresh", WriteResult::kWritten, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.result, files.write_file(dir.file(c.name).c_str(), "new", Replace::kFile, nullptr));
    if (c.result == WriteResult::kWritten) {
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.file(c.name))));
      EXPECT_EQ("new", text_of(dir.file(c.name)));
    } else {
      EXPECT_EQ(c.error, files.error());
    }
  }
  char got[8];
  EXPECT_EQ(0, ::read(reader, got, sizeof got)) << "no writer ever opened it";
  ::close(reader);
  EXPECT_TRUE(fs::is_fifo(dir.file("fifo")));
  EXPECT_EQ("old", text_of(dir.file("target")));
}

TEST(PlatformFiles, ALockIsRefusedWhileAnotherHoldsIt) {
  test_files::TempDir dir;
  test_files::write_file(dir.file("t"), {1, 2, 3});
  platform::Files files;
  auto first = files.open_existing(dir.file("t").c_str(), kit::Access::kReadWrite);
  auto second = files.open_existing(dir.file("t").c_str(), kit::Access::kRead);
  ASSERT_TRUE(first && second);
  // Both handles belong to this one process, so the lock has to go with the opened file. POSIX
  // record locks taken with fcntl belong to the process and would not conflict here.
  ASSERT_TRUE(first->lock(kit::LockKind::kExclusive, 0));
  EXPECT_FALSE(second->lock(kit::LockKind::kShared, 0.05));
  EXPECT_EQ("Locked by another program", second->error());
  // Closing the handle is what gives up the exclusive lock; the same second handle that was
  // refused then gets its shared one.
  first->close();
  EXPECT_TRUE(second->lock(kit::LockKind::kShared, 0));
  // Readers share: a second reader is let in, a writer is not.
  auto third = files.open_existing(dir.file("t").c_str(), kit::Access::kRead);
  auto writer = files.open_existing(dir.file("t").c_str(), kit::Access::kReadWrite);
  ASSERT_TRUE(third && writer);
  EXPECT_TRUE(third->lock(kit::LockKind::kShared, 0));
  EXPECT_FALSE(writer->lock(kit::LockKind::kExclusive, 0.05));
  // Both shared locks must go before the writer can have the file to itself.
  second->close();
  third->close();
  EXPECT_TRUE(writer->lock(kit::LockKind::kExclusive, 0));
}

}  // namespace
