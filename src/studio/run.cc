#include "studio/run.h"

#include "platform/files.h"
#include "platform/private_file.h"
#include "platform/system.h"
#include "studio/assets.h"
#include "studio/handler.h"
#include "studio/last_run.h"
#include "studio/recovery.h"
#include "studio/server.h"
#include "studio/session.h"

namespace studio {
namespace {

constexpr char kSignInPage[] = "paletas-studio.html";

}  // namespace

Ending run(const RunOptions& options, const RunEvents& events) {
  // The session and the recovery pack each have a file system of their own: they are used from
  // different threads.
  platform::Files files;
  platform::Files recovery_files;
  PageTemplate page_template = load_page_template(files, options.path, options.template_path);
  Session session(files, options.path, options.backup);
  events.note(options.path, session.load_note());
  events.note("warning: " + options.path, session.load_warning());
  const std::string token = new_token();

  // The sign-in page, which holds the token: removed once the browser has signed in through it,
  // and at the latest when the run ends, however it ends. What a killed run left (or one whose
  // console window Wine closed) goes as the next run starts.
  platform::remove_abandoned_private_files(kSignInPage);
  platform::PrivateFile sign_in;

  // Before any thread starts: a stop request then waits for wait_for_stop below.
  platform::hold_stop_requests();
  Handler handler(session, page_template, token, page_assets());
  handler.on_sign_in([&sign_in] { sign_in.remove(); });
  // Made before the server and so ended after it: no request can tell it of a change once gone.
  RecoveryFile recovery(recovery_files, session, options.path, events.warning);
  session.on_change([&recovery] { recovery.changed(); });
  Server server(handler);
  const int port = server.listen(options.port);
  handler.set_port(port);
  // Taken once the studio can start, and before it writes a pack of its own under that name.
  LastRunOffer last = take_last_run(files, options.path);
  std::optional<LastRunFound> found;
  if (!last.file.empty()) {
    found = LastRunFound{last.file, session.offer_last_run(last)};
    if (found->teams == 0) files.remove(last.file.c_str());  // a pack of nothing new
  }
  server.start();
  events.serving("http://127.0.0.1:" + std::to_string(port) + "/?token=" + token);
  if (found) events.last_run_found(*found);

  if (options.open) {
    std::string error;
    if (!sign_in.write(kSignInPage, sign_in_page(port, token), error) ||
        !platform::open_browser(sign_in.path(), options.browser, error)) {
      sign_in.remove();
      events.warning("no browser could be opened (" + error + "); open the address above");
    }
  }

  platform::wait_for_stop();
  // First: Windows gives a program whose console window closes a few seconds, whatever it does.
  sign_in.remove();
  server.stop();
  handler.close();
  recovery.finish();

  // Nothing is lost by stopping: what was not saved stays in the running pack, which the next run
  // offers back as it offers what a kill left. Only when that pack could not be kept does it go
  // to a pack of its own beside FILE, never over an earlier one.
  Ending ending;
  const std::string pack = session.unsaved_pack();
  if (pack.empty()) return ending;
  ending.teams = session.unsaved_teams().size();
  if (recovery.holds_latest()) {
    ending.file = recovery.name();
    ending.offered_next = true;
    return ending;
  }
  try {
    ending.file = write_recovery_pack(files, options.path, pack);
  } catch (const table::Failure& failure) {
    ending.failure = failure;
    ending.pack = pack;
  }
  return ending;
}

}  // namespace studio
