// The tool's inputs and outputs: files through the system's file system, and "-" for standard
// input or output. Every write is checked, standard output included, so that nothing reports
// success that did not reach its place.
#pragma once

#include <string>
#include <vector>

#include "kit/file_io.h"
#include "table/files.h"
#include "table/game_io.h"
#include "table/picture.h"

namespace cli {

// The file system of the system the tool runs on.
kit::FileSystem& system_files();

// Writes to standard output; a failure is remembered and reported once, at the end. What is
// written goes out whole at flush_output, finish_output and err (and whenever much is waiting), to
// a console as characters, in lines broken at words to its width.
void out(const std::string& text);
#ifdef __MINGW32__
// MinGW's C++ runtime formats as C99 does (%zu included), not as the Microsoft library.
#define PALETAS_PRINTF_FORMAT gnu_printf
#else
#define PALETAS_PRINTF_FORMAT printf
#endif
void outf(const char* format, ...) __attribute__((format(PALETAS_PRINTF_FORMAT, 1, 2)));

// Pushes what was written to standard output out at once (a line a waiting program reads).
void flush_output();

// What was done to files, for the message when standard output fails afterwards.
void note_done(const std::string& what);

// Flushes standard output; false, with `error` saying why and what was done all the same, when
// any write to it failed.
bool finish_output(std::string& error);

// Writes `text`, whole lines, to standard error, after what is waiting for standard output; in a
// console as out() writes there.
void err(const std::string& text);

// Says on standard error what was done to a file besides the work asked for ("" says nothing).
void note(const std::string& place, const std::string& text);

// A game data file to read: FILE, or standard input for "-".
table::Game read_game(const std::string& path);

// A kit pack's text: PACK, or standard input for "-"; refused unseen when it is too long.
std::string read_pack_text(const std::string& path);

// The template: the built-in one for an empty path, the file (or standard input for "-")
// otherwise, with a warning on standard error when it is not shaped like the editor's.
table::Template read_template(const std::string& path);

// Makes OUT a file of `bytes`, all or nothing (standard output for "-"); refused with
// table::OutputIsInput, before anything is written, when OUT is one of the command's `inputs`.
void write_output(const std::string& path, const std::string& bytes,
                  const std::vector<table::Input>& inputs);

}  // namespace cli
