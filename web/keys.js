// The page's keys, so that the keyboard goes as fast as the mouse, and their short help (?): the
// history's (Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y) and the save's (Ctrl+S), the search (/), back to all
// teams or back from a view (Esc), the next or previous slot (Alt+↓, Alt+↑), a colour typed (#); and text pasted
// outside the fields. The arrow keys of the lists and grids are their views' own.
import { holdsCode } from "./codes.js";
import { pasteText } from "./colours_at_hand.js";
import { typeHex } from "./editor.js";
import { redo, undo } from "./history.js";
import { $, t } from "./page.js";
import { save } from "./save.js";
import { goBack, hexSettled, state, stepSlot, toOverview } from "./state.js";

// Fields that take what is typed: a key there is the field's, not the page's.
function typingIn(element) {
  if (!element) return false;
  if (element.tagName === "TEXTAREA" || element.tagName === "SELECT") return true;
  return (
    element.tagName === "INPUT" &&
    !["range", "checkbox", "color", "radio", "button"].includes(element.type)
  );
}

function showHelp() {
  const help = $("keys-help");
  if (!help.open) help.showModal();
  $("keys-close").focus();
}

// The search, from any view: the overview's box, its text ready to be typed over.
function toSearch() {
  if (state.view !== "overview") toOverview();
  $("filter").focus();
  $("filter").select();
}

function onKey(event) {
  if ($("import-preview").open || $("keys-help").open) return; // they have keys of their own
  const key = event.key;
  const typing = typingIn(document.activeElement);
  if (event.ctrlKey || event.metaKey) {
    const letter = key.toLowerCase();
    if (letter === "s") {
      event.preventDefault();
      save(false);
    } else if (typing && !(document.activeElement === $("hex") && hexSettled())) {
      // A text field keeps its own undo; the hex field showing the colour set has none to keep.
    } else if (letter === "z" && !event.shiftKey) {
      event.preventDefault();
      undo();
    } else if ((letter === "z" && event.shiftKey) || letter === "y") {
      event.preventDefault();
      redo();
    }
    return;
  }
  // Esc: each view goes back to where it was opened from (a team, or all teams).
  if (key === "Escape") {
    goBack();
    return;
  }
  // Alt+↓ opens a list's choices (a select's): there it stays the list's.
  const inList = document.activeElement && document.activeElement.tagName === "SELECT";
  if (
    event.altKey &&
    !inList &&
    state.view === "team" &&
    (key === "ArrowDown" || key === "ArrowUp")
  ) {
    event.preventDefault();
    stepSlot(key === "ArrowDown" ? 1 : -1);
    return;
  }
  if (typing || event.altKey) return;
  if (key === "?") {
    event.preventDefault();
    showHelp();
  } else if (key === "/") {
    event.preventDefault();
    toSearch();
  } else if (key === "#" && state.view === "team") {
    event.preventDefault();
    typeHex();
  }
}

// Text pasted outside the fields: a colour for the open slot, or a pack's text to import; and a
// kit code pasted anywhere, in a field too, for no field takes one.
function onPaste(event) {
  const text = event.clipboardData ? event.clipboardData.getData("text/plain") : "";
  if (typingIn(event.target) && event.target.tagName !== "SELECT" && !holdsCode(text)) return;
  if (pasteText(text)) event.preventDefault();
}

// The help's list of keys, from the page's texts.
function fillHelp() {
  const list = $("keys-list");
  list.textContent = "";
  for (const [keys, what] of t.keysList) {
    const term = document.createElement("dt");
    for (const [i, name] of keys.entries()) {
      if (i) term.append(t.keysOr);
      const kbd = document.createElement("kbd");
      kbd.textContent = name;
      term.append(kbd);
    }
    const description = document.createElement("dd");
    description.textContent = what;
    list.append(term, description);
  }
}

export function wireKeys() {
  fillHelp();
  document.addEventListener("keydown", onKey);
  document.addEventListener("paste", onPaste);
  $("keys").addEventListener("click", showHelp);
  $("keys-close").addEventListener("click", () => $("keys-help").close());
}
