// The one error of the operations on a team table: what went wrong and where (a file, a place in a
// pack "pack.json:3:7", or nothing when the input as a whole is meant). The command line prints it
// as one line, in English; the studio sends the page that line, its place, and the fault's code
// with the values it speaks of, so that the page can word it in its own language. The codes, their
// values and the page's words are the catalogue's (faults/catalogue.def).
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "faults/fault.h"

namespace table {

class Failure : public std::runtime_error {
 public:
  Failure(faults::Code code, std::string place, const std::string& reason,
          faults::Values values = {})
      : std::runtime_error(place.empty() ? reason : place + ": " + reason),
        code_(code),
        place_(std::move(place)),
        reason_(reason),
        values_(std::move(values)) {}
  Failure(std::string place, const std::string& reason)
      : Failure(faults::Code::kFailed, std::move(place), reason) {}
  explicit Failure(const std::string& reason) : Failure("", reason) {}

  faults::Code code() const { return code_; }
  const std::string& place() const { return place_; }
  const std::string& reason() const { return reason_; }
  const faults::Values& values() const { return values_; }

  // An input with several faults (a kit pack) is refused with all of them: this one, the first,
  // then the others in the order of their places, at most a few, and how many more it had.
  const std::vector<Failure>& others() const { return others_; }
  size_t untold() const { return untold_; }
  void add_others(std::vector<Failure> others, size_t untold) {
    others_ = std::move(others);
    untold_ = untold;
  }

 private:
  faults::Code code_;
  std::string place_;
  std::string reason_;
  faults::Values values_;
  std::vector<Failure> others_;
  size_t untold_ = 0;
};

// "and 12 more faults", for the line after the faults told; "" when none is left untold.
inline std::string untold_faults(size_t untold) {
  if (untold == 0) return "";
  return "and " + std::to_string(untold) + " more fault" + (untold == 1 ? "" : "s");
}

}  // namespace table
