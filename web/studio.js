// The studio's page: a view of the working table the server holds. It draws the players itself,
// from the template's indices and the same colour mapping as the program, and sends every change
// to the server, which keeps the history; what it shows after a change is what a save writes.
import { api, whenSignedOut } from "./api.js";
import { decodeWord, encodeWord, parseHex, previewHex } from "./colour.js";
import { drawTeam } from "./picture.js";
import { describeRefusal } from "./refusals.js";
import { pickTexts } from "./texts.js";

const t = pickTexts(navigator.language);
const $ = (id) => document.getElementById(id);
const COMPONENTS = ["red", "green", "blue"];
const FIRST_SHIRT = 6;  // a team opens on its first shirt colour, as the window starts
const POLL_MS = 1000;
const RETRY_FIRST_MS = 250, RETRY_MOST_MS = 4000;  // waits between tries while the studio is unreachable

const state = {
  version: 0,
  teams: [],      // [{team, name, words: [15]}], index team - 1
  slots: [],      // slot names, in slot order
  pairs: new Map(),
  unsaved: new Set(),
  clashes: new Set(),
  template: null,
  open: 0,        // the team shown, 0 for the overview
  slot: FIRST_SHIRT,
};
let gesture = 0;  // a slider's drag, or one key press, is one step of the history
// Coalescing keys are the server's, shared by every tab: a random prefix of this page's own keeps
// one tab's drag from joining another tab's step, or a reloaded page's from joining its earlier self.
const PAGE_KEY = Array.from(crypto.getRandomValues(new Uint32Array(2)), (n) => n.toString(16).padStart(8, "0")).join("");
let importing = null;
let offerDismissed = false;

// --- Texts -------------------------------------------------------------------------------------
function putTexts() {
  document.documentElement.lang = t === pickTexts("es") ? "es" : "en";
  document.title = t.title;
  const set = (id, text) => ($(id).textContent = text);
  set("title", t.title);
  set("undo", t.undo);
  set("redo", t.redo);
  set("save", t.save);
  set("import-text", t.importPack);
  set("export-all", t.exportAll);
  set("export-unsaved", t.exportUnsaved);
  set("overview-title", t.overview);
  set("filter-label", t.filter);
  set("drop-hint", t.dropHere);
  set("back", t.back);
  set("slots-title", t.slots);
  set("red-label", t.red);
  set("green-label", t.green);
  set("blue-label", t.blue);
  set("hex-label", t.hex);
  set("bit15", t.bit15);
  set("swap", t.swap);
  set("copy-title", t.copyFrom);
  set("copy-team-label", t.copyTeam);
  set("copy-part-label", t.copyPart);
  set("copy", t.copy);
  set("import-title", t.importTitle);
  set("import-apply", t.apply);
  set("import-cancel", t.cancel);
  set("conflict-title", t.conflictTitle);
  set("keep-mine", t.keepMine);
  set("keep-file", t.keepFile);
  set("save-choices", t.saveChoices);
  set("reload", t.reload);
  set("bring-in", t.bringIn);
  set("bring-back", t.bringBack);
  set("offer-dismiss", t.offerDismiss);
  for (const c of COMPONENTS) $(`${c}-number`).setAttribute("aria-label", t[c]);
  for (const [part, name] of Object.entries(t.parts)) {
    const option = document.createElement("option");
    option.value = part;
    option.textContent = name;
    $("copy-part").append(option);
  }
}

function say(text) {
  $("status").textContent = text;
}

// --- Reaching the studio -----------------------------------------------------------------------
let signedOut = false;    // the studio no longer knows this browser: nothing more is sent
let unreachable = false;  // the last request did not reach the studio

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
  state.version = json.version;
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
  state.unsaved = new Set(json.unsaved);
  state.clashes = new Set(json.clashes);
  $("undo").disabled = !json.undo;
  $("redo").disabled = !json.redo;
}

// A change's answer: the teams it changed, and the marks.
function takeDelta(json) {
  for (const team of json.teams) state.teams[team.team - 1] = team;
  takeMarks(json);
  for (const team of json.teams) drawThumbnail(team.team);
  markAll();
  if (state.open) showTeam(false);
}

function drawAll() {
  for (const team of state.teams) drawThumbnail(team.team);
  markAll();
  if (state.open) showTeam(false);
}

// Takes the server's state again: all of it, or only what is newer than the page's.
async function catchUp(whole) {
  const answer = await api.state(whole ? undefined : state.version);
  if (!reached(answer) || !answer.ok) return answer;
  showNews(answer.json.disk);
  if (answer.json.teams) {
    takeFull(answer.json);
    drawAll();
  }
  return answer;
}

// --- The overview ------------------------------------------------------------------------------
function buildOverview() {
  const grid = $("teams");
  grid.textContent = "";
  for (const team of state.teams) {
    const card = document.createElement("button");
    card.type = "button";
    card.className = "team";
    card.id = `team-${team.team}`;
    card.dataset.team = team.team;
    const canvas = document.createElement("canvas");
    const label = document.createElement("span");
    label.className = "label";
    label.textContent = t.teamHeading(team.team, team.name);
    const marks = document.createElement("span");
    marks.className = "marks";
    card.append(canvas, label, marks);
    card.addEventListener("click", () => openTeam(team.team));
    grid.append(card);
    drawThumbnail(team.team);
  }
  const from = $("copy-from");
  from.textContent = "";
  for (const team of state.teams) {
    const option = document.createElement("option");
    option.value = team.team;
    option.textContent = t.teamHeading(team.team, team.name);
    from.append(option);
  }
  markAll();
  filter();
}

function drawThumbnail(number) {
  const card = $(`team-${number}`);
  if (card) drawTeam(card.querySelector("canvas"), state.template, state.teams[number - 1].words, 1);
}

function markAll() {
  for (const team of state.teams) {
    const card = $(`team-${team.team}`);
    if (!card) continue;
    const unsaved = state.unsaved.has(team.team), clash = state.clashes.has(team.team);
    card.classList.toggle("unsaved", unsaved);
    card.classList.toggle("clash", clash);
    const marks = card.querySelector(".marks");
    marks.textContent = "";
    if (unsaved) marks.append(mark("unsaved-mark", "● " + t.unsaved));
    if (clash) marks.append(mark("clash-mark", "⚠ " + t.clash));
  }
}

function mark(className, text) {
  const span = document.createElement("span");
  span.className = className;
  span.textContent = text;
  return span;
}

function filter() {
  const typed = $("filter").value.normalize("NFC").trim().toLowerCase();
  for (const team of state.teams) {
    const shown = !typed || String(team.team) === typed || team.name.normalize("NFC").toLowerCase().includes(typed);
    $(`team-${team.team}`).hidden = !shown;
  }
}

// --- The team view -----------------------------------------------------------------------------
function openTeam(number) {
  state.open = number;
  state.slot = FIRST_SHIRT;
  $("overview").hidden = true;
  $("team-view").hidden = false;
  showTeam(true);
  $("red").focus();
}

function closeTeam() {
  const number = state.open;
  state.open = 0;
  $("team-view").hidden = true;
  $("overview").hidden = false;
  if (number) $(`team-${number}`).focus();
}

function currentWords() {
  return state.teams[state.open - 1].words;
}

function showTeam(fresh) {
  const team = state.teams[state.open - 1];
  $("team-title").textContent = t.teamHeading(team.team, team.name);
  drawTeam($("player"), state.template, team.words, 4);
  const partner = state.pairs.get(team.team);
  $("partner-figure").hidden = !partner;
  if (partner) {
    const other = state.teams[partner - 1];
    drawTeam($("partner"), state.template, other.words, 4);
    $("partner-name").textContent = `${t.partner}: ${t.teamHeading(other.team, other.name)}`;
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
      button.addEventListener("click", () => selectSlot(slot));
      item.append(button);
      list.append(item);
    });
  }
  state.slots.forEach((name, slot) => {
    const button = $(`slot-${name}`);
    const c = decodeWord(team.words[slot]);
    button.textContent = "";
    const swatch = document.createElement("span");
    swatch.className = "swatch";
    swatch.style.background = previewHex(team.words[slot]);
    const text = document.createElement("span");
    text.textContent = `${t.slotNames[name]}  ${t.value(c.red, c.green, c.blue)}` + (c.blue > 31 ? ` (${t.bit15})` : "");
    button.append(swatch, text);
    button.setAttribute("aria-pressed", slot === state.slot ? "true" : "false");
  });
  showSlot();
}

function selectSlot(slot) {
  state.slot = slot;
  gesture++;
  showTeam(false);
}

// The selected slot's components in the sliders, number fields and hex field; the one being used
// keeps what the user is doing with it, unless `all`.
function showSlot(all = false) {
  const name = state.slots[state.slot];
  $("slot-title").textContent = t.slotNames[name];
  const word = currentWords()[state.slot];
  const c = decodeWord(word);
  for (const component of COMPONENTS) {
    if (all || document.activeElement !== $(component)) $(component).value = c[component];
    if (all || document.activeElement !== $(`${component}-number`)) $(`${component}-number`).value = c[component];
  }
  $("bit15").hidden = c.blue <= 31;
  if (all || document.activeElement !== $("hex")) $("hex").value = previewHex(word);
}

// --- Changes -----------------------------------------------------------------------------------
// Edits go to the server one request at a time, in order; the newest edit of a gesture on one
// colour replaces one of the same still waiting, so that a fast drag neither floods the server nor
// arrives out of order. An edit that cannot reach the server is sent again, later and later, until
// it arrives; one the server refuses is drawn back as the server holds it.
let queue = [];  // [{edit, coalesce}] not yet answered, the first one perhaps under way
let sending = false;

function setColour(components, source) {
  const team = state.open, slot = state.slot;
  const words = state.teams[team - 1].words;
  const word = encodeWord(components);
  if (words[slot] === word) return;
  words[slot] = word;
  // Drawn at once: the picture follows the slider while it moves.
  showTeam(false);
  drawThumbnail(team);
  if (source !== "hex") $("hex").value = previewHex(word);
  const item = { edit: { team, slot: state.slots[slot], ...components }, coalesce: `${PAGE_KEY}-${gesture}` };
  const last = queue[queue.length - 1];
  if (last && last.coalesce === item.coalesce && last.edit.team === team && last.edit.slot === item.edit.slot)
    queue[queue.length - 1] = item;
  else
    queue.push(item);
  send();
}

async function send() {
  if (sending) return;
  sending = true;
  let wait = RETRY_FIRST_MS, refused = false;
  while (queue.length && !signedOut) {
    const item = queue[0];
    const answer = await api.edit([item.edit], item.coalesce);
    if (!reached(answer)) {
      await sleep(wait);
      wait = Math.min(2 * wait, RETRY_MOST_MS);
      continue;
    }
    wait = RETRY_FIRST_MS;
    if (queue[0] === item) queue.shift();  // else a newer edit took its place: that one goes next
    if (!answer.ok) {
      refused = true;
      if (!signedOut) say(`${describeRefusal(answer.json, navigator.language)} ${t.drawnBack}`);
    } else if (!queue.length && !refused) {
      takeDelta(answer.json);
    }
  }
  sending = false;
  if (refused && !signedOut) {
    await catchUp(true);
    if (state.open) showSlot(true);  // the field in use too: it holds the refused value
  }
}

// A change other than an edit is sent once: were it sent again, an undo whose answer was lost
// would undo twice. What the page shows then comes from the next poll.
async function change(call) {
  await flush();
  const answer = await call();
  if (!reached(answer)) say(t.notReached);
  else if (!answer.ok && !signedOut) say(describeRefusal(answer.json, navigator.language));
  else if (answer.ok) takeDelta(answer.json);
  return answer;
}

async function flush() {
  while ((sending || queue.length) && !signedOut) await sleep(5);
}

function componentsFromFields(source) {
  const c = {};
  for (const component of COMPONENTS) {
    const field = $(source === "number" ? `${component}-number` : component);
    const value = Number(field.value);
    c[component] = Math.max(0, Math.min(Number(field.max), Number.isInteger(value) ? value : 0));
  }
  return c;
}

function wireEditor() {
  for (const component of COMPONENTS) {
    $(component).addEventListener("input", () => setColour(componentsFromFields("range"), "range"));
    $(component).addEventListener("change", () => gesture++);
    $(`${component}-number`).addEventListener("input", () => {
      if ($(`${component}-number`).value === "") return;
      setColour(componentsFromFields("number"), "number");
    });
    $(`${component}-number`).addEventListener("change", () => gesture++);
  }
  $("hex").addEventListener("input", () => {
    const c = parseHex($("hex").value.trim());
    $("hex").setAttribute("aria-invalid", c ? "false" : "true");
    if (c) setColour(c, "hex");
  });
  $("hex").addEventListener("change", () => {
    gesture++;
    $("hex").value = previewHex(currentWords()[state.slot]);
  });
  $("back").addEventListener("click", closeTeam);
  $("swap").addEventListener("click", () => change(() => api.swap(state.open, state.pairs.get(state.open))));
  $("copy").addEventListener("click", () =>
    change(() => api.copy(Number($("copy-from").value), state.open, $("copy-part").value)));
}

// --- Undo, redo, save, reload -------------------------------------------------------------------
async function undo() {
  await change(api.undo);
}
async function redo() {
  await change(api.redo);
}

// Teams named once each, in the order of the changes: "30 Uruguay 1, 31 EuroA 1".
function teamsOf(changes) {
  const named = new Map();
  for (const c of changes) named.set(c.team, t.teamHeading(c.team, c.name));
  return [...named.values()].join(", ");
}

async function save(overwrite, keep) {
  await flush();
  say(t.saving);
  const answer = await api.save(overwrite, keep);
  if (!reached(answer)) {
    say(t.notReached);
    return;
  }
  if (answer.status === 409) {
    showConflict(answer.json);
    say(describeRefusal(answer.json, navigator.language));
    return;
  }
  if (!answer.ok) {
    say(signedOut ? "" : describeRefusal(answer.json, navigator.language));
    return;
  }
  $("conflict").hidden = true;
  takeDelta(answer.json);
  showNews(answer.json.disk);
  const brought = answer.json.brought_in || [];
  say(brought.length ? t.savedBrought(brought.length, teamsOf(brought)) : t.saved);
  // An interrupted save of another program, put right before this one.
  if (answer.json.note) showNote(answer.json.note);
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
  $("conflict-text").textContent = json.replaced ? t.replaced(state.file) : t.conflict;
  json.conflicts.forEach((c, i) => {
    const item = document.createElement("li");
    item.dataset.team = c.team;
    item.dataset.slot = c.slot;
    const what = document.createElement("span");
    what.textContent = `${t.teamHeading(c.team, c.name)} · ${t.slotNames[c.slot]}:`;
    item.append(what);
    for (const [side, word, label] of [["file", c.file, t.keepFileChoice], ["studio", c.studio, t.keepMineChoice]]) {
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
  for (const radio of $("conflict-words").querySelectorAll(`input[value="${side}"]`)) radio.checked = true;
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
  say(brought.length ? t.broughtIn(brought.length, teamsOf(brought)) : "");
}

function wireKeys() {
  document.addEventListener("keydown", (event) => {
    const key = event.key.toLowerCase();
    if (!(event.ctrlKey || event.metaKey)) {
      if (key === "escape" && state.open) closeTeam();
      return;
    }
    // A text field keeps its own undo.
    const typing = ["hex", "filter"].includes(document.activeElement && document.activeElement.id);
    if (typing) return;
    if (key === "z" && !event.shiftKey) {
      event.preventDefault();
      undo();
    } else if ((key === "z" && event.shiftKey) || key === "y") {
      event.preventDefault();
      redo();
    }
  });
}

// --- Packs -------------------------------------------------------------------------------------
async function readPack(file) {
  const text = await file.text();
  const answer = await api.importPack(text, file.name, false);
  if (!reached(answer)) {
    say(t.notReached);
    return;
  }
  if (!answer.ok) {
    say(signedOut ? "" : describeRefusal(answer.json, navigator.language));
    return;
  }
  importing = { text, name: file.name };
  const list = $("import-changes");
  list.textContent = "";
  for (const c of answer.json.changes) {
    const item = document.createElement("li");
    item.textContent = `${t.teamHeading(c.team, c.name)} · ${t.slotNames[c.slot]}: ` +
      `${t.value(c.from.red, c.from.green, c.from.blue)} → ${t.value(c.to.red, c.to.green, c.to.blue)}`;
    list.append(item);
  }
  if (!answer.json.changes.length) list.append(Object.assign(document.createElement("li"), { textContent: t.importNone }));
  $("import-apply").disabled = !answer.json.changes.length;
  $("import-preview").hidden = false;
}

function wirePacks() {
  $("import-file").addEventListener("change", () => {
    const file = $("import-file").files[0];
    $("import-file").value = "";
    if (file) readPack(file);
  });
  $("import-apply").addEventListener("click", async () => {
    const answer = await change(() => api.importPack(importing.text, importing.name, true));
    if (answer.ok) $("import-preview").hidden = true;
  });
  $("import-cancel").addEventListener("click", () => ($("import-preview").hidden = true));
  document.addEventListener("dragover", (event) => {
    event.preventDefault();
    document.body.classList.add("dropping");
  });
  document.addEventListener("dragleave", () => document.body.classList.remove("dropping"));
  document.addEventListener("drop", (event) => {
    event.preventDefault();
    document.body.classList.remove("dropping");
    const file = event.dataTransfer.files[0];
    if (file) readPack(file);
  });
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
  if (answer.json.note) showNote(answer.json.note);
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

// --- Start -------------------------------------------------------------------------------------
async function start() {
  putTexts();
  let template, full, wait = RETRY_FIRST_MS;
  for (;;) {
    [template, full] = await Promise.all([api.template(), api.state()]);
    if (reached(template.unreachable ? template : full)) break;
    await sleep(wait);
    wait = Math.min(2 * wait, RETRY_MOST_MS);
  }
  if (!template.ok || !full.ok) {
    if (!signedOut) say(describeRefusal(template.ok ? full.json : template.json, navigator.language));
    return;
  }
  state.template = template.json;
  if (!template.json.available || template.json.note)
    showNote(template.json.available ? describeRefusal(template.json.notice, navigator.language)
      : `${t.noTemplate} (${describeRefusal(template.json.notice, navigator.language)})`);
  takeFull(full.json);
  state.file = full.json.file.split(/[\\/]/).pop();
  $("file").textContent = full.json.file;
  showNews(full.json.disk);
  buildOverview();
  wireEditor();
  wireKeys();
  wirePacks();
  $("filter").addEventListener("input", filter);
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
  // When the overview first showed all its players, for the benchmark.
  document.body.dataset.readyAt = String(performance.now());
  document.body.dataset.ready = "true";
  setTimeout(poll, POLL_MS);
}

start();
