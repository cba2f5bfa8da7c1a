// How the studio answers: every answer with the same headers that keep a browser from sniffing,
// framing or caching it, JSON as one compact document, and a refusal as the page is told a fault.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "studio/http_message.h"
#include "table/failure.h"

namespace studio {

using Json = nlohmann::json;

// A request refused with its status, its code and reason (and the place in its body, if any), and
// the values the page words it with. Thrown by what reads a request; the handler answers it.
struct Refusal {
  int status;
  faults::Code code;
  std::string reason;
  std::string place = "";
  faults::Values values = {};
  // The other faults of an input that had several (a pack), and how many more it had.
  std::vector<table::Failure> others = {};
  size_t untold = 0;
};

// A value of a request as a refusal quotes it, in its words and in its values: as JSON writes it,
// at most formats::kMostEchoed characters (formats::echoed), so that a refusal of a long value is
// short. Every refusal quotes what it was sent through this or formats::echoed.
std::string quoted(const Json& value);

// The refusal of a failure of the operations: the English words from the place and the reason,
// not what(), since a C string would end at a NUL that a name in a request can hold.
Refusal refusal_of(int status, const table::Failure& failure);

// An answer of `type` with the studio's headers.
Response reply(int status, const std::string& type, std::string body);
// A JSON answer. A message may quote a request's bytes, which need not be UTF-8: those become
// U+FFFD.
Response json_reply(int status, const Json& body);
// The JSON as json_reply writes it, for answers written as text around it.
std::string json_text(const Json& value);

// A fault as the page is told it: the English words (kept for scripts and logs), the code and its
// values beside them, and the place. A text among the values is cut as formats::echoed cuts it,
// whoever made the fault.
Json fault_json(faults::Code code, const std::string& reason, const std::string& place,
                const faults::Values& values);
// A refusal's answer: its fault, with the others of an input that had several as "others", a
// list of faults of the same shape, and "more", how many more it had than are told.
Response refused(const Refusal& refusal);

// A refusal as the studio gives each: `status` and {"error": reason, "code": ..., values}, the
// code here "http" with the status, which is all the page needs to word it. The transport
// answers so what it refuses before the handler sees a request.
Response refusal(int status, const std::string& reason);
// The refusal of a body over `limit` bytes.
Response body_over_limit(size_t limit);

}  // namespace studio
