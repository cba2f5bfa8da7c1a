// The game's palette: every colour word of the table with how many slots use it, the most used
// first, as the studio counts them. A colour chosen shows every team and slot that uses it, each
// team's player outlined where that colour paints it; it can be replaced by another everywhere or
// in the teams selected in the overview. Colours within a chosen number of levels of each other
// are grouped, and a group merged into its most used colour. Each change is one step of the
// history. The palette downloads as a palette file (GIMP's, JASC's, a hex list), as `paletas
// palette --format` writes it, of the table as the page shows it.
import { api, requests } from "./api.js";
import { offerDownload, offeredName } from "./download.js";
import { encodeWord, hexOfLevels, joinComponents, limits, splitWord } from "./colour.js";
import { changedWords, wordsNow } from "./changes.js";
import { drawKit } from "./kit_drawn.js";
import { enteredLevels, wireHexEntry } from "./hex_entry.js";
import { $, mark, putText, refusal, t } from "./page.js";
import { drawHighlight } from "./picture.js";
import {
  chooseColour,
  followColour,
  goBack,
  heading,
  on,
  openSide,
  openTeam,
  reached,
  say,
  selectSlot,
  selectedTeams,
  slotIndex,
  state,
  takePalette,
} from "./state.js";
import { askLatest, change } from "./sync.js";

const PLACE_SCALE = 2;
const REPLACE_HEX = { field: "replace-hex", well: "replace-picker", note: "replace-hex-note" };
const NEAR_LEVELS = 2; // the near groups a palette opens with: #E02020 beside #D02020

const wordOf = (hex) => parseInt(hex.slice(2), 16);
const hexWord = (word) => "0x" + word.toString(16).toUpperCase().padStart(4, "0");
const colourOf = (hex) => state.palette.colours.find((c) => c.word === hex);

// --- Asking the studio -------------------------------------------------------------------------
const askPalette = () =>
  askLatest("palette", async (isLatest) => {
    const answer = await api.palette(nearLevels());
    if (isLatest() && reached(answer) && answer.ok) takePalette(answer.json);
  });

function nearLevels() {
  const field = $("near-levels");
  const typed = Number(field.value);
  const levels = Number.isFinite(typed)
    ? Math.max(0, Math.min(limits.level, Math.round(typed)))
    : 0;
  if (field.value !== "" && String(levels) !== field.value) field.value = levels;
  return levels;
}

// --- Showing it --------------------------------------------------------------------------------
function swatch(preview) {
  const span = mark("span", "swatch", "");
  span.style.background = preview;
  return span;
}

// The list is made again only when its colours or the one chosen changed: another distance of the
// near groups, or a table newer in other ways, leaves it as it is.
let coloursShown = "";

function showColours() {
  const list = $("palette-colours");
  const shown = JSON.stringify([
    state.chosen,
    state.palette.colours.map((c) => [c.word, c.count, c.preview, c.bit15]),
  ]);
  if (shown === coloursShown && list.children.length) return;
  coloursShown = shown;
  const items = document.createDocumentFragment();
  for (const colour of state.palette.colours) {
    const item = document.createElement("li");
    const button = document.createElement("button");
    button.type = "button";
    button.className = "palette-colour";
    button.setAttribute("aria-pressed", colour.word === state.chosen ? "true" : "false");
    const bit15 = colour.bit15 ? ` · ${t.bit15}` : "";
    // Read as "#D02020 172 slots": the count is plain to see, what it counts is said aloud.
    const count = mark("span", "palette-count", String(colour.count));
    count.append(mark("span", "unseen", ` ${t.slotsUsed(colour.count)}`));
    button.append(
      swatch(colour.preview),
      mark("span", "palette-hex", `${colour.preview}${bit15} `),
      count,
    );
    button.addEventListener("click", () => choose(colour.word === state.chosen ? "" : colour.word));
    item.append(button);
    items.append(item);
  }
  list.replaceChildren(items);
}

// The teams that use the chosen colour, each player with what that colour paints highlighted.
function showPlaces(colour) {
  const byTeam = new Map();
  for (const place of colour.places) {
    if (!byTeam.has(place.team)) byTeam.set(place.team, []);
    byTeam.get(place.team).push(slotIndex(place.slot));
  }
  $("chosen-title").textContent = t.colourPlaces(colour.preview, colour.count, byTeam.size);
  const list = $("palette-places");
  list.textContent = "";
  for (const [team, slots] of byTeam) {
    const item = document.createElement("li");
    const button = document.createElement("button");
    button.type = "button";
    button.className = "place";
    const box = mark("span", "canvas-box", "");
    const player = document.createElement("canvas");
    const outline = document.createElement("canvas");
    outline.className = "outline";
    drawKit(player, team, PLACE_SCALE);
    drawHighlight(outline, state.template, slots, PLACE_SCALE);
    box.append(player, outline);
    const names = slots.map((slot) => t.slotNames[state.slots[slot]]).join(", ");
    button.append(box, mark("span", "label", heading(team)), mark("span", "hint", names));
    button.addEventListener("click", () => {
      openTeam(team);
      selectSlot(slots[0]);
    });
    item.append(button);
    list.append(item);
  }
  $("replace-title").textContent = t.replaceTitle(colour.preview);
  const n = selectedTeams().length;
  $("replace-selected").disabled = n === 0;
  $("replace-selected-label").textContent = t.replaceInSelected(n);
  if (n === 0) $("replace-all").checked = true;
}

function showGroups() {
  const palette = state.palette;
  const list = $("near-groups");
  list.textContent = "";
  for (const group of palette.groups || []) {
    const colours = group.map(colourOf);
    const item = document.createElement("li");
    const text = colours.map((c) => `${c.preview} (${c.count})`).join(", ");
    const words = mark("span", "group-colours", "");
    for (const c of colours) words.append(swatch(c.preview));
    words.append(` ${text}`);
    const merge = mark("button", "", t.mergeInto(colours[0].preview));
    merge.type = "button";
    merge.addEventListener("click", () => mergeGroup(colours));
    item.append(words, " ", merge);
    list.append(item);
  }
  $("near-none").textContent = palette.groups && !palette.groups.length ? t.noNear : "";
}

function showPalette() {
  const palette = state.palette;
  if (state.view !== "palette" || !palette) return;
  const slots = palette.colours.reduce((sum, c) => sum + c.count, 0);
  putText($("palette-summary"), t.paletteSummary(palette.colours.length, slots));
  showColours();
  const colour = state.chosen && colourOf(state.chosen);
  $("palette-chosen").hidden = !colour;
  if (colour) showPlaces(colour);
  showGroups();
}

function choose(word) {
  chooseColour(word);
  if (word) $("palette-chosen").scrollIntoView({ block: "nearest" });
}

// --- Changing the table ------------------------------------------------------------------------
// The chosen colour made the one typed, in every team or in those selected; each slot keeps its
// bit 15, as a colour set on many teams does.
async function replaceChosen() {
  const levels = enteredLevels(REPLACE_HEX);
  if (!levels || !state.chosen) return;
  const from = colourOf(state.chosen);
  const to = hexWord(encodeWord(joinComponents(levels, splitWord(wordOf(from.word)).bit15)));
  const teams = $("replace-selected").checked ? selectedTeams() : undefined;
  const before = wordsNow();
  const answer = await change(requests.replace([from.word], to, teams));
  if (!answer.ok) return;
  const changes = changedWords(before, answer.json.teams);
  const count = new Set(changes.map((c) => c.team)).size;
  say(t.colourReplaced(from.preview, hexOfLevels(levels), changes.length, count));
  const kept = [...wordsNow().values()].some((words) => words.includes(wordOf(from.word)));
  if (changes.length) followColour(to, kept);
}

// A group made its first colour, the most used: no colour moves more than the levels asked.
async function mergeGroup(colours) {
  const before = wordsNow();
  const answer = await change(
    requests.replace(
      colours.slice(1).map((c) => c.word),
      colours[0].word,
    ),
  );
  if (!answer.ok) return;
  const changes = changedWords(before, answer.json.teams);
  say(t.merged(colours.length - 1, colours[0].preview, changes.length));
}

// The palette as a file of `format`, downloaded.
async function downloadPalette(format) {
  const answer = await api.paletteFile(format);
  if (!reached(answer)) return say(t.notReached);
  if (!answer.ok) return say(state.signedOut ? "" : refusal(answer.json));
  offerDownload(
    answer.text,
    offeredName(answer.disposition, `${state.file}.${format}`),
    "text/plain",
  );
}

// --- The view ----------------------------------------------------------------------------------
export function wirePalette() {
  for (const format of Object.keys(t.paletteFormats)) {
    const button = $(`palette-${format}`);
    button.textContent = t.paletteFormats[format];
    button.addEventListener("click", () => downloadPalette(format));
  }
  $("near-levels").value = NEAR_LEVELS;
  $("near-levels").max = limits.level;
  $("to-palette").addEventListener("click", () => openSide("palette"));
  $("palette-back").addEventListener("click", goBack);
  $("near-levels").addEventListener("input", askPalette);
  $("replace").addEventListener("click", replaceChosen);
  $("replace-hex").addEventListener("keydown", (event) => {
    if (event.key === "Enter") replaceChosen();
  });
  wireHexEntry(REPLACE_HEX);
}

on("view", () => {
  $("palette-view").hidden = state.view !== "palette";
  if (state.view !== "palette") return;
  showPalette();
  askPalette();
  $("palette-title").focus();
});
on("palette", showPalette);
// The palette follows the table: asked again once the view is open and the table is newer.
on("marks", () => {
  const palette = state.palette;
  if (state.view === "palette" && palette && palette.version < state.version) askPalette();
});
