// The fields of HTTP as the studio reads and writes them: header values, a query's values and the
// name of a download.
#pragma once

#include <string>
#include <vector>

#include "studio/http_message.h"

namespace studio {

// `text` with A..Z as a..z: header names are compared so.
std::string ascii_lower(std::string text);

// The value of the header `name` (in lower case) of `request`, "" when it has none.
std::string header_value(const Request& request, const char* name);

// The path of a target "/api/state?since=3" and its query, "" when it has none.
std::string target_path(const std::string& target);
std::string target_query(const std::string& target);

// The value of `name` in a query string "a=1&b=2", "" when missing; as sent, not decoded.
std::string query_value(const std::string& query, const std::string& name);

// A query's value as sent in a URL: "%C3%B1" and "+" for a space.
std::string url_decoded(const std::string& text);

// The value of a Content-Disposition header that offers `name` as a download: an ASCII fallback
// and the name itself in UTF-8 (RFC 6266), never a raw quote, backslash, CR or LF.
std::string attachment(const std::string& name);

}  // namespace studio
