// The unsaved changes earlier runs left: each run before this one on the file, stopped or killed
// without bringing back or dropping what it was offered, left a pack. The server offers each,
// newest first, with its teams and its time, until it is brought back or dropped by the user's
// choice; this page folds them away when told "Not now", and shows them again when asked.
// Colours another program changed since a run are asked about as a save asks.
import { requests } from "./api.js";
import { askAbout, closeConflicts } from "./conflicts.js";
import { teamsOf } from "./changes.js";
import { showNote } from "./labels.js";
import { $, mark, t } from "./page.js";
import { foldOffers, offerGone, on, say, state } from "./state.js";
import { change } from "./sync.js";

const when = (time) =>
  new Date(time * 1000).toLocaleString(t.language, { dateStyle: "medium", timeStyle: "short" });

function showOffer() {
  const offers = state.offers;
  const folded = state.offerDismissed;
  $("offer").hidden = offers.length === 0;
  if (!offers.length) return;
  $("offer-text").textContent = folded ? t.offersFolded(offers.length) : t.offers(offers.length);
  $("offer-body").hidden = folded;
  $("offer-show").hidden = !folded;
  const list = $("offer-list");
  list.textContent = "";
  offers.forEach((offer, i) => {
    const n = i + 1;
    const item = document.createElement("li");
    const what = mark(
      "span",
      "offer-what",
      t.offerItem(teamsOf(offer.teams), when(offer.time), offer.file),
    );
    what.id = `offer-what-${n}`;
    const button = (id, text, act) => {
      const b = mark("button", "", text);
      b.type = "button";
      b.id = `${id}-${n}`;
      b.setAttribute("aria-describedby", what.id);
      b.addEventListener("click", act);
      return b;
    };
    // Dropping is for good: it is asked once more, in place.
    const confirm = mark("span", "drop-confirm", t.dropAsk);
    confirm.hidden = true;
    const ask = (asking) => {
      confirm.hidden = !asking;
      drop.hidden = asking;
      (asking ? yes : drop).focus();
    };
    const drop = button("drop", t.drop, () => ask(true));
    const yes = button("drop-yes", t.dropYes, () => dropOffer(offer));
    confirm.append(
      " ",
      yes,
      " ",
      button("drop-no", t.dropNo, () => ask(false)),
    );
    item.append(
      what,
      " ",
      button("bring-back", t.bringBack, () => bringBack(offer)),
      " ",
      drop,
      confirm,
    );
    list.append(item);
  });
}

async function bringBack(offer, overwrite = false, keep = undefined) {
  const answer = await change(requests.bringBack(offer.file, overwrite, keep));
  if (answer.status === 409 && answer.json.code === "bring_back_conflict") {
    askAbout(answer.json, {
      title: t.bringBackConflictTitle,
      text: t.bringBackConflict,
      mine: t.keepLastRunChoice,
      keepMine: t.keepLastRun,
      keepFile: t.keepFileAndBringBack,
      choose: t.bringBackChoices,
      decide: (all, chosen) => bringBack(offer, all, chosen),
    });
    say(t.bringBackConflictStatus);
    return;
  }
  if (answer.status === 409) offerGone(offer.file); // brought back or dropped elsewhere
  if (!answer.ok) return;
  closeConflicts();
  offerGone(offer.file);
  say(t.broughtBack(teamsOf(answer.json.teams)));
  if (answer.json.note) showNote(t.packStays(offer.file));
}

async function dropOffer(offer) {
  const answer = await change(requests.dropLastRun(offer.file), { step: false });
  if (answer.status === 409) offerGone(offer.file);
  if (!answer.ok) return;
  offerGone(offer.file);
  say(t.dropped(teamsOf(offer.teams), offer.file));
  if (answer.json.note) showNote(t.packNotRemoved(offer.file));
}

export function wireOffer() {
  $("offer-dismiss").addEventListener("click", () => foldOffers(true));
  $("offer-show").addEventListener("click", () => {
    foldOffers(false);
    $("offer-list").querySelector("button").focus();
  });
}

on("offer", showOffer);
