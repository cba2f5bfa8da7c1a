// The history: undo and redo, which say what they took back, and the page's keys (Ctrl+Z, Ctrl+Y,
// Ctrl+S, Esc, and text pasted outside the fields).
import { api } from "./api.js";
import { closeClashes } from "./clashes.js";
import { pasteText } from "./colours_at_hand.js";
import { closeMatch } from "./match.js";
import { $, t } from "./page.js";
import { closePalette } from "./palette.js";
import { save } from "./save.js";
import { changedWords, describeChanges, on, say, state, wordsNow } from "./state.js";
import { change } from "./sync.js";
import { closeTeam, openTeam, selectSlot } from "./team.js";

// Undo and redo say what they took back; one on a team other than the one shown shows that team.
async function undoRedo(call, said) {
  const before = wordsNow();
  const answer = await change(call);
  if (!answer.ok) return;
  const changes = changedWords(before, answer.json.teams);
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
  say(said(describeChanges(changes)));
}

const undo = () => undoRedo(api.undo, t.undid);
const redo = () => undoRedo(api.redo, t.redid);

function wireKeys() {
  document.addEventListener("keydown", (event) => {
    if ($("import-preview").open) return; // the preview has keys of its own
    const key = event.key.toLowerCase();
    if (!(event.ctrlKey || event.metaKey)) {
      if (key === "escape" && state.view === "team") closeTeam();
      else if (key === "escape" && state.view === "match") closeMatch();
      else if (key === "escape" && state.view === "clashes") closeClashes();
      else if (key === "escape" && state.view === "palette") closePalette();
      return;
    }
    if (key === "s") {
      event.preventDefault();
      save(false);
      return;
    }
    // A text field keeps its own undo.
    const typing = ["hex", "filter", "bulk-hex", "replace-hex"].includes(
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

export function wireHistory() {
  $("undo").addEventListener("click", undo);
  $("redo").addEventListener("click", redo);
  wireKeys();
}

on("marks", () => {
  $("undo").disabled = !state.canUndo;
  $("redo").disabled = !state.canRedo;
});
