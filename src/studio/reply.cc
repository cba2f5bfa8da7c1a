/*
 * Builds the studio's HTTP answers in layers. A refusal ends in refused(), which turns its fault
 * into JSON with fault_json(); json_reply() writes JSON as text and hands it to reply(), which
 * adds the headers, so a header set there reaches JSON answers and refusals alike. Nothing is kept
 * between calls.
 */
#include "studio/reply.h"

#include <type_traits>
#include <variant>

#include "formats/text.h"

namespace studio {
namespace {

// A value of a fault, each text in it cut as a quotation is.
Json json_of(const faults::Value& value) {
  return std::visit(
      [](const auto& v) {
        using Held = std::decay_t<decltype(v)>;
        // Chosen at compile time by the type held: a text is cut, a list of texts becomes an array
        // with each text cut by itself, and what is left goes to JSON as it is.
        if constexpr (std::is_same_v<Held, std::string>) {
          return Json(formats::echoed(v));
        } else if constexpr (std::is_same_v<Held, std::vector<std::string>>) {
          Json list = Json::array();
          for (const std::string& text : v) list.push_back(formats::echoed(text));
          return list;
        } else {
          return Json(v);
        }
      },
      value);
}

}  // namespace

std::string quoted(const Json& value) { return formats::echoed(json_text(value)); }

Refusal refusal_of(int status, const table::Failure& failure) {
  const std::string words =
      failure.place().empty() ? failure.reason() : failure.place() + ": " + failure.reason();
  // Filled by position, so the order here must stay that of Refusal's members.
  return {status,           failure.code(),   words,           failure.place(),
          failure.values(), failure.others(), failure.untold()};
}

Response reply(int status, const std::string& type, std::string body) {
  Response response;
  response.status = status;
  response.headers = {{"Content-Type", type},
                      {"Cache-Control", "no-store"},
                      {"X-Content-Type-Options", "nosniff"},
                      {"Referrer-Policy", "no-referrer"},
                      {"X-Frame-Options", "DENY"},
                      {"Content-Security-Policy",
                       "default-src 'self'; img-src 'self' data: blob:; frame-ancestors 'none'"}};
  response.body = std::move(body);
  return response;
}

std::string json_text(const Json& value) {
  // Under dump()'s default handler a byte that is not UTF-8 would throw and no answer would be
  // made; the -1 keeps the text on one line.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Response json_reply(int status, const Json& body) {
  return reply(status, "application/json; charset=utf-8", json_text(body));
}

Json fault_json(faults::Code code, const std::string& reason, const std::string& place,
                const faults::Values& values) {
  Json body = {{"error", reason}, {"code", faults::code_name(code)}};
  if (!place.empty()) body["place"] = place;
  // The values stand beside the fixed keys, so one named "error", "code" or "place" would
  // overwrite that key.
  for (const auto& [name, value] : values) body[name] = json_of(value);
  return body;
}

Response refused(const Refusal& refusal) {
  Json body = fault_json(refusal.code, refusal.reason, refusal.place, refusal.values);
  // "others" and "more" come together or not at all: a lone fault has neither, while two others
  // with none untold give "more": 0.
  if (!refusal.others.empty() || refusal.untold > 0) {
    Json others = Json::array();
    for (const table::Failure& other : refusal.others)
      others.push_back(fault_json(other.code(), other.reason(), other.place(), other.values()));
    body["others"] = others;
    body["more"] = refusal.untold;
  }
  return json_reply(refusal.status, body);
}

Response refusal(int status, const std::string& reason) {
  return refused({status, faults::Code::kHttp, reason, "", {{"status", status}}});
}

Response body_over_limit(size_t limit) {
  return refused({413,
                  faults::Code::kBodyTooLarge,
                  "the body is over " + std::to_string(limit) + " bytes, the most this takes",
                  "",
                  {{"max", int64_t(limit)}}});
}

}  // namespace studio
