// The team view: the open team's player (in halves of before and now while a slot changes), its
// partner kit (a click opens it), its list of slots (a click, or the arrow keys), its clashes with
// their fixes, and swapping with the partner. The slot editor beside it, the colours at hand and
// copying from another team are modules of their own, which it shows.
import { requests } from "./api.js";
import { wordText } from "./changes.js";
import { previewHex } from "./colour.js";
import { fixLine } from "./clashes.js";
import { showColoursAtHand } from "./colours_at_hand.js";
import { showCopy } from "./copy.js";
import { showSlot } from "./editor.js";
import { drawKit } from "./kit_drawn.js";
import { $, mark, putAttribute, putText, t } from "./page.js";
import { drawOutline, drawTeam, paints, slotAt } from "./picture.js";
import {
  currentWords,
  findingsOf,
  garmentOf,
  goBack,
  heading,
  isUnsaved,
  on,
  openMatch,
  openTeam,
  seenIn,
  selectSlot,
  slotName,
  state,
} from "./state.js";
import { change } from "./sync.js";

const PLAYER_SCALE = 4;

// The team shown again; `fresh` builds its slot list anew, `all` puts the selected slot into every
// colour control, the one in use too. What already shows what it must is left as it is, so that a
// slider's move lays out only what it changes.
function showTeam(fresh, all = false) {
  const team = state.teams[state.open - 1];
  putText($("team-title"), heading(team.team));
  drawPlayer();
  putAttribute($("player"), "aria-label", t.player(heading(team.team)));
  const partner = state.pairs.get(team.team);
  $("partner-figure").hidden = !partner;
  $("swap-box").hidden = !partner;
  if (partner) {
    drawPartner(partner);
    putText($("partner-name"), `${t.partner}: ${heading(partner)}`);
    putAttribute($("partner"), "aria-label", t.player(heading(partner)));
    putAttribute($("partner-open"), "aria-label", t.openTeam(heading(partner)));
  }
  const list = $("slots");
  if (fresh || list.children.length !== state.slots.length) buildSlots(list);
  state.slots.forEach((name, slot) => {
    const button = $(`slot-${name}`);
    const word = team.words[slot];
    const [swatch, text, value] = button.children;
    if (swatch.shown !== word) {
      swatch.shown = word;
      swatch.style.background = previewHex(word);
    }
    const part = paints(state.template, slot) ? t.slotPaints[name] : t.notPainted;
    putText(text, t.slotLabel(t.slotNames[name], part));
    putText(value, wordText(word));
    putAttribute(button, "aria-pressed", slot === state.slot ? "true" : "false");
    // One stop of the Tab key, the selected slot's; the arrow keys move in the list.
    const stop = slot === state.slot ? 0 : -1;
    if (button.tabIndex !== stop) button.tabIndex = stop;
  });
  showClashes();
  markTeam();
  showEditor(all);
  showCopy();
}

// The slot list, each slot a button of its swatch, its name and what it paints, and its word.
function buildSlots(list) {
  list.textContent = "";
  state.slots.forEach((name, slot) => {
    const item = document.createElement("li");
    const button = document.createElement("button");
    button.type = "button";
    button.id = `slot-${name}`;
    button.dataset.slot = slot;
    button.addEventListener("click", () => {
      selectSlot(slot);
      // On a narrow screen the slot's controls are not beside the list.
      if (window.matchMedia("(max-width: 899px)").matches) bringControls();
    });
    button.addEventListener("keydown", (event) => moveInSlots(event, slot));
    for (const event of ["mouseenter", "focus"])
      button.addEventListener(event, () => outline(slot));
    for (const event of ["mouseleave", "blur"]) button.addEventListener(event, () => outline(-1));
    button.append(mark("span", "swatch", ""), mark("span", "slot-name", ""));
    button.append(mark("span", "slot-value", ""));
    item.append(button);
    list.append(item);
  });
}

// The partner kit's player, drawn again only when its colours or the vision changed.
let partnerDrawn = "";

function drawPartner(partner) {
  const drawn = `${partner} ${state.vision} ${state.teams[partner - 1].words.join(",")}`;
  if (drawn === partnerDrawn && $("partner").width) return;
  partnerDrawn = drawn;
  drawKit($("partner"), partner, 4);
}

// The player, in halves of before and now while a slot is being changed, and a note that says
// what "before" is.
function drawPlayer() {
  const words = currentWords();
  const compare =
    state.compare &&
    state.compare.team === state.open &&
    state.compare.words.some((word, slot) => word !== words[slot])
      ? state.compare
      : null;
  drawTeam(
    $("player"),
    state.template,
    words,
    PLAYER_SCALE,
    state.vision,
    compare && compare.words,
  );
  if (!compare) {
    putText($("compare-note"), "");
    return;
  }
  const slot = compare.slot;
  const garment = garmentOf(slot);
  const whole = garment && $("whole-part").checked;
  putText(
    $("compare-note"),
    t.compare(
      whole ? t.garments[garment] : slotName(slot),
      previewHex(compare.words[slot]),
      previewHex(words[slot]),
    ),
  );
}

function outline(slot) {
  drawOutline($("player-outline"), state.template, slot, PLAYER_SCALE);
}

// Another slot selected (`was` the one before): its colour in every control, the one in use too.
function slotSelected(was) {
  // "Apply to the whole part" stays on within one garment only.
  if (garmentOf(was) !== garmentOf(state.slot)) $("whole-part").checked = false;
  const changed = was !== state.slot;
  showTeam(false, changed);
  if (changed && document.activeElement === $("hex")) $("hex").select();
}

// The slot's colour controls, unless all in view already, brought below the header and the
// players pinned above them (the editor's scroll margin). The editor can be taller than the room
// left below them, so its top is the edge brought into view, never its bottom.
function bringControls() {
  const below = $("stage").getBoundingClientRect().bottom;
  const seen = (id) => {
    const box = $(id).getBoundingClientRect();
    return box.top >= below && box.bottom <= window.innerHeight;
  };
  if (!seen("red") || !seen("hex")) $("slot-editor").scrollIntoView({ block: "start" });
}

// The arrow keys (and Home, End) in the slot list move to a slot and select it.
function moveInSlots(event, slot) {
  const last = state.slots.length - 1;
  const to = { ArrowDown: slot + 1, ArrowUp: slot - 1, Home: 0, End: last }[event.key];
  if (to === undefined || event.altKey || event.ctrlKey || event.metaKey) return;
  event.preventDefault();
  const next = Math.max(0, Math.min(last, to));
  selectSlot(next);
  $(`slot-${state.slots[next]}`).focus();
}

// The selected slot in the editor and the colours at hand beside it; the control in use keeps
// what the user is doing with it, unless `all`.
function showEditor(all) {
  showSlot(all);
  showColoursAtHand();
}

// The team's clashes, each with what it is and its fix, and for two kits a way to the match view.
// They follow every change: the studio's findings come just after the change's answer.
// The list is made again only when what it says changed: a drag of a colour far from any clash
// leaves it as it is.
let clashesShown = "";

function showClashes() {
  const list = $("clashes");
  const team = state.open;
  // The marks come with a change's answer, the findings just after: a team the marks no longer
  // name has no clash, whatever findings of an older table say.
  const found = state.clashes.has(team) ? findingsOf(team) : [];
  // Until the studio has said the findings of the table as it is now, the mark says what it knows.
  const known = state.findings && state.findingsAt >= state.version;
  const shown = JSON.stringify([team, found, state.threshold, state.clashes.has(team) && !known]);
  if (shown === clashesShown && list.children.length) return;
  clashesShown = shown;
  list.textContent = "";
  found.forEach((f, i) => {
    const item = document.createElement("li");
    const what = mark("span", "", "");
    what.id = `team-clash-${i}`;
    if (f.kind === "shirts-of-two-kits") {
      const other = f.team === team ? f.other_team : f.team;
      const link = mark(
        "button",
        "link",
        t.findingShirts(f.distance, state.threshold, heading(other)) + seenIn(f),
      );
      link.type = "button";
      link.addEventListener("click", () => openMatch(team, other));
      what.append(link);
    } else if (f.kind === "shirt-and-pants") {
      what.textContent = t.findingShirtAndPants(f.distance, state.threshold) + seenIn(f);
    } else {
      what.textContent = t.findingBit15(t.slotNames[f.slot]);
    }
    item.append(what, fixLine(f, what.id));
    list.append(item);
  });
  if (!found.length)
    list.append(mark("li", "", state.clashes.has(team) && !known ? t.clashesUnknown : t.noClashes));
}

function markTeam() {
  if (!state.open) return;
  $("team-unsaved").hidden = !isUnsaved(state.open);
  putText($("team-unsaved"), "● " + t.unsaved);
}

export function wireTeam() {
  const player = $("player");
  const pixelAt = (event) => {
    const box = player.getBoundingClientRect();
    const x = Math.floor(((event.clientX - box.left) / box.width) * state.template.width);
    const y = Math.floor(((event.clientY - box.top) / box.height) * state.template.height);
    return slotAt(state.template, x, y);
  };
  player.addEventListener("click", (event) => {
    const slot = pixelAt(event);
    if (slot >= 0) selectSlot(slot);
  });
  player.addEventListener("mousemove", (event) => {
    const slot = pixelAt(event);
    player.classList.toggle("pickable", slot >= 0);
    outline(slot);
  });
  player.addEventListener("mouseleave", () => outline(-1));
  $("back").addEventListener("click", goBack);
  $("partner-open").addEventListener("click", () => openTeam(state.pairs.get(state.open)));
  $("to-match").addEventListener("click", () =>
    openMatch(state.open, state.pairs.get(state.open) || (state.open % state.teams.length) + 1),
  );
  $("swap").addEventListener("click", () =>
    change(requests.swap(state.open, state.pairs.get(state.open), $("swap-part").value)),
  );
}

// Opened, or gone back to from another view: the team as it is now.
on("view", () => {
  $("team-view").hidden = state.view !== "team";
  if (state.view === "team") showTeam(true);
});
// A team opened: its first colour control takes the focus.
on("opened", () => $("red").focus());
on("slot", slotSelected);
on("marks", markTeam);
on("findings", () => {
  if (state.view === "team") showClashes();
});
on("teams", () => {
  if (state.view === "team") showTeam(false);
  markTeam(); // a change the studio has not taken yet may make the team unsaved
});
on("compare", () => {
  if (state.open) drawPlayer();
});
on("drawn-back", () => {
  if (state.open) showEditor(true);
});
