// What the editor needs of the main window: the few things it does to child controls, addressed
// by id, and the strings of the program's own string table. The Windows layer implements it over
// the real window; tests implement it over a record of what was done.
#pragma once

namespace editor {

struct Rect {
  int left;
  int top;
  int right;   // exclusive
  int bottom;  // exclusive
};

class Controls {
 public:
  virtual ~Controls() = default;
  virtual void set_text(int id, const char* text) = 0;
  virtual void set_check(int id, bool checked) = 0;
  virtual void set_enabled(int id, bool enabled) = 0;
  // Asks for the rectangle to be painted again, its background erased first when `erase` is set.
  virtual void invalidate(const Rect& rect, bool erase) = 0;
  // Copies string `id` into `buffer` (at most `size` - 1 characters and a zero); returns its
  // length.
  virtual int load_string(int id, char* buffer, int size) = 0;
  // Tells the user of a failure, in a box captioned "Error".
  virtual void show_error(const char* text) = 0;
};

}  // namespace editor
