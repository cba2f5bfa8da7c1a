#include "studio/run.h"

#include "platform/files.h"
#include "platform/private_file.h"
#include "platform/private_state.h"
#include "platform/system.h"
#include "studio/assets.h"
#include "studio/handler.h"
#include "studio/last_run.h"
#include "studio/pack_places.h"
#include "studio/recovery.h"
#include "studio/server.h"
#include "studio/session.h"

namespace studio {
namespace {

constexpr char kSignInPage[] = "paletas-studio.html";

// Takes the claim `name` on FILE for this run, or refuses the run when another studio holds it;
// true when it is held.
bool take(platform::Claim& claim, const std::string& name, const std::string& address,
          const RunOptions& options, const RunEvents& events) {
  const platform::Claim::Taken taken = claim.take(name, address);
  if (taken == platform::Claim::Taken::kHeld)
    throw table::Failure(options.path,
                         "another paletas studio serves it already" +
                             (claim.held_by().empty() ? "" : ", at " + claim.held_by()) +
                             "; use that one, or stop it and start again");
  if (taken == platform::Claim::Taken::kFailed)
    events.warning(claim.error() + ": a second studio on " + options.path +
                   " is not told from this one");
  return taken == platform::Claim::Taken::kTaken;
}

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
  std::string no_private_folder;
  const PackPlaces places = pack_places(options.path, no_private_folder);
  if (!no_private_folder.empty()) events.warning(no_private_folder);

  // The sign-in page, which holds the token: removed once the browser has signed in through it,
  // and at the latest when the run ends, however it ends. What a killed run left (or one whose
  // console window Wine closed) goes as the next run starts.
  platform::remove_abandoned_private_files(kSignInPage);
  platform::PrivateFile sign_in;

  // Before any thread starts: a stop request then waits for wait_for_stop below.
  platform::hold_stop_requests();
  Handler handler(session, page_template, token, page_assets());
  handler.on_sign_in([&sign_in] { sign_in.remove(); });
  // Let go of last, once the last pack is written.
  platform::Claim claim;
  platform::Claim identity;
  // Made before the server and so ended after it: no request can tell it of a change once gone.
  std::optional<RecoveryFile> recovery;
  Server server(handler);
  const int port = server.listen(options.port);
  handler.set_port(port);
  const std::string address = "http://127.0.0.1:" + std::to_string(port) + "/";
  if (!places.claim.empty() && take(claim, places.claim, address, options, events)) {
    // Every name of the file shares its identity: a hard link is the same file too.
    kit::FileId id;
    const std::unique_ptr<kit::File> game =
        files.open_existing(options.path.c_str(), kit::Access::kRead);
    if (game && game->identify(id))
      take(identity, identity_claim(places.claim, id), address, options, events);
  }
  // Taken once no other studio can be serving FILE, and before this one writes a pack of its own.
  LastRuns last = find_last_runs(files, options.path, places);
  for (const std::string& said : last.left_alone) events.warning(said);
  std::vector<LastRunFound> found;
  for (LastRunOffer& offer : last.offers) {
    const std::string pack = offer.file;
    found.push_back({offer.shown, offer.time, 0});
    found.back().teams = session.offer_last_run(std::move(offer));
    if (found.back().teams == 0) files.remove(pack.c_str());  // a pack of nothing new
  }
  recovery.emplace(recovery_files, session, free_running_pack_name(files, places.beside),
                   places.kept.empty() ? "" : free_running_pack_name(files, places.kept),
                   events.warning);
  session.on_change([&recovery] { recovery->changed(); });
  session.keep_unsaved_with([&recovery] { return recovery->write_now(); });
  server.start();
  events.serving(address + "?token=" + token);
  for (const LastRunFound& one : found) events.last_run_found(one);

  if (options.open) {
    std::string error;
    if (!sign_in.write(kSignInPage, sign_in_page(port, token), error) ||
        !platform::open_browser(sign_in.path(), options.browser, error)) {
      sign_in.remove();
      events.warning("no browser could be opened (" + error + "); open the address above");
      if (events.browser) events.browser(false);
    } else if (events.browser) {
      events.browser(true);
    }
  }

  platform::wait_for_stop();
  // First: Windows gives a program whose console window closes a few seconds, whatever it does.
  sign_in.remove();
  server.stop();
  handler.close();
  recovery->finish();

  // Nothing is lost by stopping: what was not saved stays in the running pack, which the next run
  // offers back as it offers what a kill left. Only when that pack could not be kept does it go
  // to a pack of its own, never over an earlier one.
  Ending ending;
  for (const OfferShown& offer : session.snapshot().last_runs) ending.earlier.push_back(offer.file);
  const std::string pack = session.unsaved_pack();
  if (pack.empty()) return ending;
  ending.teams = session.unsaved_teams().size();
  if (recovery->holds_latest()) {
    ending.file = recovery->name();
    ending.offered_next = true;
    return ending;
  }
  try {
    ending.file = write_recovery_pack(files, options.path, places, pack);
  } catch (const table::Failure& failure) {
    ending.failure = failure;
    ending.pack = pack;
  }
  return ending;
}

}  // namespace studio
