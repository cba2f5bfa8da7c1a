// The page's state and every update of it: what the server last said (the teams, their marks, the
// ends of the history, what other programs saved), what the page shows (the view, the open team
// and slot) and the gesture under way. The views render from it. An update calls nothing else: it
// tells the views that listen, by the name of what changed.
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
  offer: null, // the last run's unsaved changes the server offers back, or none
  pending: 0, // colours changed on this page that the studio has not taken yet
  vision: "normal",
  template: null,
  file: "", // the file's name, without its folder
  view: "overview",
  open: 0, // the team shown, 0 for none
  slot: 0,
  base: null, // the open team's words as the file holds them
  savedAt: "", // the time of this page's last save, as shown
  message: "", // what the last action did, shown until the next change
  // {team, slot, words}: the team before the change of its slot (or the slot's garment) began, for
  // the halves of before and now while the change is being made.
  compare: null,
};

// --- What changed, for the views -----------------------------------------------------------------
// "status": the message, the unsaved teams or the time of the last save. "marks": the marks and
//   the ends of the history, with whether the open team's colours in the file are to be asked again.
// "teams": the words of the teams numbered. "offer": the last run's unsaved changes, or none.
// "news": what other programs saved. "findings": the clash rule's findings, each with its fix.
// "view": the view shown. "compare": the halves of before and now end. "used": a colour set by the
//   user settled (the end of a drag, not its stops), with the colour. "step": a change other than
//   the slot editor's was made (undo, a copy, a pack): the slot's change under way is over.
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

// Whether a finding is a clash of colours (the others are words with bit 15 set).
export const isClash = (finding) => finding.kind !== "bit15";

// --- The server's answers ------------------------------------------------------------------------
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
  takeOffer(json.last_run);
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

// The last run's unsaved changes, as the server offers them, or none any more.
export function takeOffer(offer) {
  state.offer = offer || null;
  tell("offer", state.offer);
  tell("status");
}

// How many colours changed on this page the studio has not taken yet.
export function notePending(count) {
  if (state.pending === count) return;
  state.pending = count;
  tell("status");
}

export function takeTemplate(json) {
  state.template = json;
}

export function takeFile(path) {
  state.file = path.split(/[\\/]/).pop();
}

export function takeNews(disk) {
  state.news = disk || null;
  tell("news");
}

// The open team's words as the file holds them.
export function takeBase(words) {
  state.base = words;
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
  state.message = "";
}

// The clash marks are measured again in the new vision: those of the old one are forgotten.
export function chooseVision(vision) {
  state.vision = vision;
  state.findings = null;
  state.findingsAt = 0;
}

// --- What the page shows -------------------------------------------------------------------------
export function enterView(view) {
  state.view = view;
  tell("view");
}

export function enterTeam(number) {
  settle();
  state.compare = null;
  state.open = number;
  state.slot = slotIndex(OPEN_SLOT);
  state.base = null;
}

export function leaveTeam() {
  settle();
  state.open = 0;
  state.compare = null;
}

export function enterSlot(slot) {
  state.slot = slot;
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
