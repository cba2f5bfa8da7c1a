/*
 * Small string helpers that take apart request headers, targets and queries, and build the header
 * for a download. Query values come out still encoded, so a caller that wants text passes the
 * result of query_value through url_decoded; splitting first keeps an encoded & inside its value.
 */
#include "studio/http_fields.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace studio {

std::string ascii_lower(std::string text) {
  // The cast matters: tolower is undefined for negative values, which bytes above 127 are where
  // char is signed.
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Response::header(const std::string& name) const {
  for (const auto& [key, value] : headers)
    if (ascii_lower(key) == ascii_lower(name)) return value;
  return "";
}

std::string header_value(const Request& request, const char* name) {
  auto found = request.headers.find(name);
  return found == request.headers.end() ? "" : found->second;
}

std::string target_path(const std::string& target) { return target.substr(0, target.find('?')); }

std::string target_query(const std::string& target) {
  const size_t question = target.find('?');
  return question == std::string::npos ? "" : target.substr(question + 1);
}

std::string query_value(const std::string& query, const std::string& name) {
  size_t start = 0;
  while (start <= query.size()) {
    // find gives npos at the last part; min turns that into the end of the string, and the next
    // start then ends the loop.
    const size_t end = std::min(query.find('&', start), query.size());
    const std::string part = query.substr(start, end - start);
    // Matches at the start of a part only, so "b" does not find "ab=1"; the first match wins.
    if (part.rfind(name + "=", 0) == 0) return part.substr(name.size() + 1);
    start = end + 1;
  }
  return "";
}

std::string url_decoded(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      // An incomplete or non-hex escape, such as "%4" at the end, is kept as it stands.
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(uint8_t(text[i + 1])) &&
               std::isxdigit(uint8_t(text[i + 2]))) {
      out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string attachment(const std::string& name) {
  std::string fallback, encoded;
  static const char kHex[] = "0123456789ABCDEF";
  for (unsigned char c : name) {
    const bool plain = std::isalnum(c) || std::string("._-").find(char(c)) != std::string::npos;
    // Works on bytes, so the two UTF-8 bytes of "ñ" give "__" here and "%C3%B1" in the encoded
    // name.
    fallback += plain ? char(c) : '_';
    if (plain) {
      encoded += char(c);
    } else {
      encoded += '%';
      encoded += kHex[c >> 4];
      encoded += kHex[c & 15];
    }
  }
  return "attachment; filename=\"" + fallback + "\"; filename*=UTF-8''" + encoded;
}

}  // namespace studio
