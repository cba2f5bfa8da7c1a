#include "studio/admission.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "formats/text.h"
#include "studio/http_fields.h"
#include "studio/reply.h"

namespace studio {
namespace {

using faults::Code;

constexpr char kSignInPath[] = "/sign-in";

// Whether `given` is the secret, in a time that depends on nothing but the length of `given`.
bool same_secret(const std::string& given, const std::string& secret) {
  if (secret.empty()) return false;
  unsigned char difference = given.size() == secret.size() ? 0 : 1;
  for (size_t i = 0; i < given.size(); ++i)
    difference |= uint8_t(given[i] ^ secret[i % secret.size()]);
  return difference == 0;
}

bool host_character(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) ||
         std::string("-._~!$&'()*+,;=%").find(c) != std::string::npos;
}

// Whether `host` is a Host header as RFC 9110 has it: a name or an address, then ":" and digits.
bool well_formed_host(const std::string& host) {
  if (host.empty()) return false;
  size_t end = host.size();
  const size_t colon = host.rfind(':');
  if (colon != std::string::npos && host.find(']', colon) == std::string::npos) {
    end = colon;
    for (size_t i = colon + 1; i < host.size(); ++i)
      if (!std::isdigit(static_cast<unsigned char>(host[i]))) return false;
  }
  if (end == 0) return false;
  if (host[0] == '[') return host[end - 1] == ']' && end > 2;
  return std::all_of(host.begin(), host.begin() + long(end), host_character);
}

// Whether `target` is a path (and query) as a request's target must be: printable ASCII from a
// "/", without a fragment.
bool well_formed_target(const std::string& target) {
  if (target.empty() || target[0] != '/') return false;
  return std::all_of(target.begin(), target.end(),
                     [](char c) { return c > 0x20 && c < 0x7F && c != '#'; });
}

std::string page_path(const std::string& path) { return path == "/" ? "/index.html" : path; }

const Asset* page_file(const std::vector<Asset>& assets, const std::string& path) {
  for (const Asset& asset : assets)
    if (page_path(path) == asset.path) return &asset;
  return nullptr;
}

}  // namespace

std::string sign_in_page(int port, const std::string& token) {
  const std::string address = "http://127.0.0.1:" + std::to_string(port);
  // The token is hex and the port a number: nothing here needs escaping.
  return "<!doctype html>\n<html><head><meta charset=\"utf-8\"><meta name=\"referrer\" "
         "content=\"no-referrer\"><title>paletas studio</title></head>\n<body>\n<form "
         "method=\"post\" action=\"" +
         address + kSignInPath + "\">\n<input type=\"hidden\" name=\"token\" value=\"" + token +
         "\">\n<button type=\"submit\">paletas studio: " + address +
         "</button>\n</form>\n<script>document.forms[0].submit()</script>\n</body></html>\n";
}

std::string key_page(const std::string& key) {
  // The key is hex: nothing here needs escaping. The page's policy runs no inline script: a file
  // of the page's own reads the key from here.
  return "<!doctype html>\n<html><head><meta charset=\"utf-8\"><meta name=\"referrer\" "
         "content=\"no-referrer\"><meta name=\"paletas-key\" content=\"" +
         key +
         "\"><title>paletas</title><script type=\"module\" src=\"/sign-in.js\"></script>"
         "</head>\n<body><noscript>paletas studio needs JavaScript.</noscript></body></html>\n";
}

Admission::Admission(std::string token, std::string page_key, const std::vector<Asset>& assets)
    : token_(std::move(token)), page_key_(std::move(page_key)), assets_(assets) {}

bool Admission::signed_in(const Request& request) const {
  const std::string bearer = header_value(request, "authorization");
  if (bearer.rfind("Bearer ", 0) != 0) return false;
  const std::string given = bearer.substr(7);
  // Both are compared whole, whichever matches: the time says nothing of either.
  const bool page = same_secret(given, page_key_);
  const bool script = same_secret(given, token_);
  return page || script;
}

std::optional<Response> Admission::admit_headers(const Request& request, Admitted& admitted) const {
  admitted = Admitted{};
  try {
    if (closed_) throw Refusal{503, Code::kStopping, "the studio is stopping"};
    // The Host a browser sends names the site it thinks it is on: a page of another site that
    // resolves its name to this machine (DNS rebinding) is refused here.
    const std::string host = ascii_lower(header_value(request, "host"));
    if (!well_formed_host(host))
      throw Refusal{400, Code::kBadHost, "the request has no well-formed Host"};
    const std::string port = std::to_string(port_);
    if (host != "127.0.0.1:" + port && host != "localhost:" + port)
      throw Refusal{403,
                    Code::kWrongHost,
                    "the studio answers only at 127.0.0.1:" + port,
                    "",
                    {{"port", int64_t(port_)}}};
    if (!well_formed_target(request.target))
      throw Refusal{400, Code::kBadTarget, "the request's target is not a path"};
    const std::string path = target_path(request.target);
    if (path == kSignInPath && request.method == "POST") {
      admitted.to = Admitted::To::kSignIn;
      admitted.body_limit = kSignInBody;
      return std::nullopt;
    }
    if (path == "/" && request.target.find("?token=") != std::string::npos &&
        request.method == "GET") {
      admitted.to = Admitted::To::kTokenLink;
      admitted.asset = page_file(assets_, path);
      return std::nullopt;
    }
    const std::string method = request.method == "HEAD" ? "GET" : request.method;
    const Asset* asset = page_file(assets_, path);
    admitted.credential = signed_in(request);
    if (asset && method == "GET") {
      // The page's own files hold no secret: they are what reads the key from the page's storage,
      // and a script or style sheet the page loads cannot send it.
      admitted.asset = asset;
      // A signed-in page may follow the printed address again.
      const bool token_given =
          path == "/" && !query_value(target_query(request.target), "token").empty();
      admitted.to = token_given ? Admitted::To::kTokenLink : Admitted::To::kPageFile;
      return std::nullopt;
    }
    if (!admitted.credential)
      throw Refusal{403, Code::kSignedOut, "not signed in: open the address the studio printed"};

    std::string allowed;
    const Route* route = match_route(path, method, allowed);
    if (asset) allowed = "GET";
    if (allowed.empty())
      throw Refusal{
          404, Code::kNoSuchPage, "no such page: " + formats::echoed(path), "", {{"path", path}}};
    if (!route) {
      Response response =
          refused({405,
                   Code::kWrongMethod,
                   formats::echoed(request.method) + " is not for " + formats::echoed(path),
                   "",
                   {{"method", request.method}, {"path", path}}});
      response.headers.push_back({"Allow", allowed == "GET" ? "GET, HEAD" : allowed});
      return response;
    }
    admitted.route = route;
    admitted.body_limit = route->body_limit;
    if (route->changes_state) {
      // Changes come only from this studio's own page, as JSON: a form or a page of another site
      // can send neither.
      const std::string type = ascii_lower(header_value(request, "content-type"));
      if (type.substr(0, type.find(';')) != "application/json")
        throw Refusal{415, Code::kWrongContentType, "a change must be sent as application/json"};
      const std::string origin = ascii_lower(header_value(request, "origin"));
      if (!origin.empty() && origin != "http://127.0.0.1:" + port &&
          origin != "http://localhost:" + port)
        throw Refusal{403, Code::kWrongOrigin, "a change from another site is refused"};
    }
    return std::nullopt;
  } catch (const Refusal& refusal) {
    return refused(refusal);
  }
}

Response Admission::sign_in(const Request& request, const Admitted& admitted) const {
  const bool form = admitted.to == Admitted::To::kSignIn;
  const std::string token = form ? query_value(request.body, "token")
                                 : query_value(target_query(request.target), "token");
  if (!same_secret(token, token_)) return refused({403, Code::kSignedOut, "wrong token"});
  // From here on the key is the page's credential, kept by the page of this origin that this
  // answers, which then goes on to "/": the token leaves the address bar and the history entry.
  return reply(200, "text/html; charset=utf-8", key_page(page_key_));
}

}  // namespace studio
