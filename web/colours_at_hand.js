// The colours at hand beside the slot editor: the team's own, the last used (kept by the browser
// for this page), those of a palette file dropped on the page, the file's colour of the slot, and
// the clipboard, where a colour travels as its hex text so that it pastes into and from any other
// program.
import { api } from "./api.js";
import { wordText } from "./changes.js";
import { holdsCode } from "./codes.js";
import { parseHex, previewHex, splitComponents } from "./colour.js";
import { setColour, setLevels } from "./editor.js";
import { previewPack } from "./packs.js";
import { $, putText, t } from "./page.js";
import {
  currentWords,
  endGesture,
  fileWords,
  on,
  reached,
  say,
  settle,
  state,
  takeBase,
} from "./state.js";

const RECENT_MOST = 12;
const RECENT_KEY = "paletas-recent-colours";

export function showColoursAtHand() {
  showSwatches();
  showBaseButton();
}

function showSwatches() {
  const own = [...new Set(currentWords().map(previewHex))];
  fillSwatches($("own-swatches"), own);
  fillSwatches($("recent-swatches"), recentColours());
  showFileColours();
}

// A palette file's colours, each the game's nearest, under the file's name.
function showFileColours() {
  const file = state.paletteFile;
  $("file-colours").hidden = !file;
  if (!file) return;
  $("file-title").textContent = t.fileColours(file.name);
  fillSwatches($("file-swatches"), file.colours);
}

// The swatches of `colours` in `box`, the buttons already there given their new colours: a drag
// changes one colour of the team's many times a second.
function fillSwatches(box, colours) {
  while (box.children.length > colours.length) box.lastChild.remove();
  while (box.children.length < colours.length) {
    const button = document.createElement("button");
    button.type = "button";
    button.className = "swatch-button";
    button.addEventListener("click", () => setLevels(parseHex(button.hex), "swatch"));
    box.append(button);
  }
  colours.forEach((hex, i) => {
    const button = box.children[i];
    if (button.hex === hex) return;
    button.hex = hex;
    button.style.background = hex;
    button.title = hex;
    button.setAttribute("aria-label", t.swatch(hex));
  });
}

// "Back to the file's colour", as the file holds it: never a colour of this page's that the
// studio has not taken.
function showBaseButton() {
  const button = $("to-file");
  const base = fileWords();
  button.hidden = !base;
  if (!base) return;
  const word = base[state.slot];
  putText(button, t.toFile(wordText(word)));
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

// The open team's words as the file holds them: its working words while it has no unsaved
// change, else the server's.
export async function askBase() {
  const team = state.open;
  if (!state.unsaved.has(team)) {
    showBaseButton();
    return;
  }
  const answer = await api.base(team);
  if (reached(answer) && answer.ok && state.open === team) {
    takeBase(answer.json.words);
    showBaseButton();
  }
}

// The colour onto the clipboard; a browser that refuses both ways is said to, with the colour
// selected in its field for Ctrl+C.
async function copyColour() {
  const hex = previewHex(currentWords()[state.slot]);
  try {
    await navigator.clipboard.writeText(hex);
  } catch {
    const field = $("hex");
    field.value = hex;
    field.select();
    if (!document.execCommand("copy")) {
      say(t.copyRefused(hex));
      return;
    }
  }
  say(t.copied(hex));
}

// A clipboard the browser does not let the page read is said to be refused, not empty.
async function pasteColour() {
  let text;
  try {
    text = await navigator.clipboard.readText();
  } catch {
    say(t.clipboardRefused);
    return;
  }
  pasteText(text);
}

// Text pasted on the page, or read from the clipboard: a colour for the open slot, or a pack, or a
// text holding a kit code (a whole post, say).
export function pasteText(text) {
  const levels = parseHex(text);
  if (levels && state.view === "team") {
    setLevels(levels, "swatch");
    $("hex-note").textContent = "";
    return true;
  }
  if (text.trim().startsWith("{") || holdsCode(text)) {
    previewPack(text, t.pasted);
    return true;
  }
  if (state.view === "team") say(t.pasteNothing);
  return false;
}

export function wireColoursAtHand() {
  $("copy-colour").addEventListener("click", copyColour);
  $("paste-colour").addEventListener("click", pasteColour);
  $("to-file").addEventListener("click", () => {
    const word = fileWords()[state.slot];
    setColour(splitComponents(word), "file");
    endGesture();
    settle();
  });
}

on("colours", () => {
  if (state.open) showFileColours();
});
on("used", (hex) => {
  keepRecent(hex);
  if (state.open) fillSwatches($("recent-swatches"), recentColours());
});
on("marks", (baseStale) => {
  if (baseStale) askBase();
});
on("opened", askBase);
