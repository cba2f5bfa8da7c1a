// The one error of the operations on a team table: what went wrong and where (a file, a place in a
// pack "pack.json:3:7", or nothing when the input as a whole is meant). The command line prints it
// as one line, in English; the studio sends the page that line, its place, and the fault's code
// with the values it speaks of, so that the page can word it in its own language. The codes, their
// values and the page's words are the catalogue's (faults/catalogue.def).
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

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

 private:
  faults::Code code_;
  std::string place_;
  std::string reason_;
  faults::Values values_;
};

}  // namespace table
