// The studio's requests, as plain data in and out: a function from a request to a response that
// knows nothing of sockets, so that every route and every security rule can be tested in-process.
//
// A request is admitted once, on its header section (admission.h: Host, Origin, the credential
// and the sign-in), and then answered by the route the admission found: every route is one row
// of a table (kRoutes in handler.cc) of method, path, whether it changes state, its body limit
// and the function that answers it (routes.h). Bodies over a route's limit are refused. A refused
// request changes nothing.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "studio/admission.h"
#include "studio/assets.h"
#include "studio/http_fields.h"
#include "studio/http_message.h"
#include "studio/limits.h"
#include "studio/page_template.h"
#include "studio/reply.h"
#include "studio/session.h"
#include "studio/token.h"

namespace studio {

class Handler {
 public:
  // `page_key` is the credential the sign-in gives the page; a new one when empty.
  Handler(Session& session, PageTemplate page_template, std::string token,
          std::vector<Asset> assets, std::string page_key = "");
  // The port the server listens on, for the Host and Origin checks; set before serving.
  void set_port(int port) { admission_.set_port(port); }

  // What can be decided from the header section alone, before a body is read: a refusal to
  // answer at once, or nothing, and then `admitted` says what the request was let in to and how
  // much body it may have.
  std::optional<Response> admit_headers(const Request& headers, Admitted& admitted) const {
    return admission_.admit_headers(headers, admitted);
  }
  // Answers a request whole that admit_headers let in; safe to call from several threads at once.
  Response answer(const Request& request, const Admitted& admitted);
  // Admits and answers one request.
  Response handle(const Request& request);

  // Called, on the thread that answers it, by each sign-in through the sign-in page's form that
  // gives the page its key: the page has done its work then.
  void on_sign_in(std::function<void()> signed_in) { signed_in_ = std::move(signed_in); }

  // From now on every request is refused with 503, so that nothing changes any more.
  void close() { admission_.close(); }
  // What differs from the file as last loaded or saved, as a pack; "" when nothing does.
  std::string unsaved_pack() { return session_.unsaved_pack(); }
  // The teams that differ from it.
  std::vector<int> unsaved_teams() { return session_.unsaved_teams(); }

  Session& session() { return session_; }
  const PageTemplate& page_template() const { return page_template_; }
  const std::vector<Asset>& assets() const { return assets_; }
  int port() const { return admission_.port(); }

 private:
  Response answer_route(const Request& request, const Route& route);

  Session& session_;
  PageTemplate page_template_;
  std::vector<Asset> assets_;
  Admission admission_;
  std::function<void()> signed_in_;
};

}  // namespace studio
