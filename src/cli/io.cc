#include "cli/io.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "formats/wrap.h"
#include "kit/byte_files.h"
#include "platform/console.h"
#include "platform/files.h"
#include "table/failure.h"
#include "table/pack.h"

namespace cli {
namespace {

// A game data file is a few hundred kilobytes; standard input is read up to this much.
constexpr size_t kMaxGameInput = 64 << 20;
// The template is 4550 bytes.
constexpr size_t kMaxTemplateInput = 1 << 20;

std::string output_error;
std::string done;
bool standard_input_taken = false;

// What was written to standard output and is not out yet. It goes out whole, in as few writes as
// it can: at the points the tool pushes it out, once there is this much of it, and before anything
// goes to standard error, so that the two keep their order in one console. A console was sent a
// byte a call by the C library, which took seconds for a page and broke its accented letters.
std::string pending;
constexpr size_t kPendingMost = 1 << 16;

// `text` on `stream`; in a console, its lines broken at words to the console's width, one column
// short of it: a row filled to its last column goes on in the next before the line's end comes.
bool send(platform::Stream stream, const std::string& text, std::string& error) {
  const size_t width = platform::console_width(stream);
  return platform::write_standard(stream, width > 1 ? formats::wrapped(text, width - 1) : text,
                                  error);
}

// Sends what is pending; in a console, but for `all`, only the lines that are whole, as a line is
// broken at its words only once they are all there.
void push_pending(bool all) {
  if (pending.empty() || !output_error.empty()) return;
  size_t end = pending.size();
  if (!all && platform::console_width(platform::Stream::kOutput) > 0) {
    const size_t last = pending.rfind('\n');
    if (last != std::string::npos)
      end = last + 1;
    else if (pending.size() < kPendingMost)
      return;
  }
  std::string error;
  if (!send(platform::Stream::kOutput, pending.substr(0, end), error)) output_error = error;
  pending.erase(0, end);
}

// Reads standard input whole, up to `max_bytes` (a whole number of MiB). More is refused, unread
// past a little more, as "far more than `what`"; or with no `what`, cut there.
std::string read_standard_input(size_t max_bytes, const char* what) {
  // A second read would meet the end at once and pass for an empty input, as when one command is
  // given "-" for two of its files.
  if (standard_input_taken) throw table::Failure("-", "standard input can be read only once");
  standard_input_taken = true;
  std::string bytes;
  char buffer[65536];
  size_t n;
  // The size is tested before each read, so at most one buffer goes past the limit: with 1 MiB
  // (1048576) the loop still reads at exactly that size and ends with 1114112 bytes at most. That
  // extra read tells an input of just the limit from a longer one.
  while (bytes.size() <= max_bytes && (n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0)
    bytes.append(buffer, n);
  // fread gives 0 both at the end and on an error; without this test a broken read would pass for
  // a short input.
  if (std::ferror(stdin)) throw table::Failure("standard input", std::strerror(errno));
  if (bytes.size() > max_bytes && !what) bytes.resize(max_bytes);
  // How much more there was is not known: it was never read.
  if (bytes.size() > max_bytes)
    throw table::Failure("standard input", "more than " + std::to_string(max_bytes >> 20) +
                                               " MiB, far more than " + what);
  return bytes;
}

}  // namespace

kit::FileSystem& system_files() {
  // One object for the whole run, made at the first call, so that error() in write_output speaks
  // of the write_file just before it.
  static platform::Files files;
  return files;
}

void out(const std::string& text) {
  if (!output_error.empty() || text.empty()) return;
  pending += text;
  if (pending.size() >= kPendingMost) push_pending(false);
}

void err(const std::string& text) {
  push_pending(true);
  std::string ignored;  // standard error has nowhere to say that it failed
  send(platform::Stream::kError, text, ignored);
}

void outf(const char* format, ...) {
  char buffer[1024];
  va_list arguments;
  va_start(arguments, format);
  const int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
  va_end(arguments);
  if (length < 0) return;
  // The length is what the whole text needs without its closing zero: 1023 still fits the buffer,
  // while 1024 is formatted again into 1025 bytes.
  if (size_t(length) < sizeof buffer) {
    out(std::string(buffer, size_t(length)));
    return;
  }
  std::vector<char> longer(size_t(length) + 1);
  // The first pass used up the arguments, so they must be started again.
  va_start(arguments, format);
  std::vsnprintf(longer.data(), longer.size(), format, arguments);
  va_end(arguments);
  out(std::string(longer.data(), size_t(length)));
}

void flush_output() { push_pending(false); }

void note_done(const std::string& what) { done = what; }

bool finish_output(std::string& error) {
  push_pending(true);
  if (output_error.empty()) return true;
  error = "standard output: " + output_error + (done.empty() ? "" : "; " + done + " all the same");
  return false;
}

void note(const std::string& place, const std::string& text) {
  if (!text.empty()) err("paletas: " + place + ": " + text + "\n");
}

table::Game read_game(const std::string& path) {
  if (path != "-") {
    table::Game game = table::load_game(system_files(), path);
    note(path, game.note);
    note("warning: " + path, game.warning);
    return game;
  }
  const std::string bytes = read_standard_input(kMaxGameInput, "a game data file");
  kit::ByteFiles files;
  files.add("standard input", reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  return table::load_game(files, "standard input");
}

std::string read_pack_text(const std::string& path) {
  // The text completes the refusal: "more than N MiB, far more than a kit pack may have".
  if (path == "-") return read_standard_input(table::kPackMaxBytes, "a kit pack may have");
  return table::read_small_file(system_files(), path, table::kPackMaxBytes);
}

table::Template read_template(const std::string& path) {
  if (path.empty()) return table::builtin_template();
  std::string warning;
  table::Template base;
  if (path == "-") {
    // Read as the editor reads a template: what it needs, whatever follows.
    const std::string bytes = read_standard_input(kMaxTemplateInput, nullptr);
    kit::ByteFiles files;
    files.add("standard input", reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    base = table::load_template(files, "standard input", warning);
  } else {
    base = table::load_template(system_files(), path, warning);
  }
  if (!warning.empty()) err("paletas: warning: " + warning + "\n");
  return base;
}

void write_output(const std::string& path, const std::string& bytes,
                  const std::vector<table::Input>& inputs) {
  table::refuse_output_over_input(system_files(), path, inputs);
  if (path == "-") {
    out(bytes);
    return;
  }
  if (system_files().write_file(path.c_str(), bytes, kit::Replace::kAlways, nullptr) !=
      kit::WriteResult::kWritten)
    throw table::Failure(
        path, "cannot be written: " + system_files().error() + "; what was there is as it was");
}

}  // namespace cli
