// The page's state and every update of it: what the server last said (the teams, their marks, the
// ends of the history, what other programs saved), whether the studio is reached and what it has
// not taken yet, what the page shows (the view, the open team and slot, the match, the palette,
// the teams selected) and the gesture under way. Each fact is held here once, and nowhere else.
//
// How a view works with it:
// - It reads `state` and the readers below whenever it renders, and keeps no fact of its own: a
//   view holds no variable that outlives a call (sync.js keeps only the exchange's bookkeeping:
//   what is being sent, which ask is the latest). A form control's value (a field, a box, a list)
//   is the control's own, read there.
// - It asks for a change by calling an update here (openTeam, selectSlot, pickTeam, wear, ...),
//   never by writing a field of `state` itself; what the studio is to do goes through sync.js
//   (change, sendEdits), whose answers come back here.
// - It renders on the news of what changed: `on(name, listener)`, with the names listed below.
//   An update calls nothing but its listeners (no request, no element), and has made all of its
//   change before it tells them, so that their order does not matter.
// - A new fact of the page is a field of `state` with its update here, and a name of news if a
//   view is to follow it; an answer of the studio goes through `reached` before it is taken.
// - A view that opens another asks the state (openTeam, openMatch, openSide, goBack), and the view
//   opened renders itself on "view": no view calls another's functions to be shown, and no two
//   modules import each other (tests/studio/node/import_cycles.js checks every circle).
import { previewHex } from "./colour.js";
import { t } from "./page.js";

export const OPEN_SLOT = "shirt1"; // a team opens on its first shirt colour, as the window starts

export const state = {
  version: 0,
  teams: [], // [{team, name, words: [15]}], index team - 1
  slots: [], // slot names, in slot order
  pairs: new Map(),
  unsaved: new Set(),
  clashes: new Set(),
  // The clash rule's findings in the vision chosen, each with its fix, as `paletas check --json`
  // gives them; null until the studio has said them for this vision.
  findings: null,
  findingsAt: 0, // the version of the table they are of
  threshold: 0, // closer than this is a clash
  canUndo: false,
  canRedo: false,
  news: null, // what other programs saved since this page's last load or save
  // The unsaved changes earlier runs left that the server offers back, newest first: [{file,
  // time, teams}].
  offers: [],
  offerDismissed: false, // the offers are folded away on this page, until shown again
  vision: "normal", // the page is seen in it, and every change's clash marks are measured in it
  template: null,
  file: "", // the file's name, without its folder

  // --- The studio reached -----------------------------------------------------------------------
  unreachable: false, // the last request did not reach the studio
  signedOut: false, // the studio no longer knows this page: nothing more is sent
  knownBefore: false, // the studio has answered this page: a refusal since is of a new run
  // The edits the studio has not taken yet, by team and slot ("6/shirt1"), the latest of each:
  // the page's to keep, and to offer as a pack, while the studio cannot take them.
  untaken: new Map(),
  // By team, its words as the studio last gave them, kept from the first change of this page the
  // studio has not taken: while the studio counts the team saved, they are the file's.
  confirmed: new Map(),

  // --- What the page shows ----------------------------------------------------------------------
  view: "overview",
  backTo: "overview", // where the match, the clash list or the palette goes back to
  open: 0, // the team shown, 0 for none
  slot: 0,
  base: null, // the open team's words as the file holds them
  savedAt: "", // the time of this page's last save, as shown
  saves: 0, // how many saves this page has made: a new one is news even within the same minute
  message: "", // what the last action did, shown until the next change
  // {team, slot, words}: the team before the change of its slot (or the slot's garment) began, for
  // the halves of before and now while the change is being made.
  compare: null,
  selected: new Set(), // the teams selected in the overview
  lastPicked: 0, // the card a Shift+click selects from
  // The match view's sides, each a team's kit (the away side's, with `mixed`, its shirt with the
  // pants and socks of its other kit), and the studio's answer for them (null until it comes, or
  // when refused).
  match: { home: 0, away: 0, mixed: false, answer: null },
  // The group of the fixtures view, its sides by their first kits, and the studio's answer of its
  // fixtures in the vision chosen (null until it comes).
  group: [],
  fixtures: null,
  palette: null, // the studio's last answer for the palette: {version, colours, near, groups}
  chosen: "", // the palette's colour chosen ("0x109A"), "" for none
  // The palette's last replace, {from, to, fromLeft} (whether any slot kept `from`): undone, or
  // redone, the choice follows its colour.
  replaced: null,
  importing: null, // {text, name} of the pack previewed
  // The colours of a palette file dropped on the page, each the game's nearest ("#F0D020"), to
  // choose beside the colour controls: {name, colours}, or null.
  paletteFile: null,
  packFault: "", // the status's words of the last pack refused
  // What the dialog of the words both sides changed is for: {title, text, mine, keepMine,
  // keepFile, choose, decide(overwrite, keep)}, or null while it is closed.
  asking: null,

  // --- The gesture under way --------------------------------------------------------------------
  held: null, // the slider a pressed pointer is dragging, if any
  byPointer: false, // the last step of a slider came from a pointer: its release settles it
  // A hex the user is still typing or fixing, kept as typed (typed, null for none), and whether
  // the hex field shows the slot's colour as the page put it there rather than an entry (own).
  hex: { typed: null, own: true },
};

// --- What changed, for the views -----------------------------------------------------------------
// "status": the message, the unsaved teams or the time of the last save. "marks": the marks and
//   the ends of the history, with whether the open team's colours in the file are to be asked again.
// "teams": the words of the teams numbered. "offer": the earlier runs' unsaved changes offered,
//   or whether they are folded away. "news": what other programs saved. "asking": the dialog of
//   the words both sides changed opened or closed. "findings": the clash rule's findings, each
//   with its fix.
// "reach": whether the studio is reached or knows this page, or how many edits it has not taken.
// "view": the view shown, entered (again); it renders itself. "opened": a team was opened, not
//   gone back to. "left": the team view was left for the overview, with the team's number.
// "slot": the slot selected, with the one before. "selection": the teams selected.
// "match": the match's sides or the studio's answer for them. "palette": the palette's answer or
//   its colour chosen. "fixtures": the studio's answer of the group's fixtures. "vision": the
//   vision the page is seen in was chosen.
// "colours": the colours of a palette file dropped on the page.
// "compare": the halves of before and now end. "used": a colour set by the user settled (the end
//   of a drag, not its stops), with the colour. "step": a change other than the slot editor's
//   was made (undo, a copy, a pack): the slot's change under way is over.
//   "drawn-back": a refused edit was put back as the server holds it, in the control in use too.
const listeners = new Map();

export function on(name, listener) {
  if (!listeners.has(name)) listeners.set(name, []);
  listeners.get(name).push(listener);
}

function tell(name, ...values) {
  for (const listener of listeners.get(name) || []) listener(...values);
}

// --- Reading it ----------------------------------------------------------------------------------
export const slotIndex = (name) => state.slots.indexOf(name);
export const slotName = (slot) => t.slotNames[state.slots[slot]];
export const heading = (team) => t.teamHeading(team, state.teams[team - 1].name);

export function currentWords() {
  return state.teams[state.open - 1].words;
}

// The garment ("shirt", "pants", "socks") that `slot` is one of, or null: the template's answer
// names them and their slots.
export function garmentOf(slot) {
  const name = state.slots[slot];
  const garments = (state.template && state.template.garments) || [];
  return garments.find((garment) => state.template.parts[garment].includes(name)) || null;
}

// The slots of `garment`, in slot order.
export const garmentSlots = (garment) => state.template.parts[garment].map(slotIndex);

// The findings of the clash rule that name `team`.
export function findingsOf(team) {
  return (state.findings || []).filter((f) => f.team === team || f.other_team === team);
}

// The vision a clash is seen in, said after it when every vision is measured at once: " — as
// with protanopia (red-green)"; "" otherwise.
export const seenIn = (finding) =>
  state.vision === "all" && finding.vision ? ` — ${t.visionWords(finding.vision)}` : "";

// Whether a finding is a clash of colours (the others are words with bit 15 set).
export const isClash = (finding) => finding.kind !== "bit15";

// Whether the studio cannot take this page's changes now: it does not answer, or does not know it.
export const isLost = () => state.signedOut || state.unreachable;

// The edits the studio has not taken, as [{team, slot, red, green, blue}] in team and slot order.
export function untakenEdits() {
  return [...state.untaken.values()].sort(
    (a, b) => a.team - b.team || slotIndex(a.slot) - slotIndex(b.slot),
  );
}

// How many colours changed on this page the studio cannot take now: none while it can.
export const pendingCount = () => (isLost() ? state.untaken.size : 0);

// Whether `team` differs from the file as far as this page knows: the studio says so, or a change
// of this page that the studio has not taken yet makes it differ from the file's words.
export function isUnsaved(team) {
  if (state.unsaved.has(team)) return true;
  const before = state.confirmed.get(team);
  return Boolean(before) && state.teams[team - 1].words.some((word, slot) => word !== before[slot]);
}

// The teams that differ from the file, in team order.
export function unsavedTeams() {
  const teams = new Set(state.unsaved);
  for (const team of state.confirmed.keys()) if (isUnsaved(team)) teams.add(team);
  return [...teams].sort((a, b) => a - b);
}

// The open team's words as the file holds them, or null while they are not known: the studio's
// answer for a team it counts unsaved, else the words it last gave.
export function fileWords() {
  if (state.unsaved.has(state.open)) return state.base;
  return state.confirmed.get(state.open) || currentWords();
}

// The teams selected, in team order.
export const selectedTeams = () => [...state.selected].sort((a, b) => a - b);

// Whether the hex field holds the slot's colour as set, and nothing of the user's: then Ctrl+Z is
// the page's undo, the field having no typing of its own to take back.
export const hexSettled = () => state.hex.own && state.hex.typed === null;

// --- The server's answers ------------------------------------------------------------------------
// Whether an answer came from the studio, noted: the page says so while none does, and stops once
// the studio no longer knows it. Every answer of the studio passes here.
export function reached(answer) {
  const was = [state.unreachable, state.signedOut, state.knownBefore];
  state.unreachable = Boolean(answer.unreachable);
  if (answer.signedOut) state.signedOut = true;
  if (!state.unreachable && answer.status !== 403) state.knownBefore = true;
  const now = [state.unreachable, state.signedOut, state.knownBefore];
  if (now.some((value, i) => value !== was[i])) tell("reach");
  return !state.unreachable;
}

// Edits sent to the studio, not taken until it answers them.
export function keepUntaken(edits) {
  for (const edit of edits) state.untaken.set(placeOf(edit), edit);
  if (isLost()) tell("reach");
}

// Edits the studio answered: taken, unless a newer edit of the same place has come since.
export function taken(edits) {
  for (const edit of edits)
    if (state.untaken.get(placeOf(edit)) === edit) state.untaken.delete(placeOf(edit));
  if (isLost()) tell("reach");
}

const placeOf = (edit) => `${edit.team}/${edit.slot}`;

// The whole state: every team, the slots, the pairs of kits, the marks and the last run's changes
// to offer.
export function takeFull(json) {
  state.teams = json.teams;
  state.slots = json.slots;
  state.pairs = new Map();
  for (const [a, b] of json.pairs) {
    state.pairs.set(a, b);
    state.pairs.set(b, a);
  }
  takeMarks(json);
  takeOffers(json.last_runs || (json.last_run ? [json.last_run] : []));
  tell(
    "teams",
    state.teams.map((team) => team.team),
  );
}

// A change's answer: the teams it changed, and the marks.
export function takeDelta(json) {
  for (const team of json.teams) state.teams[team.team - 1] = team;
  takeMarks(json);
  tell(
    "teams",
    json.teams.map((team) => team.team),
  );
}

function takeMarks(json) {
  state.version = json.version;
  // What the studio now says of a team holds once it has taken every change of this page to it.
  const pending = new Set(untakenEdits().map((edit) => edit.team));
  for (const team of [...state.confirmed.keys()])
    if (!pending.has(team)) state.confirmed.delete(team);
  const wasUnsaved = state.unsaved.has(state.open);
  state.unsaved = new Set(json.unsaved);
  state.clashes = new Set(json.clashes);
  state.canUndo = Boolean(json.undo);
  state.canRedo = Boolean(json.redo);
  tell("marks", Boolean(state.open) && wasUnsaved !== state.unsaved.has(state.open));
  tell("status");
}

// The clash rule's findings of a version of the table, in the vision they were asked in.
export function takeFindings(json) {
  if (json.vision !== state.vision) return; // asked before the vision changed
  state.findings = json.problems;
  state.findingsAt = json.version;
  state.threshold = json.threshold;
  tell("findings");
}

// The earlier runs' unsaved changes, as the server offers them, newest first.
export function takeOffers(offers) {
  state.offers = offers;
  tell("offer");
  tell("status");
}

// The offer of pack `file` is gone: brought back or dropped.
export function offerGone(file) {
  takeOffers(state.offers.filter((offer) => offer.file !== file));
}

// The offers folded away ("Not now"), or shown again.
export function foldOffers(folded) {
  state.offerDismissed = folded;
  tell("offer");
}

export function takeTemplate(json) {
  state.template = json;
}

export function takeFile(path) {
  state.file = path.split(/[\\/]/).pop();
}

// What other programs saved, as the server last looked: news of it takes the status from what
// the last action did.
export function takeNews(disk) {
  const news = disk || null;
  if (JSON.stringify(news) !== JSON.stringify(state.news) && news) state.message = "";
  state.news = news;
  tell("news");
  tell("status");
}

// The open team's words as the file holds them.
export function takeBase(words) {
  state.base = words;
}

// A group's fixtures as the studio chose the kits, in the vision they were asked in.
export function takeFixtures(json) {
  if (json.vision !== state.vision) return; // asked before the vision changed
  state.fixtures = json;
  tell("fixtures");
}

// The studio's measure of the match's sides, or null for none (refused).
export function takeMatch(json) {
  state.match.answer = json;
  tell("match");
}

// The palette as the studio counts it. A colour chosen that no slot uses any more is let go, but
// for the last replace's: undone, or redone, the choice follows it to the colour it became; and a
// colour replaced everywhere that comes back (the replace undone) is chosen again.
export function takePalette(json) {
  state.palette = json;
  const used = (word) => json.colours.some((c) => c.word === word);
  const r = state.replaced;
  const other = !r ? "" : r.to === state.chosen ? r.from : r.from === state.chosen ? r.to : "";
  if (state.chosen && !used(state.chosen)) state.chosen = other && used(other) ? other : "";
  else if (r && state.chosen === r.to && !r.fromLeft && used(r.from)) state.chosen = r.from;
  tell("palette");
}

// A refused edit was drawn back: what the page shows is the server's again.
export function drawnBack() {
  tell("drawn-back");
}

// --- What the page says --------------------------------------------------------------------------
export function say(text) {
  state.message = text;
  tell("status");
}

// The next status says what is true rather than what the last action did.
export function forgetMessage() {
  state.message = "";
}

export function noteSaved(time) {
  state.savedAt = time;
  state.saves += 1;
  state.message = "";
  tell("status");
}

// The clash marks are measured again in the new vision: those of the old one are forgotten.
export function chooseVision(vision) {
  state.vision = vision;
  state.findings = null;
  state.findingsAt = 0;
  tell("vision");
}

// --- What the page shows -------------------------------------------------------------------------
// A team opened, on its first shirt colour.
export function openTeam(number) {
  settle();
  state.compare = null;
  state.open = number;
  state.slot = slotIndex(OPEN_SLOT);
  state.base = null;
  state.hex = { typed: null, own: true };
  state.view = "team";
  tell("view");
  tell("opened");
}

// The match of `home` against `away`, each side in that team's kit (with `mixed`, the away side in
// the shirt of `away` and the pants and socks of its other kit); the way back leads where it was
// opened from.
export function openMatch(home, away, mixed = false) {
  state.match = { home, away, mixed, answer: null };
  openSide("match");
}

// The fixtures of a group of sides (each by its first kit), opened from the overview.
export function openFixtures(sides) {
  state.group = sides;
  state.fixtures = null;
  openSide("fixtures");
}

// The list of every clash ("clashes"), the palette ("palette") or a group's fixtures
// ("fixtures"), opened from any view.
export function openSide(view) {
  if (state.view !== view) state.backTo = state.view;
  state.view = view;
  tell("view");
}

// Back from the view shown (Esc, or its back button): the team to all teams, a fixture's match to
// its group, another view to the team it was opened from if that team is still open, else to all
// teams.
export function goBack() {
  if (state.view === "overview") return;
  if (state.view === "team") {
    const left = state.open;
    toOverview();
    if (left) tell("left", left);
  } else if (state.backTo === "team" && state.open) {
    state.view = "team";
    tell("view");
  } else if (state.backTo === "fixtures" && state.view === "match") {
    // A fixture's match goes back to its group, which goes back to all teams.
    state.view = "fixtures";
    state.backTo = "overview";
    tell("view");
  } else {
    toOverview();
  }
}

// All teams, from any view.
export function toOverview() {
  settle();
  state.open = 0;
  state.compare = null;
  state.view = "overview";
  tell("view");
}

// Selects a slot of the open team: a change of the slot under way is over.
export function selectSlot(slot) {
  const was = state.slot;
  if (slot !== was) state.hex = { typed: null, own: true };
  state.slot = slot;
  endGesture();
  endCompare();
  tell("slot", was);
}

// The next or the previous slot of the list.
export function stepSlot(by) {
  const slot = Math.max(0, Math.min(state.slots.length - 1, state.slot + by));
  if (slot !== state.slot) selectSlot(slot);
}

// A team turned on or off in the selection; with `shown` (the teams shown, in order), every team
// of it from the last one turned, as a Shift+click takes them.
export function pickTeam(team, turnOn, shown = null) {
  if (shown && state.lastPicked) {
    const [a, b] = [shown.indexOf(state.lastPicked), shown.indexOf(team)].sort((x, y) => x - y);
    if (a >= 0) for (const n of shown.slice(a, b + 1)) state.selected.add(n);
    else state.selected.add(team);
  } else if (turnOn) state.selected.add(team);
  else state.selected.delete(team);
  state.lastPicked = team;
  tell("selection");
}

// Exactly `teams` selected.
export function pickTeams(teams) {
  state.selected = new Set(teams);
  tell("selection");
}

// A side of the match takes another kit, and the studio's measure is to be asked again. A kit is
// never on both sides: the other side, in it, takes that side's other kit, as the two kits of a
// side are shown.
export function wear(side, team) {
  const match = state.match;
  const other = side === "home" ? "away" : "home";
  if (match[other] === team && state.pairs.has(team)) match[other] = state.pairs.get(team);
  match[side] = team;
  match.mixed = false;
  match.answer = null;
  tell("match");
}

// The away side in the mix the studio chose for the match: its shirt kit's shirt with the pants
// and socks of its other kit. The measure stays, as it is the side's, whatever kit is on.
export function wearMix(shirt) {
  state.match.away = shirt;
  state.match.mixed = true;
  tell("match");
}

// The palette's colour chosen, "" for none.
export function chooseColour(word) {
  state.chosen = word;
  tell("palette");
}

// The colour chosen was replaced by `word` (`fromLeft`: some slots keep the colour chosen): the
// choice follows it, shown once the palette's next answer, which has it, comes.
export function followColour(word, fromLeft) {
  state.replaced = { from: state.chosen, to: word, fromLeft };
  state.chosen = word;
}

// The pack previewed ({text, name}), or none.
export function previewing(pack) {
  state.importing = pack;
}

// The colours of a palette file taken, at hand beside the colour controls.
export function takePaletteFile(name, colours) {
  state.paletteFile = { name, colours };
  tell("colours");
}

// The status's words of the last pack refused, "" for none.
export function notePackFault(words) {
  state.packFault = words;
}

// What the dialog of the words both sides changed is for, or null once it is closed.
export function askingAbout(purpose) {
  state.asking = purpose;
  tell("asking");
}

// The change of the slot is over: the halves end, and its colour is settled.
export function endCompare() {
  settle();
  if (!state.compare) return;
  state.compare = null;
  tell("compare");
}

// A change other than the slot editor's was made: the slot's change under way is over.
export function stepTaken() {
  endGesture();
  endCompare();
  tell("step");
}

// --- The gesture under way -----------------------------------------------------------------------
// A slider's drag, or one key press, is one step of the history. Coalescing keys are the server's,
// shared by every tab: a random prefix of this page's own keeps one tab's drag from joining another
// tab's step, or a reloaded page's from joining its earlier self.
const PAGE_KEY = Array.from(crypto.getRandomValues(new Uint32Array(2)), (n) =>
  n.toString(16).padStart(8, "0"),
).join("");
let gesture = 0;
let usedColour = ""; // the colour set and not yet settled, for the last used

export const gestureKey = () => `${PAGE_KEY}-${gesture}`;

// Slots of the open team take words, [{slot, word}]; the halves compare them with the team before
// this slot's change began.
export function setWords(set) {
  const team = state.open,
    slot = state.slot;
  const words = state.teams[team - 1].words;
  if (!state.confirmed.has(team)) state.confirmed.set(team, words.slice());
  if (!state.compare || state.compare.team !== team || state.compare.slot !== slot)
    state.compare = { team, slot, words: words.slice() };
  for (const { slot: at, word } of set) words[at] = word;
  state.message = "";
  const own = set.find((s) => s.slot === slot);
  usedColour = previewHex(own ? own.word : set[0].word);
  tell("teams", [team]);
}

// A gesture ends: the next change is a step of its own.
export function endGesture() {
  gesture++;
}

// The colour the user set is settled (a drag let go, a field left, a swatch taken): it joins the
// last used, once.
export function settle() {
  if (!usedColour) return;
  const used = usedColour;
  usedColour = "";
  tell("used", used);
}

// A slider held by a pointer (its component), or none; and whether its last step came from one.
export function holdSlider(component) {
  state.held = component;
}

export function stepBy(pointer) {
  state.byPointer = pointer;
}

// The hex field's entry: what is still being typed (`typed`, null for none) and whether the field
// shows the slot's colour as the page put it there (`own`); either may be left as it is.
export function noteHex(entry) {
  state.hex = { ...state.hex, ...entry };
}
