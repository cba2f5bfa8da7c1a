// A request to the studio and its answer, as plain data: what the transport parses and writes,
// and what the handler takes and gives.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace studio {

struct Request {
  std::string method;
  std::string target;                          // path and query, as sent
  std::map<std::string, std::string> headers;  // names in lower case; the header section only
  std::string body;
};

struct Response {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  bool head = false;  // an answer to HEAD: the headers of `body` (its length), not the body
  // The value of the header `name`, whatever its case; "" when it has none.
  std::string header(const std::string& name) const;
};

}  // namespace studio
