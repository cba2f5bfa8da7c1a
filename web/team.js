// The team view: the open team's player (in halves of before and now while a slot changes), its
// partner kit (a click opens it), its list of slots, its clashes with their fixes, and swapping
// with the partner or copying from another team. The slot editor beside it is a module of its own.
import { api } from "./api.js";
import { previewHex, splitWord } from "./colour.js";
import { fixLine } from "./clashes.js";
import { askBase, showColoursAtHand } from "./colours_at_hand.js";
import { showSlot, forgetTyped } from "./editor.js";
import { openMatch } from "./match.js";
import { $, mark, t } from "./page.js";
import { drawOutline, drawTeam, paints, slotAt } from "./picture.js";
import {
  currentWords,
  endCompare,
  endGesture,
  enterSlot,
  enterTeam,
  enterView,
  findingsOf,
  heading,
  leaveTeam,
  on,
  state,
} from "./state.js";
import { change } from "./sync.js";

const PLAYER_SCALE = 4;

export function openTeam(number) {
  enterTeam(number);
  forgetTyped(false);
  enterView("team");
  showTeam(true);
  askBase();
  $("red").focus();
}

export function closeTeam() {
  const number = state.open;
  leaveTeam();
  enterView("overview");
  if (number) $(`team-${number}`).focus();
}

export function showTeam(fresh) {
  const team = state.teams[state.open - 1];
  $("team-title").textContent = heading(team.team);
  drawPlayer();
  $("player").setAttribute("aria-label", t.player(heading(team.team)));
  const partner = state.pairs.get(team.team);
  $("partner-figure").hidden = !partner;
  $("swap-box").hidden = !partner;
  if (partner) {
    drawTeam($("partner"), state.template, state.teams[partner - 1].words, 4, state.vision);
    $("partner-name").textContent = `${t.partner}: ${heading(partner)}`;
    $("partner").setAttribute("aria-label", t.player(heading(partner)));
    $("partner-open").setAttribute("aria-label", t.openTeam(heading(partner)));
  }
  const list = $("slots");
  if (fresh || list.children.length !== state.slots.length) {
    list.textContent = "";
    state.slots.forEach((name, slot) => {
      const item = document.createElement("li");
      const button = document.createElement("button");
      button.type = "button";
      button.id = `slot-${name}`;
      button.dataset.slot = slot;
      button.addEventListener("click", () => selectSlot(slot, true));
      for (const event of ["mouseenter", "focus"])
        button.addEventListener(event, () => outline(slot));
      for (const event of ["mouseleave", "blur"]) button.addEventListener(event, () => outline(-1));
      item.append(button);
      list.append(item);
    });
  }
  state.slots.forEach((name, slot) => {
    const button = $(`slot-${name}`);
    const word = team.words[slot];
    button.textContent = "";
    const swatch = document.createElement("span");
    swatch.className = "swatch";
    swatch.style.background = previewHex(word);
    const text = document.createElement("span");
    text.className = "slot-name";
    const part = paints(state.template, slot) ? t.slotPaints[name] : t.notPainted;
    text.textContent = t.slotLabel(t.slotNames[name], part);
    const value = document.createElement("span");
    value.className = "slot-value";
    value.textContent = previewHex(word) + (splitWord(word).bit15 ? ` · ${t.bit15}` : "");
    button.append(swatch, text, value);
    button.setAttribute("aria-pressed", slot === state.slot ? "true" : "false");
  });
  showClashes();
  markTeam();
  showEditor(false);
}

// The player, in halves of before and now while a slot is being changed.
function drawPlayer() {
  const compare = state.compare && state.compare.team === state.open ? state.compare : null;
  drawTeam(
    $("player"),
    state.template,
    currentWords(),
    PLAYER_SCALE,
    state.vision,
    compare && compare.words,
  );
  $("compare-note").textContent = compare ? t.compare : "";
}

function outline(slot) {
  drawOutline($("player-outline"), state.template, slot, PLAYER_SCALE);
}

export function selectSlot(slot, fromList) {
  if (slot !== state.slot) forgetTyped(true);
  enterSlot(slot);
  endGesture();
  endCompare();
  showTeam(false);
  // On a narrow screen the sliders come after the list: bring them into view.
  if (fromList && window.matchMedia("(max-width: 899px)").matches)
    $("slot-editor").scrollIntoView({ block: "nearest" });
}

// The selected slot in the editor and the colours at hand beside it; the control in use keeps
// what the user is doing with it, unless `all`.
function showEditor(all) {
  showSlot(all);
  showColoursAtHand();
}

// The team's clashes, each with what it is and its fix, and for two kits a way to the match view.
// They follow every change: the studio's findings come just after the change's answer.
function showClashes() {
  const list = $("clashes");
  list.textContent = "";
  const team = state.open;
  // The marks come with a change's answer, the findings just after: a team the marks no longer
  // name has no clash, whatever findings of an older table say.
  const found = state.clashes.has(team) ? findingsOf(team) : [];
  found.forEach((f, i) => {
    const item = document.createElement("li");
    const what = mark("span", "", "");
    what.id = `team-clash-${i}`;
    if (f.kind === "shirts-of-two-kits") {
      const other = f.team === team ? f.other_team : f.team;
      const link = mark(
        "button",
        "link",
        t.findingShirts(f.distance, state.threshold, heading(other)),
      );
      link.type = "button";
      link.addEventListener("click", () => openMatch(team, other, "team"));
      what.append(link);
    } else if (f.kind === "shirt-and-pants") {
      what.textContent = t.findingShirtAndPants(f.distance, state.threshold);
    } else {
      what.textContent = t.findingBit15(t.slotNames[f.slot]);
    }
    item.append(what, fixLine(f, what.id));
    list.append(item);
  });
  // Until the studio has said the findings of the table as it is now, the mark says what it knows.
  const known = state.findings && state.findingsAt >= state.version;
  if (!found.length)
    list.append(mark("li", "", state.clashes.has(team) && !known ? t.clashesUnknown : t.noClashes));
}

function markTeam() {
  if (!state.open) return;
  $("team-unsaved").hidden = !state.unsaved.has(state.open);
  $("team-unsaved").textContent = "● " + t.unsaved;
}

// The list of teams to copy from, filled once the overview is on screen.
export function fillCopyList() {
  $("copy-from").textContent = "";
  for (const team of state.teams) $("copy-from").append(new Option(heading(team.team), team.team));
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
    if (slot >= 0) selectSlot(slot, false);
  });
  player.addEventListener("mousemove", (event) => {
    const slot = pixelAt(event);
    player.classList.toggle("pickable", slot >= 0);
    outline(slot);
  });
  player.addEventListener("mouseleave", () => outline(-1));
  $("back").addEventListener("click", closeTeam);
  $("partner-open").addEventListener("click", () => {
    const partner = state.pairs.get(state.open);
    openTeam(partner);
  });
  $("to-match").addEventListener("click", () =>
    openMatch(
      state.open,
      state.pairs.get(state.open) || (state.open % state.teams.length) + 1,
      "team",
    ),
  );
  $("swap").addEventListener("click", () =>
    change(() => api.swap(state.open, state.pairs.get(state.open), $("swap-part").value)),
  );
  $("copy").addEventListener("click", () =>
    change(() => api.copy(Number($("copy-from").value), state.open, $("copy-part").value)),
  );
}

on("view", () => ($("team-view").hidden = state.view !== "team"));
on("marks", markTeam);
on("findings", () => {
  if (state.view === "team") showClashes();
});
on("teams", () => {
  if (state.view === "team") showTeam(false);
});
on("compare", () => {
  if (state.open) drawPlayer();
});
on("drawn-back", () => {
  if (state.open) showEditor(true);
});
