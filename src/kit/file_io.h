// The little of a file system that the kit data and the operations on it need: open an existing
// file (never creating or truncating it), position from the beginning, read, write, lock, push to
// the disk, close; write a whole new file all or nothing; remove a file; tell which file a name
// stands for, where a link leads and who may change a file; list a folder. Behind an interface so
// that tests can use an in-memory fake and each platform its own calls.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kit {

enum class LockKind {
  kShared,     // readers: any number at once, no writer meanwhile
  kExclusive,  // a writer: nobody else at all
};

// How a system numbers its files: ids of one scheme are compared whole. Wine gives a Windows
// program a file's inode as its file index, under a volume serial number of its own making.
enum class IdScheme : uint32_t {
  kUnknown = 0,
  kDeviceInode = 1,  // POSIX: the device and the inode
  kVolumeIndex = 2,  // Windows: the volume's serial number and the file index
};

// Which file a name or a handle stands for, through links: the device and the file's number on
// it (inode; on Windows the volume's serial number and the file index).
struct FileId {
  uint64_t device = 0;
  uint64_t file = 0;
  IdScheme scheme = IdScheme::kUnknown;
  bool operator==(const FileId& other) const {
    return device == other.device && file == other.file && scheme == other.scheme;
  }
  bool operator!=(const FileId& other) const { return !(*this == other); }
};

// What stands at a name, seen without following a link.
enum class Kind {
  kMissing,
  kFile,  // a regular file
  kFolder,
  kPipe,  // a FIFO
  kDevice,
  kOther,         // a socket, or what the system does not say
  kLink,          // a symbolic link (or, on Windows, another reparse point) to something
  kDanglingLink,  // a symbolic link to nothing
  kUnreadable,    // a regular file that this program may not read
};

// Who may change a file, as its system says: its owner, and whether others may write it.
struct Keepers {
  std::string owner;           // in the system's own terms: a user number, a SID
  bool owner_is_user = false;  // owned by the user this program runs as
  // Its owner is an account the system knows as one: not Wine's stand-in for every other Unix
  // user (S-1-5-7, anonymous), nor a SID that names no account.
  bool owner_is_account = true;
  bool owner_is_admin = false;            // the system's own (root), who may write any file
  std::vector<std::string> owner_groups;  // the groups its owner is in, where the system tells
  std::string group;                      // the group `group_writes` speaks of ("" where none)
  bool group_writes = false;              // members of `group` may write it
  bool others_write = false;              // every user may write it
  bool group_opens = false;               // members of `group` may read or write it
  bool others_open = false;               // every user may read or write it
  // Windows: whom its access control list lets write it, and whom it lets in at all, as SIDs (a
  // group that takes in every user counts as `others_write` or `others_open` too).
  std::vector<std::string> writers;
  std::vector<std::string> openers;
};

// Who held the lock that could not be had, as far as the system tells.
enum class Holder {
  kUnknown,  // someone: what kind of lock cannot be told
  kReader,   // a shared lock, as a program takes to read
};

struct FileStatus {
  FileId id;
  int64_t size = 0;
  int64_t modified = 0;    // in the system's own units: only compared with another reading
  int64_t written_at = 0;  // the same moment in seconds since 1970 (UTC), for people to read
};

class File {
 public:
  virtual ~File() = default;
  // Positions at `offset` bytes from the beginning of the file.
  virtual bool seek(uint32_t offset) = 0;
  // Reads up to `size` bytes; `*done` is how many arrived (fewer at the end of the file).
  virtual bool read(void* buffer, uint32_t size, uint32_t* done) = 0;
  // Writes `size` bytes; `*done` is how many were written.
  virtual bool write(const void* data, uint32_t size, uint32_t* done) = 0;
  // The file's length in bytes, or -1 when it cannot be told.
  virtual int64_t length() = 0;
  // Closes the file; false when the system reports a failure (data may not have reached it).
  virtual bool close() = 0;
  // Takes a lock of the whole file, held until the file is closed, waiting at most `seconds`
  // while another program holds one that excludes it. False when it cannot be had; error() then
  // says "Locked by another program" or the system's reason.
  virtual bool lock(LockKind kind, double seconds) = 0;
  // Pushes what was written through to the disk.
  virtual bool flush() = 0;
  // Which file is open.
  virtual bool identify(FileId& id) = 0;
  // How many names the open file has (hard links), or -1 when it cannot be told.
  virtual int64_t links() { return -1; }
  // Who may change the open file; false when the system does not tell.
  virtual bool keepers(Keepers&) { return false; }
  // Who held the lock that the last lock() could not have.
  virtual Holder holder() const { return Holder::kUnknown; }
  // Why the last call that failed failed, in the system's words.
  virtual std::string error() const = 0;
};

enum class Access { kRead, kWrite, kReadWrite };

enum class WriteResult {
  kWritten,
  kNameTaken,  // Replace::kNever, and something has the name
  kFailed,
};

// What a new file may do to whatever already has its name.
enum class Replace {
  kNever,   // fail when anything has the name, leaving it alone
  kAlways,  // replace a file (or a link, not what it points to)
  // Replace a regular file or a link (not what it points to) and nothing else: what else has the
  // name (a folder, a pipe, a device) is never opened, and the name counts as taken.
  kFile,
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Opens an existing regular file; null when it is missing, is not a regular file (a folder, a
  // pipe, a device) or cannot be opened with that access. Others may read and write the file
  // meanwhile: the locks say who goes first.
  virtual std::unique_ptr<File> open_existing(const char* name, Access access) = 0;
  // Whether the last open failed only because another program holds the file open in a way that
  // lets nobody else have it so (a sharing violation on Windows): it may work later.
  virtual bool busy() const { return false; }
  // Whether the last open failed for writing because the file is marked read-only: its attribute
  // on Windows (which every user keeps to there, its administrators too), or on Linux no write
  // permission for anyone, or a file system mounted read-only.
  virtual bool marked_read_only() const { return false; }
  // Opens as open_existing does, trying again for up to `seconds` while the file is busy().
  virtual std::unique_ptr<File> open_waiting(const char* name, Access access, double seconds);
  // Makes `name` a file of `bytes`, all or nothing: the bytes go to a new file beside it, are
  // pushed to the disk and the new file takes the name, so that a failure leaves what had the
  // name as it was and no partial file anywhere. A folder of that name is refused; a device or
  // pipe of that name is written into, since replacing it is never what was meant (but with
  // Replace::kFile, which leaves it alone and finds the name taken). The new file
  // takes the permissions of the file named `like` when one is named (a backup, those of its
  // original), and otherwise of the file it replaces; and, as far as the system lets this program
  // give them, that file's owner and group. With neither it gets a new file's defaults.
  virtual WriteResult write_file(const char* name, const std::string& bytes, Replace replace,
                                 const char* like) = 0;
  // Removes the file `name` (a link itself, never what it points to; never a folder).
  virtual bool remove(const char* name) = 0;
  // The file `name` stands for now, through links; false when there is none.
  virtual bool status(const char* name, FileStatus& status) = 0;
  // Makes the folder `name` and the folders above it that are missing; true when it exists.
  virtual bool make_folders(const char* name) = 0;
  // The name of the file itself that `name` stands for: where a symbolic link at `name` leads
  // (through links to links), or `name` as it is when it is no link or leads nowhere.
  virtual std::string real_name(const char* name) { return name; }
  // The folder part of `name`, up to its last separator ("" for a name in the current folder).
  virtual std::string folder_of(const char* name);
  // The names in `folder` (as folder_of gives it) that end in `ending`, each without the folder;
  // false when the folder cannot be listed.
  virtual bool list_folder(const char*, const char*, std::vector<std::string>&) { return false; }
  // How many names in `folder` are names of the file `id` (hard links, not symbolic ones), or -1
  // when it cannot be told.
  virtual int64_t names_in_folder(const char*, const FileId&) { return -1; }
  // Opens the regular file `name` itself (a link is never followed) for reading and writing, as a
  // lock file is opened: only to be locked, the lock waited for in one call where the system has
  // one. Null when it is not one, with `kind` saying what stands there.
  virtual std::unique_ptr<File> open_lock_file(const char* name, Kind& kind) {
    return open_unfollowed(name, kind, Access::kReadWrite);
  }
  // Makes `name` a new empty file that only those who may write the file `like` may open (its
  // owner being the user), never following or replacing what has the name: kNameTaken when
  // something has it, kFailed when it cannot be made (a folder the user may not write into, or a
  // system without lock files, as the tests' files in memory are unless told).
  virtual WriteResult make_lock_file(const char*, const char*) { return WriteResult::kFailed; }
  // Who may change what stands at `name` itself, a link not followed; false when the system does
  // not tell (for a file this program may not open, whose owner says whose it is).
  virtual bool keepers_at(const char*, Keepers&) { return false; }
  // Opens the regular file that is `name` itself, for reading unless `access` says otherwise: a
  // link is never followed, and what is checked is the file opened, not the name, so that nothing
  // swapped in meanwhile is taken for it. When it is not one, null, with `kind` saying what stands
  // there.
  virtual std::unique_ptr<File> open_unfollowed(const char* name, Kind& kind,
                                                Access access = Access::kRead);
  // Why the last call that failed failed, in the system's words ("No such file or directory",
  // "Is a directory").
  virtual std::string error() const = 0;
};

}  // namespace kit
