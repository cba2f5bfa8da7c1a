// The one error of the operations on a team table: what went wrong and where (a file, a place in a
// pack "pack.json:3:7", or nothing when the input as a whole is meant). The command line prints it
// as one line; the studio sends both parts to the page.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace table {

class Failure : public std::runtime_error {
 public:
  Failure(std::string place, const std::string& reason)
      : std::runtime_error(place.empty() ? reason : place + ": " + reason),
        place_(std::move(place)),
        reason_(reason) {}
  explicit Failure(const std::string& reason) : Failure("", reason) {}

  const std::string& place() const { return place_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string place_;
  std::string reason_;
};

}  // namespace table
