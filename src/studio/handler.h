// The studio's requests, as plain data in and out: a function from a request to a response that
// knows nothing of sockets, so that every route and every security rule can be tested in-process.
//
// Security: only requests whose Host is 127.0.0.1:PORT or localhost:PORT are answered (a Host
// that is not well formed gets 400, one that is not ours 403); every request needs the session
// cookie or "Authorization: Bearer TOKEN" (compared in constant time), except the sign-in, which
// trades the token for the cookie: "/?token=TOKEN" from the printed address, or a form posted to
// "/sign-in" by the local page that opens the browser. The cookie is a secret of its own, not the
// token, and its name carries the port, so that another server on 127.0.0.1 neither receives a
// cookie it could use nor shadows this one. Requests that change state must be JSON and come from
// no Origin or the studio's own. Bodies over a route's limit are refused. A refused request changes
// nothing.
//
// Every route is one row of a table (kRoutes in handler.cc): method, path, whether it changes
// state, its body limit and the function that answers it.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kit/file_io.h"
#include "studio/session.h"
#include "table/failure.h"
#include "table/pack.h"
#include "table/picture.h"

namespace studio {

// A change's body.
inline constexpr size_t kMaxBody = 1 << 20;
// An import's body: a pack of up to table::kPackMaxBytes, sent as a JSON string, in which each
// byte of a pack's text takes at most two.
inline constexpr size_t kMaxImportBody = 2 * table::kPackMaxBytes + 64 * 1024;
// Numbers in a change's JSON nest no deeper than this (packs allow table::kPackMaxDepth).
inline constexpr int kMaxBodyDepth = 16;
// The longest key that joins an edit to the step of the history before it ("coalesce").
inline constexpr size_t kMaxCoalesceKey = 64;

// The name of the session cookie of the studio on `port`.
std::string cookie_name(int port);

// A page that signs in to the studio on `port` as soon as a browser opens it: a form that posts
// the token to "/sign-in" at once, with its button for a browser that runs no script. Opened from
// a file only the user can read, so that the token is on no process's command line and in no
// browser history.
std::string sign_in_page(int port, const std::string& token);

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
  std::string header(const std::string& name) const;
};

// One file the page is made of.
struct Asset {
  const char* path;  // "/index.html"
  const char* type;  // its Content-Type
  const unsigned char* bytes;
  size_t size;
};

// What the page draws the players from.
struct Picture {
  table::Template base;
  bool available = false;  // false: no template beside FILE, so everything is drawn black
  std::string note;        // why not, or a warning about the template
  // The note's code and values, for the page to word it in its language.
  table::Code note_code = table::Code::kFailed;
  table::FaultValues note_values = {};
};

// The template `template_path` names, or else mitad.bmp beside the game file at `game_path`, as the
// editor finds it. Without that one the players are drawn black, as in the editor, and the note
// says why; a template named but unreadable throws table::Failure.
Picture load_picture(kit::FileSystem& files, const std::string& game_path,
                     const std::string& template_path);

// A new secret: 128 bits from the system's secure random source, as 32 hex digits. Throws
// table::Failure when the system gives none.
std::string new_token();

// A refusal as the studio gives each: `status` and {"error": reason, "code": ..., values}, the
// code here "http" with the status, which is all the page needs to word it. The transport
// answers so what it refuses before the handler sees a request.
Response refusal(int status, const std::string& reason);
// The refusal of a body over `limit` bytes.
Response body_over_limit(size_t limit);

// `text` with A..Z as a..z: header names are compared so.
std::string ascii_lower(std::string text);

// The value of a Content-Disposition header that offers `name` as a download: an ASCII fallback
// and the name itself in UTF-8 (RFC 6266), never a raw quote, backslash, CR or LF.
std::string attachment(const std::string& name);

class Handler {
 public:
  // `cookie_secret` is the value of the session cookie; a new one when empty.
  Handler(Session& session, Picture picture, std::string token, std::vector<Asset> assets,
          std::string cookie_secret = "");
  // The port the server listens on, for the Host and Origin checks; set before serving.
  void set_port(int port);

  // What can be decided from the header section alone, before a body is read: a refusal to
  // answer at once, or nothing, and then `body_limit` is how much body the request may have.
  std::optional<Response> admit(const Request& headers, size_t& body_limit) const;
  // Answers one request; safe to call from several threads at once.
  Response handle(const Request& request);

  // From now on every request is refused with 503, so that nothing changes any more.
  void close();
  // What differs from the file as last loaded or saved, as a pack; "" when nothing does.
  std::string unsaved_pack();
  // The teams that differ from it.
  std::vector<int> unsaved_teams();

  Session& session() { return session_; }
  const Picture& picture() const { return picture_; }
  const std::vector<Asset>& assets() const { return assets_; }
  int port() const { return port_; }

 private:
  bool signed_in(const Request& request) const;

  Session& session_;
  Picture picture_;
  std::string token_;
  std::string cookie_secret_;
  std::vector<Asset> assets_;
  std::atomic<int> port_{0};
  std::atomic<bool> closed_{false};
};

}  // namespace studio
