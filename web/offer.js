// The last run's unsaved changes: a studio on this file that was killed left them; the server
// offers them until one page takes them, and this page offers them until it is told not to.
import { api } from "./api.js";
import { showNote } from "./labels.js";
import { $, t } from "./page.js";
import { on, say, teamsOf } from "./state.js";
import { change } from "./sync.js";

let offerDismissed = false;

function showOffer(offer) {
  $("offer").hidden = !offer || offerDismissed;
  if (offer) $("offer-text").textContent = t.offer(offer.file, teamsOf(offer.teams));
}

async function bringBack() {
  const answer = await change(api.bringBack);
  if (!answer.ok) return;
  $("offer").hidden = true;
  say(t.broughtBack(teamsOf(answer.json.teams)));
  if (answer.json.note) showNote(t.packNotRemoved);
}

export function wireOffer() {
  $("bring-back").addEventListener("click", bringBack);
  $("offer-dismiss").addEventListener("click", () => {
    offerDismissed = true;
    $("offer").hidden = true;
  });
}

on("offer", showOffer);
