// The studio's requests, as plain data in and out: a function from a request to a response that
// knows nothing of sockets, so that every route and every security rule can be tested in-process.
//
// Security: only requests whose Host is 127.0.0.1:PORT or localhost:PORT are answered; every
// request needs the session cookie or "Authorization: Bearer TOKEN" (compared in constant time),
// except the first visit, "/?token=TOKEN", which sets the cookie (HttpOnly, SameSite=Strict) and
// sends the browser on to "/"; requests that change state must be JSON and come from no Origin
// or the studio's own. Bodies over 1 MiB are refused. A refused request changes nothing.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "kit/file_io.h"
#include "studio/session.h"
#include "table/picture.h"

namespace studio {

inline constexpr size_t kMaxBody = 1 << 20;
inline constexpr char kCookie[] = "paletas_studio";

struct Request {
  std::string method;
  std::string target;                          // path and query, as sent
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
};

struct Response {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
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
};

// The template `template_path` names, or else mitad.bmp beside the game file at `game_path`, as the
// editor finds it. Without that one the players are drawn black, as in the editor, and the note
// says why; a template named but unreadable throws table::Failure.
Picture load_picture(kit::FileSystem& files, const std::string& game_path,
                     const std::string& template_path);

// A new session token: 128 bits from the system's secure random source, as 32 hex digits. Throws
// table::Failure when the system gives none.
std::string new_token();

// `text` with A..Z as a..z: header names are compared so.
std::string ascii_lower(std::string text);

class Handler {
 public:
  Handler(Session& session, Picture picture, std::string token, std::vector<Asset> assets);
  // The port the server listens on, for the Host and Origin checks; set before serving.
  void set_port(int port);
  // Answers one request; safe to call from several threads at once.
  Response handle(const Request& request);
  // From now on every request is refused with 503, so that nothing changes any more.
  void close();
  // What differs from the file as last loaded or saved, as a pack; "" when nothing does.
  std::string unsaved_pack();
  // The teams that differ from it.
  std::vector<int> unsaved_teams();

 private:
  Response route(const Request& request, const std::string& path, const std::string& query);
  Response post(const std::string& path, const std::string& body);
  bool authorised(const Request& request) const;

  std::mutex mutex_;
  Session& session_;
  Picture picture_;
  std::string token_;
  std::vector<Asset> assets_;
  int port_ = 0;
  bool closed_ = false;
};

}  // namespace studio
