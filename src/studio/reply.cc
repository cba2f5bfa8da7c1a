#include "studio/reply.h"

#include <variant>

namespace studio {
namespace {

Json json_of(const table::FaultValue& value) {
  return std::visit([](const auto& v) { return Json(v); }, value);
}

}  // namespace

Refusal refusal_of(int status, const table::Failure& failure) {
  const std::string words =
      failure.place().empty() ? failure.reason() : failure.place() + ": " + failure.reason();
  return {status, failure.code(), words, failure.place(), failure.values()};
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
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Response json_reply(int status, const Json& body) {
  return reply(status, "application/json; charset=utf-8", json_text(body));
}

Json fault_json(table::Code code, const std::string& reason, const std::string& place,
                const table::FaultValues& values) {
  Json body = {{"error", reason}, {"code", table::code_name(code)}};
  if (!place.empty()) body["place"] = place;
  for (const auto& [name, value] : values) body[name] = json_of(value);
  return body;
}

Response refused(const Refusal& refusal) {
  return json_reply(refusal.status,
                    fault_json(refusal.code, refusal.reason, refusal.place, refusal.values));
}

Response refusal(int status, const std::string& reason) {
  return refused({status, table::Code::kHttp, reason, "", {{"status", status}}});
}

Response body_over_limit(size_t limit) {
  return refused({413,
                  table::Code::kBodyTooLarge,
                  "the body is over " + std::to_string(limit) + " bytes, the most this takes",
                  "",
                  {{"max", int64_t(limit)}}});
}

}  // namespace studio
