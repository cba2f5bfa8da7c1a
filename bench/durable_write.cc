// What putting a whole file durably in place costs at the least: tool_bench's yardstick for the
// tool's saves. Reads SOURCE, writes it to a temporary file beside TARGET, pushes that to the
// disk, renames it onto TARGET and pushes the folder, as a careful program replaces a file.
// Usage: durable_write SOURCE TARGET
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

bool write_all(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written <= 0) return false;
    data += written;
    size -= size_t(written);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  std::string bytes;
  const int in = open(argv[1], O_RDONLY);
  if (in < 0) return 1;
  char buffer[1 << 16];
  for (ssize_t n; (n = read(in, buffer, sizeof buffer)) > 0;) bytes.append(buffer, size_t(n));
  close(in);
  const std::string target = argv[2], temporary = target + ".tmp";
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  const int out = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0 || !write_all(out, bytes.data(), bytes.size()) || fsync(out) != 0) return 1;
  close(out);
  if (rename(temporary.c_str(), target.c_str()) != 0) return 1;
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dir < 0 || fsync(dir) != 0) return 1;
  close(dir);
  return std::puts("written") < 0;
}
