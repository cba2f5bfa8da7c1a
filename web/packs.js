// Packs: a pack's text or a kit code, from a file chosen, dropped or pasted, previewed as what it
// would change (each colour old → new, and the players before and after) before anything
// changes, and applied as one step of the history, a pack refused said beside the import with
// every fault until the next pack is chosen; a palette file chosen or dropped puts its colours at
// hand; and the table, or what is unsaved of it, downloaded as a pack.
import { api, requests } from "./api.js";
import { holdsCode } from "./codes.js";
import { offerDownload, offeredName } from "./download.js";
import { $, mark, refusal, t } from "./page.js";
import { isPaletteFile, paletteColours } from "./palette_files.js";
import { drawTeam } from "./picture.js";
import {
  heading,
  isLost,
  notePackFault,
  previewing,
  reached,
  say,
  slotIndex,
  state,
  takePaletteFile,
  untakenEdits,
} from "./state.js";
import { change } from "./sync.js";

const MOST_PLAYERS = 12; // teams drawn before and after in a preview; the rest are counted
const PLAYER_SCALE = 1;

// A text that is no pack (it does not open with "{") and holds a kit code is read as the code.
const isCode = (text) => !text.trim().startsWith("{") && holdsCode(text);

// What a pack would change, old → new with both colours, before anything changes; the focus goes
// into the preview, Enter applies it and Esc cancels it.
export async function previewPack(text, name) {
  showFault("");
  // Asked as a change is, in the vision seen; with `apply` false, nothing changes.
  const answer = await api.change(requests.importPack(text, name, false), state.vision);
  if (!reached(answer)) {
    say(t.notReached);
    return;
  }
  if (!answer.ok) {
    if (state.signedOut) return;
    const why = refusal(answer.json);
    const more = answer.json.others ? answer.json.others.length + (answer.json.more || 0) : 0;
    say(more ? `${why} ${t.moreFaults(more)}` : why);
    showFault(t.importFault(why), state.message, answer.json);
    return;
  }
  previewing({ text, name });
  const code = isCode(text);
  $("import-title").textContent = code ? t.importCodeTitle : t.importTitle;
  $("import-name").textContent = code ? t.importCode(name) : t.importName(name);
  const list = $("import-changes");
  list.textContent = "";
  for (const c of answer.json.changes) {
    const item = document.createElement("li");
    const what = document.createElement("span");
    what.textContent = `${t.teamHeading(c.team, c.name)} · ${t.slotNames[c.slot]}:`;
    item.append(what, " ", colourChip(c.from.preview), " → ", colourChip(c.to.preview));
    list.append(item);
  }
  if (!answer.json.changes.length)
    list.append(mark("li", "", code ? t.importCodeNone : t.importNone));
  showPlayers(answer.json.changes);
  $("import-apply").disabled = !answer.json.changes.length;
  const dialog = $("import-preview");
  if (!dialog.open) dialog.showModal();
  $(answer.json.changes.length ? "import-apply" : "import-cancel").focus();
}

// The teams a preview changes, each player as it is and as it would be, side by side.
function showPlayers(changes) {
  const list = $("import-players");
  list.textContent = "";
  const teams = [...new Set(changes.map((c) => c.team))];
  $("import-players-box").hidden = !teams.length;
  for (const team of teams.slice(0, MOST_PLAYERS)) {
    const before = state.teams[team - 1].words;
    const after = [...before];
    for (const c of changes)
      if (c.team === team) after[slotIndex(c.slot)] = parseInt(c.to.word.slice(2), 16);
    const item = document.createElement("li");
    const pair = mark("span", "players", "");
    for (const [words, label] of [
      [before, t.playerBefore(heading(team))],
      [after, t.playerAfter(heading(team))],
    ]) {
      const canvas = document.createElement("canvas");
      canvas.setAttribute("role", "img");
      canvas.setAttribute("aria-label", label);
      drawTeam(canvas, state.template, words, PLAYER_SCALE, state.vision);
      pair.append(canvas);
    }
    item.append(pair, mark("span", "label", heading(team)));
    list.append(item);
  }
  if (teams.length > MOST_PLAYERS)
    list.append(mark("li", "more", t.morePlayers(teams.length - MOST_PLAYERS)));
}

// The faults of the last pack chosen, beside the import, each on a line of its own; none once
// another is chosen, and then the status no longer tells it either, unless something else was
// said since.
function showFault(text, said = "", json = null) {
  const box = $("import-fault");
  box.textContent = "";
  if (text) box.append(mark("p", "", text));
  for (const other of (json && json.others) || []) box.append(mark("p", "", refusal(other)));
  if (json && json.more) box.append(mark("p", "", t.moreFaults(json.more)));
  box.hidden = !text;
  if (!text && state.packFault && state.message === state.packFault) say("");
  notePackFault(said);
}

// A file chosen or dropped: a palette file puts its colours at hand; any other is a pack, or a
// text holding a kit code.
async function takeFile(file) {
  showFault("");
  const text = await file.text();
  if (!isPaletteFile(file.name, text)) return previewPack(text, file.name);
  const colours = paletteColours(text);
  if (!colours.length) return say(t.paletteFileEmpty(file.name));
  takePaletteFile(file.name, colours);
  say(t.paletteFileTaken(file.name, colours.length));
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
  const pack = state.importing;
  if (!pack || $("import-apply").disabled) return;
  const answer = await change(requests.importPack(pack.text, pack.name, true));
  if (answer.ok) closePreview();
}

function closePreview() {
  previewing(null);
  if ($("import-preview").open) $("import-preview").close();
  $("import").focus();
}

// A kit pack of `edits` ([{team, slot, red, green, blue}] in team and slot order), as the tool
// reads one.
function packOf(edits) {
  const teams = [];
  for (const e of edits) {
    if (!teams.length || teams[teams.length - 1].team !== e.team)
      teams.push({ team: e.team, name: state.teams[e.team - 1].name, slots: {} });
    teams[teams.length - 1].slots[e.slot] = [e.red, e.green, e.blue];
  }
  return JSON.stringify({ format: "paletas-kit-pack", version: 1, teams }, null, 2) + "\n";
}

// The name the unsaved changes download under, the studio's or the page's own: apart from the
// packs the studio keeps them in (FILE.studio-unsaved.json, FILE.unsaved.json), so that neither is
// taken for the other.
const unsavedName = () => `${state.file}.changes.json`;

// The colours of this page that the studio has not taken, as a pack made from what the page
// holds: for a studio that does not answer, or one that does not know this page.
function downloadPending() {
  const edits = untakenEdits();
  if (!edits.length) return say(t.nothingPending);
  offerDownload(packOf(edits), unsavedName());
}

// "Export all" and "Export unsaved changes": the studio's pack, downloaded from the page; when the
// studio cannot give it, what is unsaved is what the page holds of its own.
async function exportPack(unsaved) {
  if (unsaved && isLost()) return downloadPending();
  const answer = await api.exportPack(unsaved);
  if (!reached(answer)) return unsaved ? downloadPending() : say(t.notReached);
  if (!answer.ok) return say(state.signedOut ? "" : refusal(answer.json));
  // A pack of no team is no export of the unsaved changes: there were none.
  if (unsaved && !JSON.parse(answer.text).teams.length) return say(t.nothingToExport);
  offerDownload(
    answer.text,
    offeredName(answer.disposition, unsaved ? unsavedName() : `${state.file}.json`),
  );
}

export function wirePacks() {
  $("export-all").addEventListener("click", () => exportPack(false));
  $("export-unsaved").addEventListener("click", () => exportPack(true));
  $("download-pending").addEventListener("click", downloadPending);
  $("import").addEventListener("click", () => $("import-file").click());
  $("import-file").addEventListener("change", () => {
    const file = $("import-file").files[0];
    $("import-file").value = "";
    if (file) takeFile(file);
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
    if (file) return takeFile(file);
    // Text dropped (a code selected in a post and dragged onto the page) is read as pasted.
    const text = event.dataTransfer.getData("text/plain");
    if (text && (text.trim().startsWith("{") || holdsCode(text))) {
      showFault("");
      previewPack(text, t.droppedText);
    }
  });
}
