// Who gets in, decided once for each request from its header section alone, before any of its
// body is read.
//
// Only requests whose Host is 127.0.0.1:PORT or localhost:PORT are answered (a Host that is not
// well formed gets 400, one that is not ours 403), and a target must be a path. Every request of
// the API needs "Authorization: Bearer" with the page's key or the token (compared in constant
// time). The sign-in trades the token for the key: "/?token=TOKEN" from the printed address, or a
// form posted to "/sign-in" by the local page that opens the browser, is answered by a page of
// the studio's own origin that keeps the key in that origin's session storage, from which the
// page sends it as that header. No cookie carries a credential: a browser sends cookies to every
// port of 127.0.0.1, another user's server among them, while storage is kept by origin, port and
// all, and a page of another origin cannot add the header without asking first (a preflight),
// which is refused. The page's own files hold no secret and are served to any request of the
// right Host. Requests that change state must be JSON and come from no Origin or the studio's
// own. A refused request changes nothing.
#pragma once

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "studio/assets.h"
#include "studio/http_message.h"
#include "studio/limits.h"
#include "studio/routes.h"

namespace studio {

// A page that signs in to the studio on `port` as soon as a browser opens it: a form that posts
// the token to "/sign-in" at once, with its button for a browser that runs no script. Opened from
// a file only the user can read, so that the token is on no process's command line and in no
// browser history.
std::string sign_in_page(int port, const std::string& token);

// The page the sign-in answers with: it keeps `key` in the session storage of the studio's origin
// (sign-in.js) and goes on to the page.
std::string key_page(const std::string& key);

// What a request was let in to, and how much body it may have.
struct Admitted {
  enum class To {
    kSignIn,     // the sign-in form's post
    kTokenLink,  // "/" with the token in its query
    kRoute,      // a route of the table
    kPageFile,   // a file of the page
  };
  To to = To::kRoute;
  const Route* route = nullptr;  // for kRoute
  const Asset* asset = nullptr;  // for kPageFile, and kTokenLink's page
  // None unless it goes where a body is taken (the sign-in, a change): a page file or a reading
  // route has no use for one, and a stranger's would be held in memory until it was whole.
  size_t body_limit = 0;
  // It showed a credential of the studio's (the page's key or the token): its connection is the
  // last to be closed to make room for another.
  bool credential = false;
};

class Admission {
 public:
  // `page_key` is the credential the sign-in gives the page.
  Admission(std::string token, std::string page_key, const std::vector<Asset>& assets);

  // The port the server listens on, for the Host and Origin checks; set before serving.
  void set_port(int port) { port_ = port; }
  int port() const { return port_; }
  // From now on every request is refused with 503, so that nothing changes any more.
  void close() { closed_ = true; }

  // A refusal of the header section of `request`, to answer at once, or nothing, and then
  // `admitted` says what it was let in to.
  std::optional<Response> admit_headers(const Request& request, Admitted& admitted) const;
  // The answer to a sign-in (kSignIn, or kTokenLink with a token): the page that keeps the key,
  // for the token, or a refusal of a wrong one.
  Response sign_in(const Request& request, const Admitted& admitted) const;

 private:
  bool signed_in(const Request& request) const;

  std::string token_;
  std::string page_key_;
  const std::vector<Asset>& assets_;
  std::atomic<int> port_{0};
  std::atomic<bool> closed_{false};
};

}  // namespace studio
