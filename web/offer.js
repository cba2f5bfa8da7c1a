// The last run's unsaved changes: the run before this one on the file left them, stopped or
// killed; the server offers them until one page takes them, and this page offers them until it is
// told not to. Colours another program changed since that run are asked about as a save asks.
import { requests } from "./api.js";
import { askAbout, closeConflicts } from "./conflicts.js";
import { teamsOf } from "./changes.js";
import { showNote } from "./labels.js";
import { $, t } from "./page.js";
import { dismissOffer, on, say, state, takeOffer } from "./state.js";
import { change } from "./sync.js";

function showOffer() {
  const offer = state.offer;
  $("offer").hidden = !offer || state.offerDismissed;
  if (offer) $("offer-text").textContent = t.offer(offer.file, teamsOf(offer.teams));
}

async function bringBack(overwrite, keep) {
  const answer = await change(requests.bringBack(overwrite, keep));
  if (answer.status === 409 && answer.json.code === "bring_back_conflict") {
    askAbout(answer.json, {
      title: t.bringBackConflictTitle,
      text: t.bringBackConflict,
      mine: t.keepLastRunChoice,
      keepMine: t.keepLastRun,
      keepFile: t.keepFileAndBringBack,
      choose: t.bringBackChoices,
      decide: bringBack,
    });
    say(t.bringBackConflictStatus);
    return;
  }
  if (!answer.ok) return;
  closeConflicts();
  takeOffer(null);
  say(t.broughtBack(teamsOf(answer.json.teams)));
  if (answer.json.note) showNote(t.packNotRemoved);
}

export function wireOffer() {
  $("bring-back").addEventListener("click", () => bringBack(false));
  $("offer-dismiss").addEventListener("click", dismissOffer);
}

on("offer", showOffer);
