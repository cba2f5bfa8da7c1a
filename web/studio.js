// The studio's page: a view of the working table the server holds. It draws the players itself,
// from the template's indices and the same colour mapping as the program, and sends every change
// to the server, which keeps the history; what it shows after a change is what a save writes.
import { api, whenSignedOut } from "./api.js";
import {
  encodeWord,
  hexOfLevels,
  joinComponents,
  limits,
  parseHex,
  previewHex,
  setLimits,
  splitWord,
  typedHex,
} from "./colour.js";
import { drawOutline, drawTeam, paints, slotAt } from "./picture.js";
import { describeRefusal } from "./refusals.js";
import { offerDownload, offeredName } from "./download.js";
import { pickTexts } from "./texts.js";

const t = pickTexts(navigator.language);
const $ = (id) => document.getElementById(id);
const COMPONENTS = ["red", "green", "blue"];
const OPEN_SLOT = "shirt1"; // a team opens on its first shirt colour, as the window starts
const PLAYER_SCALE = 4;
const POLL_MS = 1000;
const RETRY_FIRST_MS = 250,
  RETRY_MOST_MS = 4000; // waits between tries while the studio is unreachable
const RECENT_MOST = 12;
const RECENT_KEY = "paletas-recent-colours";

const state = {
  version: 0,
  teams: [], // [{team, name, words: [15]}], index team - 1
  slots: [], // slot names, in slot order
  pairs: new Map(),
  unsaved: new Set(),
  clashes: new Set(),
  findings: null, // the clash rule's findings, when the server gives them
  vision: "normal",
  template: null,
  open: 0, // the team shown, 0 for none
  slot: 0,
  base: null, // the open team's words as the file holds them
  selected: new Set(),
  lastPicked: 0, // the card a Shift+click selects from
  savedAt: "", // the time of this page's last save, as shown
  message: "", // what the last action did, shown until the next change
  compare: null, // {team, slot, words}: the team before the change of its slot, for the halves
  hexTyped: null, // an invalid hex the user is still fixing
  match: { home: 0, away: 0, from: "overview" },
  view: "overview",
};
let gesture = 0; // a slider's drag, or one key press, is one step of the history
let held = null; // the slider a pressed pointer is dragging, if any
let usedColour = ""; // the colour set by the gesture under way, for the last used
// Coalescing keys are the server's, shared by every tab: a random prefix of this page's own keeps
// one tab's drag from joining another tab's step, or a reloaded page's from joining its earlier self.
const PAGE_KEY = Array.from(crypto.getRandomValues(new Uint32Array(2)), (n) =>
  n.toString(16).padStart(8, "0"),
).join("");
let importing = null;
let offerDismissed = false;

const slotIndex = (name) => state.slots.indexOf(name);
const slotName = (slot) => t.slotNames[state.slots[slot]];
const heading = (team) => t.teamHeading(team, state.teams[team - 1].name);
const clock = () =>
  new Date().toLocaleTimeString(t.language, { hour: "2-digit", minute: "2-digit" });

// --- Texts -------------------------------------------------------------------------------------
function putTexts() {
  document.documentElement.lang = t.language;
  const texts = {
    title: t.title,
    undo: t.undo,
    redo: t.redo,
    save: t.save,
    "file-tools-title": t.fileTools,
    import: t.importPack,
    "export-all": t.exportAll,
    "export-unsaved": t.exportUnsaved,
    "vision-label": t.vision,
    "overview-title": t.overview,
    "filter-label": t.filter,
    "select-shown": t.selectShown,
    "select-none": t.selectNone,
    "bulk-slot-label": t.bulkSlot,
    "bulk-hex-label": t.bulkHex,
    "bulk-set": t.bulkSet,
    "bulk-from-label": t.bulkFrom,
    "bulk-part-label": t.bulkPart,
    "bulk-copy": t.bulkCopy,
    "drop-hint": t.dropHere,
    back: t.back,
    "to-match": t.toMatch,
    "slots-title": t.slots,
    "red-label": t.red,
    "green-label": t.green,
    "blue-label": t.blue,
    "bit15-label": t.bit15,
    "bit15-hint": t.bit15Hint,
    "hex-label": t.hex,
    "picker-label": t.picker,
    "copy-colour": t.copyColour,
    "paste-colour": t.pasteColour,
    "own-title": t.ownColours,
    "recent-title": t.recentColours,
    "clashes-title": t.clashes,
    "swap-title": t.swap,
    "swap-part-label": t.swapPart,
    swap: t.swap,
    "copy-title": t.copyFrom,
    "copy-team-label": t.copyTeam,
    "copy-part-label": t.copyPart,
    copy: t.copy,
    "match-back": t.backFromMatch,
    "match-title": t.matchTitle,
    "home-label": t.home,
    "away-label": t.away,
    "import-title": t.importTitle,
    "import-apply": t.apply,
    "import-cancel": t.cancel,
    "conflict-title": t.conflictTitle,
    "keep-mine": t.keepMine,
    "keep-file": t.keepFile,
    "save-choices": t.saveChoices,
    reload: t.reload,
    "bring-in": t.bringIn,
    "bring-back": t.bringBack,
    "offer-dismiss": t.offerDismiss,
  };
  for (const [id, text] of Object.entries(texts)) $(id).textContent = text;
  for (const c of COMPONENTS) $(`${c}-number`).setAttribute("aria-label", t[c]);
  $("bulk-picker").setAttribute("aria-label", t.bulkPicker);
  for (const option of $("vision").options) option.textContent = t.visions[option.value];
  for (const option of $("swap-part").options) option.textContent = t.swapChoices[option.value];
  for (const select of ["copy-part", "bulk-part"])
    for (const [part, name] of Object.entries(t.parts))
      $(select).append(new Option(name, part, part === "uniform", part === "uniform"));
}

// The status says what is true now: what the last action did until the next change, and else
// what is unsaved and when this page last saved. The header counts the unsaved teams and the
// title carries a mark while any is.
function showStatus() {
  const n = state.unsaved.size;
  const summary = n
    ? t.unsavedTeams(n) + (state.savedAt ? " " + t.lastSavedAt(state.savedAt) : "")
    : state.savedAt
      ? t.savedAt(state.savedAt)
      : t.nothingUnsaved;
  $("status").textContent = state.message || summary;
  $("unsaved-count").textContent = n ? t.unsavedCount(n) : t.allSaved;
  $("unsaved-count").classList.toggle("pending", n > 0);
  document.title = (n ? t.unsavedTitleMark : "") + t.title;
}

function say(text) {
  state.message = text;
  showStatus();
}

// A refusal of the studio, worded in the page's language.
function refusal(json) {
  return describeRefusal(json || {}, t.language);
}

// --- Reaching the studio -----------------------------------------------------------------------
let signedOut = false; // the studio no longer knows this browser: nothing more is sent
let unreachable = false; // the last request did not reach the studio

function showProblem() {
  $("problem").hidden = !(signedOut || unreachable);
  $("problem").textContent = signedOut ? t.signedOut : unreachable ? t.unreachable : "";
}

// Whether an answer came from the studio; the page says so while none does.
function reached(answer) {
  unreachable = Boolean(answer.unreachable);
  showProblem();
  return !unreachable;
}

whenSignedOut(() => {
  signedOut = true;
  showProblem();
});

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// --- The state from the server ------------------------------------------------------------------
function takeFull(json) {
  state.teams = json.teams;
  state.slots = json.slots;
  state.pairs = new Map();
  for (const [a, b] of json.pairs) {
    state.pairs.set(a, b);
    state.pairs.set(b, a);
  }
  takeMarks(json);
  showOffer(json.offer);
}

function takeMarks(json) {
  state.version = json.version;
  const wasUnsaved = state.unsaved.has(state.open);
  state.unsaved = new Set(json.unsaved);
  state.clashes = new Set(json.clashes);
  if (json.findings) state.findings = json.findings;
  $("undo").disabled = !json.undo;
  $("redo").disabled = !json.redo;
  if (state.open && wasUnsaved !== state.unsaved.has(state.open)) takeBase();
  showStatus();
}

// A change's answer: the teams it changed, and the marks.
function takeDelta(json) {
  for (const team of json.teams) state.teams[team.team - 1] = team;
  takeMarks(json);
  for (const team of json.teams) drawThumbnail(team.team);
  markAll();
  redrawViews();
}

function drawAll() {
  for (const team of state.teams) drawThumbnail(team.team);
  markAll();
  redrawViews();
}

function redrawViews() {
  if (state.view === "team") showTeam(false);
  if (state.view === "match") {
    showMatch();
    askMatch(); // the distances of the kits as they are now
  }
}

// Takes the server's state again: all of it, or only what is newer than the page's.
async function catchUp(whole) {
  const answer = await api.state(whole ? undefined : state.version, state.vision);
  if (!reached(answer) || !answer.ok) return answer;
  showNews(answer.json.disk);
  if (answer.json.teams) {
    takeFull(answer.json);
    drawAll();
  }
  return answer;
}

// The open team's words as the file holds them: its working words while it has no unsaved
// change, else the server's.
async function takeBase() {
  const team = state.open;
  if (!state.unsaved.has(team)) {
    showBaseButton();
    return;
  }
  const answer = await api.base(team);
  if (answer.ok && state.open === team) {
    state.base = answer.json.words;
    showBaseButton();
  }
}

// --- The overview ------------------------------------------------------------------------------
function buildOverview() {
  const grid = $("teams");
  grid.textContent = "";
  // Built apart and put in at once: one layout for all the cards.
  const cards = document.createDocumentFragment();
  for (const team of state.teams) {
    const card = document.createElement("li");
    card.className = "card";
    card.id = `card-${team.team}`;
    const pick = document.createElement("input");
    pick.type = "checkbox";
    pick.className = "pick";
    pick.id = `pick-${team.team}`;
    pick.setAttribute("aria-label", t.selectTeam(heading(team.team)));
    pick.addEventListener("click", (event) => pickCard(team.team, event, true));
    const open = document.createElement("button");
    open.type = "button";
    open.className = "team";
    open.id = `team-${team.team}`;
    open.dataset.team = team.team;
    const canvas = document.createElement("canvas");
    const label = document.createElement("span");
    label.className = "label";
    label.textContent = heading(team.team);
    open.append(canvas, label);
    open.addEventListener("click", (event) => {
      if (event.ctrlKey || event.metaKey || event.shiftKey) pickCard(team.team, event, false);
      else openTeam(team.team);
    });
    const marks = document.createElement("span");
    marks.className = "marks";
    card.append(pick, open, marks);
    cards.append(card);
    drawTeam(canvas, state.template, team.words, 1, state.vision);
  }
  grid.append(cards);
  markAll();
}

// The lists of teams and slots of the views not shown at first, filled once the overview is on
// screen.
function fillLists() {
  for (const id of ["copy-from", "bulk-from", "home", "away"]) {
    $(id).textContent = "";
    for (const team of state.teams) $(id).append(new Option(heading(team.team), team.team));
  }
  $("bulk-slot").textContent = "";
  state.slots.forEach((name, slot) => $("bulk-slot").append(new Option(t.slotNames[name], slot)));
  $("bulk-slot").value = slotIndex(OPEN_SLOT);
}

function drawThumbnail(number) {
  const card = $(`team-${number}`);
  if (card)
    drawTeam(
      card.querySelector("canvas"),
      state.template,
      state.teams[number - 1].words,
      1,
      state.vision,
    );
}

// The marks of every card, and of the team view: each mark its own element, apart from the next.
function markAll() {
  for (const team of state.teams) {
    const card = $(`card-${team.team}`);
    if (!card) continue;
    const unsaved = state.unsaved.has(team.team),
      clash = state.clashes.has(team.team);
    card.classList.toggle("unsaved", unsaved);
    card.classList.toggle("clash", clash);
    const marks = card.querySelector(".marks");
    marks.textContent = "";
    if (unsaved) marks.append(mark("span", "unsaved-mark", "● " + t.unsaved));
    if (unsaved && clash) marks.append(" ");
    if (clash) {
      const link = mark("button", "clash-mark", "⚠ " + t.clash);
      link.type = "button";
      link.addEventListener("click", () => followClash(team.team));
      marks.append(link);
    }
  }
  if (state.open) {
    $("team-unsaved").hidden = !state.unsaved.has(state.open);
    $("team-unsaved").textContent = "● " + t.unsaved;
  }
}

function mark(tag, className, text) {
  const element = document.createElement(tag);
  element.className = className;
  element.textContent = text;
  return element;
}

// The findings of the clash rule that name `team`.
function findingsOf(team) {
  return (state.findings || []).filter((f) => f.team === team || f.other === team);
}

// A clash mark leads to the match of the two kits that clash, or to the team's own clashes.
function followClash(team) {
  const pair = findingsOf(team).find((f) => f.kind === "shirts_of_two_kits");
  if (pair) openMatch(team, pair.team === team ? pair.other : pair.team, "overview");
  else openTeam(team);
}

// The search asks the server, which takes names as the tool does and more: accents, case and
// spacing set aside, numbers and ranges. Only the answer to the latest text is shown.
let searchCount = 0;
async function filter() {
  const text = $("filter").value;
  const asked = ++searchCount;
  if (!text.trim()) {
    showFound(
      state.teams.map((team) => team.team),
      null,
    );
    return;
  }
  const answer = await api.find(text);
  if (asked !== searchCount || !reached(answer) || !answer.ok) return;
  showFound(answer.json.teams, answer.json.nearest);
}

function showFound(teams, nearest) {
  const shown = new Set(teams);
  for (const team of state.teams) $(`card-${team.team}`).hidden = !shown.has(team.team);
  const note = $("find-note");
  if (teams.length) note.textContent = $("filter").value.trim() ? t.findCount(teams.length) : "";
  else if (nearest && nearest.length)
    note.textContent = t.findNearest(nearest.map((n) => t.teamHeading(n.team, n.name)).join(t.or));
  else note.textContent = t.findNothing;
}

function shownTeams() {
  return state.teams.map((team) => team.team).filter((n) => !$(`card-${n}`).hidden);
}

// --- Many teams at once -------------------------------------------------------------------------
// A click on a card's box, or Ctrl+click on the card, turns one team; Shift+click takes every
// shown team from the last one turned.
function pickCard(team, event, fromBox) {
  if (!fromBox) event.preventDefault();
  const turnOn = fromBox ? $(`pick-${team}`).checked : !state.selected.has(team);
  if (event.shiftKey && state.lastPicked) {
    const shown = shownTeams();
    const [a, b] = [shown.indexOf(state.lastPicked), shown.indexOf(team)].sort((x, y) => x - y);
    if (a >= 0) for (const n of shown.slice(a, b + 1)) state.selected.add(n);
    else state.selected.add(team);
  } else if (turnOn) state.selected.add(team);
  else state.selected.delete(team);
  state.lastPicked = team;
  showSelection();
}

function showSelection() {
  for (const team of state.teams) {
    const on = state.selected.has(team.team);
    $(`pick-${team.team}`).checked = on;
    $(`card-${team.team}`).classList.toggle("selected", on);
  }
  const n = state.selected.size;
  $("selected-count").textContent = n ? t.selectedCount(n) : "";
  $("select-none").disabled = n === 0;
  $("bulk").hidden = n === 0;
  $("bulk-title").textContent = t.bulkTitle(n);
}

// A slot's colour onto every selected team, as one edit and so one step of the history; each
// team's bit 15 stays as it is.
async function bulkSet() {
  const typed = $("bulk-hex").value;
  const levels = parseHex(typed);
  $("bulk-hex").setAttribute("aria-invalid", levels ? "false" : "true");
  if (!levels) {
    $("bulk-hex-note").textContent = t.hexInvalid(typed);
    return;
  }
  const slot = Number($("bulk-slot").value);
  const teams = [...state.selected].sort((a, b) => a - b);
  const edits = teams.map((team) => ({
    team,
    slot: state.slots[slot],
    ...joinComponents(levels, splitWord(state.teams[team - 1].words[slot]).bit15),
  }));
  const answer = await change(() => api.edit(edits));
  if (answer.ok) say(t.bulkSetDone(slotName(slot), hexOfLevels(levels), teams.length));
}

async function bulkCopy() {
  const from = Number($("bulk-from").value);
  const part = $("bulk-part").value;
  const words = state.teams[from - 1].words;
  const teams = [...state.selected].sort((a, b) => a - b);
  const edits = [];
  for (const team of teams)
    for (const name of state.template.parts[part]) {
      const slot = slotIndex(name);
      edits.push({ team, slot: name, ...splitComponents(words[slot]) });
    }
  const answer = await change(() => api.edit(edits));
  if (answer.ok) say(t.bulkCopyDone(t.parts[part], heading(from), teams.length));
}

// A word's components as the server takes them.
function splitComponents(word) {
  const c = splitWord(word);
  return joinComponents(c, c.bit15);
}

function showBulkHex(source) {
  const typed = source === "picker" ? $("bulk-picker").value : $("bulk-hex").value;
  const levels = parseHex(typed);
  $("bulk-hex").setAttribute("aria-invalid", levels || !typed ? "false" : "true");
  if (source === "picker") $("bulk-hex").value = typedHex(typed);
  if (!levels) {
    $("bulk-hex-note").textContent = typed && source !== "picker" ? t.hexInvalid(typed) : "";
    return;
  }
  const nearest = hexOfLevels(levels);
  $("bulk-hex-note").textContent =
    nearest === typedHex(typed) ? "" : t.hexNearest(typedHex(typed), nearest, limits.level + 1);
}

function wireSelection() {
  $("select-shown").addEventListener("click", () => {
    state.selected = new Set(shownTeams());
    showSelection();
  });
  $("select-none").addEventListener("click", () => {
    state.selected.clear();
    showSelection();
  });
  $("bulk-set").addEventListener("click", bulkSet);
  $("bulk-copy").addEventListener("click", bulkCopy);
  $("bulk-hex").addEventListener("input", () => showBulkHex("text"));
  $("bulk-picker").addEventListener("input", () => showBulkHex("picker"));
}

// --- Views -------------------------------------------------------------------------------------
function showView(view) {
  state.view = view;
  $("overview").hidden = view !== "overview";
  $("team-view").hidden = view !== "team";
  $("match-view").hidden = view !== "match";
}

function openTeam(number) {
  if (state.open !== number) state.compare = null;
  state.open = number;
  state.slot = slotIndex(OPEN_SLOT);
  state.hexTyped = null;
  state.base = null;
  showView("team");
  showTeam(true);
  takeBase();
  $("red").focus();
}

function closeTeam() {
  const number = state.open;
  state.open = 0;
  state.compare = null;
  showView("overview");
  if (number) $(`team-${number}`).focus();
}

function currentWords() {
  return state.teams[state.open - 1].words;
}

function showTeam(fresh) {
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
  markAll();
  showSlot();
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

function endCompare() {
  if (!state.compare) return;
  state.compare = null;
  if (state.open) drawPlayer();
}

function outline(slot) {
  drawOutline($("player-outline"), state.template, slot, PLAYER_SCALE);
}

function selectSlot(slot, fromList) {
  if (slot !== state.slot) {
    state.hexTyped = null;
    $("hex-note").textContent = "";
    $("number-note").textContent = "";
  }
  state.slot = slot;
  endGesture();
  endCompare();
  showTeam(false);
  // On a narrow screen the sliders come after the list: bring them into view.
  if (fromList && window.matchMedia("(max-width: 899px)").matches)
    $("slot-editor").scrollIntoView({ block: "nearest" });
}

// The team's clashes, each with what it is and, for two kits, a way to the match view.
function showClashes() {
  const list = $("clashes");
  list.textContent = "";
  const team = state.open;
  const found = findingsOf(team);
  for (const f of found) {
    const item = document.createElement("li");
    if (f.kind === "shirts_of_two_kits") {
      const other = f.team === team ? f.other : f.team;
      const link = mark("button", "link", t.findingShirts(Math.round(f.distance), heading(other)));
      link.type = "button";
      link.addEventListener("click", () => openMatch(team, other, "team"));
      item.append(link);
    } else if (f.kind === "shirt_and_pants") {
      item.textContent = t.findingShirtAndPants(Math.round(f.distance));
    } else if (f.kind === "bit15") {
      item.textContent = t.findingBit15(t.slotNames[f.slot]);
    }
    list.append(item);
  }
  if (!found.length)
    list.append(mark("li", "", state.clashes.has(team) ? t.clashesUnknown : t.noClashes));
}

// --- The slot editor ---------------------------------------------------------------------------
// The selected slot in the sliders, number fields, bit 15, hex field and picker; the control in
// use keeps what the user is doing with it, unless `all`. A hex being fixed stays as typed.
function showSlot(all = false) {
  $("slot-title").textContent = slotName(state.slot);
  const word = currentWords()[state.slot];
  const c = splitWord(word);
  const idle = (id) => all || document.activeElement !== $(id);
  for (const component of COMPONENTS) {
    // A slider shows the colour held unless a pointer is dragging it; a focused one shows it too.
    if (all || held !== component) $(component).value = c[component];
    if (idle(`${component}-number`)) $(`${component}-number`).value = c[component];
  }
  $("bit15").checked = c.bit15;
  if (state.hexTyped === null && idle("hex")) $("hex").value = previewHex(word);
  if (idle("picker")) $("picker").value = previewHex(word).toLowerCase();
  showTracks(c);
  showSwatches();
  showBaseButton();
}

// Each slider's track shows the colour each of its values would give, the other two kept.
function showTracks(levels) {
  const n = limits.level + 1;
  for (const component of COMPONENTS) {
    const stops = [];
    for (let v = 0; v < n; ++v) {
      const colour = hexOfLevels({ ...levels, [component]: v });
      // Each value's band is centred where the thumb stands for it.
      const from = v === 0 ? 0 : ((v - 0.5) / limits.level) * 100;
      const to = v === limits.level ? 100 : ((v + 0.5) / limits.level) * 100;
      stops.push(`${colour} ${from.toFixed(2)}% ${to.toFixed(2)}%`);
    }
    $(component).style.setProperty("--track", `linear-gradient(to right, ${stops.join(", ")})`);
  }
}

function showSwatches() {
  const own = [...new Set(currentWords().map(previewHex))];
  fillSwatches($("own-swatches"), own);
  fillSwatches($("recent-swatches"), recentColours());
}

function fillSwatches(box, colours) {
  box.textContent = "";
  for (const hex of colours) {
    const button = document.createElement("button");
    button.type = "button";
    button.className = "swatch-button";
    button.style.background = hex;
    button.title = hex;
    button.setAttribute("aria-label", t.swatch(hex));
    button.addEventListener("click", () => setLevels(parseHex(hex), "swatch"));
    box.append(button);
  }
}

// "Back to the file's colour": a team with no unsaved change holds the file's colours.
function showBaseButton() {
  const button = $("to-file");
  const base = state.unsaved.has(state.open) ? state.base : currentWords();
  button.hidden = !base;
  if (!base) return;
  const word = base[state.slot];
  button.textContent = t.toFile(previewHex(word) + (splitWord(word).bit15 ? ` · ${t.bit15}` : ""));
  button.disabled = word === currentWords()[state.slot];
}

function recentColours() {
  try {
    const kept = JSON.parse(localStorage.getItem(RECENT_KEY) || "[]");
    return Array.isArray(kept) ? kept.filter((hex) => parseHex(hex)).slice(0, RECENT_MOST) : [];
  } catch {
    return [];
  }
}

function keepRecent(hex) {
  const list = [hex, ...recentColours().filter((h) => h !== hex)].slice(0, RECENT_MOST);
  try {
    localStorage.setItem(RECENT_KEY, JSON.stringify(list));
  } catch {
    // A browser that keeps nothing for this page: the list lasts as long as the page.
  }
}

// A gesture ends: the next change is a step of its own, and its colour joins the last used.
function endGesture() {
  gesture++;
  if (usedColour) {
    keepRecent(usedColour);
    usedColour = "";
    if (state.open) fillSwatches($("recent-swatches"), recentColours());
  }
}

// The levels of the sliders, or of the number fields, and bit 15 as its switch says.
// The selected slot's levels as the page holds them, with `component` (when given) at `value`. A
// step of one control changes its own component only: the others come from the colour held, not
// from their controls, which may still show what they showed before a change came in.
function levelsWith(component, value) {
  const { red, green, blue } = splitWord(currentWords()[state.slot]);
  const levels = { red, green, blue };
  if (component) levels[component] = value;
  return levels;
}

// A number field's value within 0..31, whole; the field shows what was taken and the note says
// why when it differs from what was typed. Null while the field is empty or half typed.
function takeNumber(component) {
  const field = $(`${component}-number`);
  const typed = field.value;
  if (typed === "") return null;
  const value = Number(typed);
  const whole = Math.round(value);
  const taken = Math.max(0, Math.min(limits.level, whole));
  let note = "";
  if (whole > limits.level) note = t.numberOver(typed, limits.level);
  else if (whole < 0) note = t.numberUnder(typed, 0);
  else if (whole !== value) note = t.numberNotWhole(typed, taken);
  $("number-note").textContent = note;
  if (String(taken) !== typed) field.value = taken;
  return taken;
}

// Sets the selected slot to `levels` (0..31 each), bit 15 as the switch has it.
function setLevels(levels, source) {
  setColour(joinComponents(levels, $("bit15").checked), source);
  if (source === "swatch") endGesture();
}

// --- Changes -----------------------------------------------------------------------------------
// Edits go to the server one request at a time, in order; the newest edit of a gesture on one
// colour replaces one of the same still waiting, so that a fast drag neither floods the server nor
// arrives out of order. An edit that cannot reach the server is sent again, later and later, until
// it arrives; one the server refuses is drawn back as the server holds it.
const queue = []; // [{edit, coalesce}] not yet answered, the first one perhaps under way
let sending = false;

function setColour(components, source) {
  const team = state.open,
    slot = state.slot;
  const words = state.teams[team - 1].words;
  const word = encodeWord(components);
  if (words[slot] === word) return;
  if (!state.compare || state.compare.team !== team || state.compare.slot !== slot)
    state.compare = { team, slot, words: words.slice() };
  words[slot] = word;
  state.message = "";
  usedColour = previewHex(word);
  // Drawn at once: the picture follows the slider while it moves.
  showTeam(false);
  drawThumbnail(team);
  if (source !== "hex") {
    state.hexTyped = null;
    $("hex").value = previewHex(word);
  }
  const item = {
    edit: { team, slot: state.slots[slot], ...components },
    coalesce: `${PAGE_KEY}-${gesture}`,
  };
  const last = queue[queue.length - 1];
  if (
    last &&
    last.coalesce === item.coalesce &&
    last.edit.team === team &&
    last.edit.slot === item.edit.slot
  )
    queue[queue.length - 1] = item;
  else queue.push(item);
  send();
}

async function send() {
  if (sending) return;
  sending = true;
  let wait = RETRY_FIRST_MS,
    refused = false;
  while (queue.length && !signedOut) {
    const item = queue[0];
    const answer = await api.edit([item.edit], item.coalesce);
    if (!reached(answer)) {
      await sleep(wait);
      wait = Math.min(2 * wait, RETRY_MOST_MS);
      continue;
    }
    wait = RETRY_FIRST_MS;
    if (queue[0] === item) queue.shift(); // else a newer edit took its place: that one goes next
    if (!answer.ok) {
      refused = true;
      if (!signedOut) say(`${refusal(answer.json)} ${t.drawnBack}`);
    } else if (!queue.length && !refused) {
      takeDelta(answer.json);
    }
  }
  sending = false;
  if (refused && !signedOut) {
    await catchUp(true);
    if (state.open) showSlot(true); // the field in use too: it holds the refused value
  }
}

// A change other than an edit is sent once: were it sent again, an undo whose answer was lost
// would undo twice. What the page shows then comes from the next poll.
async function change(call) {
  await flush();
  endGesture();
  const answer = await call();
  if (!reached(answer)) say(t.notReached);
  else if (!answer.ok && !signedOut) say(refusal(answer.json));
  else if (answer.ok) {
    state.message = "";
    takeDelta(answer.json);
  }
  return answer;
}

async function flush() {
  while ((sending || queue.length) && !signedOut) await sleep(5);
}

function wireEditor() {
  for (const end of ["pointerup", "pointercancel"])
    document.addEventListener(end, () => (held = null));
  for (const component of COMPONENTS) {
    $(component).max = limits.level;
    $(`${component}-number`).max = limits.level;
    $(component).addEventListener("input", () =>
      setLevels(levelsWith(component, Number($(component).value)), "range"),
    );
    $(component).addEventListener("pointerdown", () => (held = component));
    $(component).addEventListener("change", endGesture);
    $(`${component}-number`).addEventListener("input", () => {
      const taken = takeNumber(component);
      if (taken === null) return;
      setLevels(levelsWith(component, taken), "number");
    });
    $(`${component}-number`).addEventListener("change", endGesture);
  }
  $("bit15").addEventListener("change", () => {
    setLevels(levelsWith(), "bit15");
    endGesture();
  });
  $("hex").addEventListener("input", () => takeHex($("hex").value, "hex"));
  $("hex").addEventListener("change", () => {
    endGesture();
    // A field left empty shows the colour again; one left invalid keeps what was typed.
    if (!$("hex").value.trim()) state.hexTyped = null;
    if (state.hexTyped === null) {
      $("hex").value = previewHex(currentWords()[state.slot]);
      $("hex").setAttribute("aria-invalid", "false");
    }
  });
  $("picker").addEventListener("input", () => takeHex($("picker").value, "picker"));
  $("picker").addEventListener("change", endGesture);
  $("copy-colour").addEventListener("click", copyColour);
  $("paste-colour").addEventListener("click", pasteColour);
  $("to-file").addEventListener("click", () => {
    const word = state.base[state.slot];
    setColour(splitComponents(word), "file");
    endGesture();
  });
  // Leaving the slot's controls ends the comparison of before and now.
  $("slot-editor").addEventListener("focusout", (event) => {
    if (!$("slot-editor").contains(event.relatedTarget)) endCompare();
  });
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

// A hex typed or picked: the game's nearest colour is set and, where it differs, shown beside
// what was typed; an invalid one stays in its field with its message until it is fixed.
function takeHex(typed, source) {
  const levels = parseHex(typed);
  $("hex").setAttribute("aria-invalid", levels ? "false" : "true");
  if (!levels) {
    state.hexTyped = typed;
    $("hex-note").textContent = t.hexInvalid(typed);
    return;
  }
  state.hexTyped = null;
  const nearest = hexOfLevels(levels);
  $("hex-note").textContent =
    nearest === typedHex(typed) ? "" : t.hexNearest(typedHex(typed), nearest, limits.level + 1);
  setLevels(levels, source === "picker" ? "picker" : "hex");
  if (source === "picker") $("hex").value = nearest;
}

// A colour travels as its hex text, so that it pastes into and from any other program.
async function copyColour() {
  const hex = previewHex(currentWords()[state.slot]);
  try {
    await navigator.clipboard.writeText(hex);
  } catch {
    const field = $("hex");
    field.value = hex;
    field.select();
    document.execCommand("copy");
  }
  say(t.copied(hex));
}

async function pasteColour() {
  let text;
  try {
    text = await navigator.clipboard.readText();
  } catch {
    text = "";
  }
  pasteText(text);
}

// Text pasted on the page, or read from the clipboard: a colour for the open slot, or a pack.
function pasteText(text) {
  const levels = parseHex(text);
  if (levels && state.view === "team") {
    setLevels(levels, "swatch");
    $("hex-note").textContent = "";
    return true;
  }
  if (text.trim().startsWith("{")) {
    previewPack(text, t.pasted);
    return true;
  }
  if (state.view === "team") say(t.pasteNothing);
  return false;
}

// --- Undo, redo, save, reload -------------------------------------------------------------------
// Undo and redo say what they took back; one on a team other than the one shown shows that team.
async function undoRedo(call, said) {
  const before = new Map(state.teams.map((team) => [team.team, team.words.slice()]));
  const answer = await change(call);
  if (!answer.ok) return;
  const changes = [];
  for (const team of answer.json.teams)
    team.words.forEach((word, slot) => {
      const old = before.get(team.team)[slot];
      if (old !== word) changes.push({ team: team.team, slot, from: old, to: word });
    });
  if (!changes.length) {
    say(t.nothingTo);
    return;
  }
  const teams = [...new Set(changes.map((c) => c.team))];
  if (teams.length === 1 && state.view === "team" && teams[0] !== state.open) {
    openTeam(teams[0]);
    selectSlot(changes[0].slot, false);
  } else if (teams.length === 1 && state.view === "team" && changes.length === 1) {
    selectSlot(changes[0].slot, false);
  }
  const c = changes[0];
  say(
    said(
      changes.length === 1
        ? t.oneChange(slotName(c.slot), heading(c.team), previewHex(c.from), previewHex(c.to))
        : t.manyChanges(
            changes.length,
            teams.length <= 3 ? teams.map(heading).join(", ") : t.manyTeams(teams.length),
          ),
    ),
  );
}

const undo = () => undoRedo(api.undo, t.undid);
const redo = () => undoRedo(api.redo, t.redid);

// Teams named once each, in the order of the changes: "30 Uruguay 1, 31 EuroA 1".
function teamsOf(changes) {
  const named = new Map();
  for (const c of changes) named.set(c.team, t.teamHeading(c.team, c.name));
  return [...named.values()].join(", ");
}

async function save(overwrite, keep) {
  await flush();
  endGesture();
  say(t.saving);
  const answer = await api.save(overwrite, keep);
  if (!reached(answer)) {
    say(t.notReached);
    return;
  }
  if (answer.status === 409) {
    showConflict(answer.json);
    say(answer.json.replaced ? t.replaced(state.file) : t.conflictStatus);
    return;
  }
  if (!answer.ok) {
    say(signedOut ? "" : refusal(answer.json));
    return;
  }
  $("conflict").hidden = true;
  state.savedAt = clock();
  state.message = "";
  takeDelta(answer.json);
  showNews(answer.json.disk);
  const brought = answer.json.brought_in || [];
  if (brought.length) say(t.savedBrought(state.savedAt, brought.length, teamsOf(brought)));
  // An interrupted save of another program, put right before this one.
  if (answer.json.note) showNote(t.recoveryNote);
  if (state.open) takeBase();
}

function showNote(text) {
  $("note").hidden = false;
  $("note").textContent = text;
}

// The words another program saved where this page changed them too, each with both colours:
// the user keeps either, one by one or all at once. A file swapped in under the name is only
// to be taken on.
function showConflict(json) {
  const list = $("conflict-words");
  list.textContent = "";
  $("conflict-title").textContent = json.replaced ? t.replacedTitle : t.conflictTitle;
  $("conflict-text").textContent = json.replaced ? t.replaced(state.file) : t.conflict;
  json.conflicts.forEach((c, i) => {
    const item = document.createElement("li");
    item.dataset.team = c.team;
    item.dataset.slot = c.slot;
    const what = document.createElement("span");
    what.textContent = `${t.teamHeading(c.team, c.name)} · ${t.slotNames[c.slot]}:`;
    item.append(what);
    for (const [side, word, label] of [
      ["file", c.file, t.keepFileChoice],
      ["studio", c.studio, t.keepMineChoice],
    ]) {
      const choice = document.createElement("label");
      const radio = document.createElement("input");
      radio.type = "radio";
      radio.name = `keep-${i}`;
      radio.value = side;
      const swatch = document.createElement("span");
      swatch.className = "swatch";
      swatch.style.background = previewHex(word);
      const text = document.createElement("span");
      text.textContent = `${label} ${previewHex(word)}`;
      choice.append(radio, swatch, text);
      item.append(choice);
    }
    list.append(item);
  });
  for (const id of ["keep-mine", "keep-file", "save-choices"]) $(id).hidden = json.replaced;
  $("reload").hidden = !json.replaced;
  $("conflict").hidden = false;
  $(json.replaced ? "reload" : "keep-mine").focus();
}

// Every conflicting word's choice, or null while one is not made.
function chosen() {
  const keep = [];
  for (const [i, item] of [...$("conflict-words").children].entries()) {
    const picked = item.querySelector(`input[name="keep-${i}"]:checked`);
    if (!picked) return null;
    keep.push({ team: Number(item.dataset.team), slot: item.dataset.slot, keep: picked.value });
  }
  return keep;
}

function keepAll(side) {
  for (const radio of $("conflict-words").querySelectorAll(`input[value="${side}"]`))
    radio.checked = true;
  save(false, chosen());
}

// What other programs saved since this page's last load or save, as the server last looked.
function showNews(disk) {
  state.news = disk || null;
  if (!disk) {
    $("disk-news").hidden = true;
    return;
  }
  $("disk-news-text").textContent = disk.replaced
    ? t.replaced(state.file)
    : t.diskChanged(state.file, disk.changes.length, teamsOf(disk.changes));
  $("bring-in").textContent = disk.replaced ? t.reload : t.bringIn;
  $("disk-news").hidden = false;
}

// Brings in what other programs saved; the page's own unsaved colours stay.
async function reload() {
  const answer = await change(api.reload);
  if (!answer.ok) return;
  $("conflict").hidden = true;
  showNews(answer.json.disk);
  const brought = answer.json.brought_in || [];
  say(brought.length ? t.broughtIn(brought.length, teamsOf(brought)) : t.broughtInNothing);
  if (state.open) takeBase();
}

function wireKeys() {
  document.addEventListener("keydown", (event) => {
    if ($("import-preview").open) return; // the preview has keys of its own
    const key = event.key.toLowerCase();
    if (!(event.ctrlKey || event.metaKey)) {
      if (key === "escape" && state.view === "team") closeTeam();
      else if (key === "escape" && state.view === "match") closeMatch();
      return;
    }
    if (key === "s") {
      event.preventDefault();
      save(false);
      return;
    }
    // A text field keeps its own undo.
    const typing = ["hex", "filter", "bulk-hex"].includes(
      document.activeElement && document.activeElement.id,
    );
    if (typing) return;
    if (key === "z" && !event.shiftKey) {
      event.preventDefault();
      undo();
    } else if ((key === "z" && event.shiftKey) || key === "y") {
      event.preventDefault();
      redo();
    }
  });
  // Text pasted outside the fields: a colour for the open slot, or a pack's text to import.
  document.addEventListener("paste", (event) => {
    const target = event.target;
    if (
      target &&
      (target.tagName === "TEXTAREA" ||
        (target.tagName === "INPUT" &&
          target.type !== "range" &&
          target.type !== "checkbox" &&
          target.type !== "color"))
    )
      return;
    const text = event.clipboardData ? event.clipboardData.getData("text/plain") : "";
    if (pasteText(text)) event.preventDefault();
  });
}

// --- Packs -------------------------------------------------------------------------------------
// What a pack would change, old → new with both colours, before anything changes; the focus goes
// into the preview, Enter applies it and Esc cancels it.
async function previewPack(text, name) {
  const answer = await api.importPack(text, name, false);
  if (!reached(answer)) {
    say(t.notReached);
    return;
  }
  if (!answer.ok) {
    say(signedOut ? "" : refusal(answer.json));
    return;
  }
  importing = { text, name };
  $("import-name").textContent = t.importName(name);
  const list = $("import-changes");
  list.textContent = "";
  for (const c of answer.json.changes) {
    const item = document.createElement("li");
    const what = document.createElement("span");
    what.textContent = `${t.teamHeading(c.team, c.name)} · ${t.slotNames[c.slot]}:`;
    item.append(what, " ", colourChip(c.from.preview), " → ", colourChip(c.to.preview));
    list.append(item);
  }
  if (!answer.json.changes.length) list.append(mark("li", "", t.importNone));
  $("import-apply").disabled = !answer.json.changes.length;
  const dialog = $("import-preview");
  if (!dialog.open) dialog.showModal();
  $(answer.json.changes.length ? "import-apply" : "import-cancel").focus();
}

function colourChip(hex) {
  const chip = document.createElement("span");
  chip.className = "chip";
  const swatch = document.createElement("span");
  swatch.className = "swatch";
  swatch.style.background = hex;
  chip.append(swatch, hex);
  return chip;
}

async function applyPack() {
  if (!importing || $("import-apply").disabled) return;
  const answer = await change(() => api.importPack(importing.text, importing.name, true));
  if (answer.ok) closePreview();
}

function closePreview() {
  importing = null;
  if ($("import-preview").open) $("import-preview").close();
  $("import").focus();
}

// "Export all" and "Export unsaved changes": the studio's pack, downloaded from the page.
async function exportPack(unsaved) {
  const answer = await api.exportPack(unsaved);
  if (!reached(answer)) return;
  if (!answer.ok) return say(refusal(answer.json));
  const fallback = `${state.file}${unsaved ? ".unsaved" : ""}.json`;
  offerDownload(answer.text, offeredName(answer.disposition, fallback));
}

function wirePacks() {
  $("export-all").addEventListener("click", () => exportPack(false));
  $("export-unsaved").addEventListener("click", () => exportPack(true));
  $("import").addEventListener("click", () => $("import-file").click());
  $("import-file").addEventListener("change", async () => {
    const file = $("import-file").files[0];
    $("import-file").value = "";
    if (file) previewPack(await file.text(), file.name);
  });
  $("import-apply").addEventListener("click", applyPack);
  $("import-cancel").addEventListener("click", closePreview);
  $("import-preview").addEventListener("cancel", (event) => {
    event.preventDefault();
    closePreview();
  });
  $("import-preview").addEventListener("keydown", (event) => {
    if (event.key === "Enter" && document.activeElement !== $("import-cancel")) {
      event.preventDefault();
      applyPack();
    }
  });
  document.addEventListener("dragover", (event) => {
    event.preventDefault();
    document.body.classList.add("dropping");
  });
  document.addEventListener("dragleave", () => document.body.classList.remove("dropping"));
  document.addEventListener("drop", async (event) => {
    event.preventDefault();
    document.body.classList.remove("dropping");
    const file = event.dataTransfer.files[0];
    if (file) previewPack(await file.text(), file.name);
  });
}

// --- The match view ----------------------------------------------------------------------------
// Two teams on the pitch in the kits they would wear: the home team in its own, the away team in
// the one of its kits whose shirt is farther from the home shirt, as the server's clash rule
// measures them (in the vision chosen).
function openMatch(home, away, from) {
  state.match = { home, away, from, answer: null };
  $("home").value = home;
  $("away").value = away;
  showView("match");
  showMatch();
  askMatch();
  $("home").focus();
}

function closeMatch() {
  if (state.match.from === "team" && state.open) {
    showView("team");
    showTeam(false);
  } else {
    state.open = 0;
    showView("overview");
  }
}

let matchCount = 0;
async function askMatch() {
  const { home, away } = state.match;
  const asked = ++matchCount;
  const answer = await api.match(home, away, state.vision);
  if (asked !== matchCount || !reached(answer)) return;
  if (!answer.ok) {
    state.match.answer = null;
    $("match-verdict").textContent = refusal(answer.json);
    return;
  }
  state.match.answer = answer.json;
  showMatch();
}

function showMatch() {
  const { home, away, answer } = state.match;
  const wearing = answer ? answer.choice : away;
  drawTeam($("home-player"), state.template, state.teams[home - 1].words, 4, state.vision);
  drawTeam($("away-player"), state.template, state.teams[wearing - 1].words, 4, state.vision);
  $("home-caption").textContent = t.homeCaption(heading(home));
  $("away-caption").textContent = t.awayCaption(heading(wearing));
  $("home-player").setAttribute("aria-label", t.player(heading(home)));
  $("away-player").setAttribute("aria-label", t.player(heading(wearing)));
  const list = $("match-kits");
  list.textContent = "";
  if (!answer) return;
  for (const kit of answer.kits)
    list.append(
      mark(
        "li",
        kit.clash ? "clash-line" : "",
        t.matchKit(heading(kit.team), Math.round(kit.distance), kit.clash),
      ),
    );
  const chosen = answer.kits.find((kit) => kit.team === answer.choice);
  $("match-verdict").textContent =
    chosen && chosen.clash
      ? t.matchBothClash(heading(answer.choice))
      : t.matchChoice(heading(answer.choice));
  $("match-rule").textContent = t.matchThreshold(
    answer.threshold,
    t.visions[answer.vision || "normal"],
  );
}

function wireMatch() {
  $("match-back").addEventListener("click", closeMatch);
  for (const side of ["home", "away"])
    $(side).addEventListener("change", () => {
      state.match[side] = Number($(side).value);
      state.match.answer = null;
      showMatch();
      askMatch();
    });
}

// The whole page as a player with red-green colour blindness sees it, and the clash marks as the
// server measures them in that vision.
async function setVision(vision) {
  state.vision = vision;
  state.findings = null;
  await catchUp(true);
  if (state.view === "match") askMatch();
}

// --- The last run's unsaved changes ------------------------------------------------------------
// A studio on this file that was killed left them; the server offers them until one page takes them.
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

// --- Other tabs --------------------------------------------------------------------------------
// The server's table is the truth: another tab's changes arrive here within a second. While the
// studio cannot be reached the page asks less and less often; signed out, it stops asking.
let pollWait = POLL_MS;

async function poll() {
  if (signedOut) return;
  if (!sending && !queue.length) {
    const answer = await catchUp(false);
    pollWait = answer.unreachable ? Math.min(2 * pollWait, RETRY_MOST_MS) : POLL_MS;
  }
  if (!signedOut) setTimeout(poll, pollWait);
}

// The header stays pinned; what sticks below it sits just under it, whatever its height.
function followBarHeight() {
  const bar = $("bar");
  const put = () =>
    document.documentElement.style.setProperty("--bar-height", `${bar.offsetHeight}px`);
  new ResizeObserver(put).observe(bar);
  put();
}

const frame = () => new Promise((done) => requestAnimationFrame(done));

// --- Start -------------------------------------------------------------------------------------
async function start() {
  putTexts();
  showStatus();
  followBarHeight();
  let template,
    full,
    wait = RETRY_FIRST_MS;
  for (;;) {
    [template, full] = await Promise.all([api.template(), api.state()]);
    if (reached(template.unreachable ? template : full)) break;
    await sleep(wait);
    wait = Math.min(2 * wait, RETRY_MOST_MS);
  }
  if (!template.ok || !full.ok) {
    if (!signedOut) say(refusal(template.ok ? full.json : template.json));
    return;
  }
  state.template = template.json;
  setLimits(template.json.limits);
  const notice = template.json.notice ? ` (${refusal(template.json.notice)})` : "";
  if (!template.json.available) showNote(`${t.noTemplate}${notice}`);
  else if (template.json.note) showNote(`${t.templateWarning}${notice}`);
  takeFull(full.json);
  state.file = full.json.file.split(/[\\/]/).pop();
  $("file").textContent = full.json.file;
  showNews(full.json.disk);
  buildOverview();
  showFound(
    state.teams.map((team) => team.team),
    null,
  );
  wireEditor();
  wireSelection();
  wireKeys();
  wirePacks();
  wireMatch();
  $("filter").addEventListener("input", filter);
  $("vision").addEventListener("change", () => setVision($("vision").value));
  $("undo").addEventListener("click", undo);
  $("redo").addEventListener("click", redo);
  $("save").addEventListener("click", () => save(false));
  $("keep-mine").addEventListener("click", () => save(true));
  $("keep-file").addEventListener("click", () => keepAll("file"));
  $("save-choices").addEventListener("click", () => {
    const keep = chosen();
    if (keep) save(false, keep);
    else say(t.chooseAll);
  });
  $("reload").addEventListener("click", reload);
  $("bring-in").addEventListener("click", reload);
  $("bring-back").addEventListener("click", bringBack);
  $("offer-dismiss").addEventListener("click", () => {
    offerDismissed = true;
    $("offer").hidden = true;
  });
  window.addEventListener("beforeunload", (event) => {
    if (state.unsaved.size === 0 && !queue.length && !sending) return;
    event.preventDefault();
    event.returnValue = t.leave;
  });
  // When the overview's 89 players were first on screen, for the benchmark: the frame after the
  // one they were drawn for has been painted.
  await frame();
  await frame();
  document.body.dataset.readyAt = String(performance.now());
  fillLists();
  document.body.dataset.ready = "true";
  setTimeout(poll, POLL_MS);
}

start();
