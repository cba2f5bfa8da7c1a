// The history: undo and redo, which say what they took back.
import { requests } from "./api.js";
import { changedWords, describeChanges, wordsNow } from "./changes.js";
import { $, t } from "./page.js";
import { on, openTeam, say, selectSlot, state } from "./state.js";
import { change } from "./sync.js";

// Undo and redo say what they took back; one on a team other than the one shown shows that team.
async function undoRedo(request, said) {
  const before = wordsNow();
  const answer = await change(request);
  if (!answer.ok) return;
  const changes = changedWords(before, answer.json.teams);
  if (!changes.length) {
    say(t.nothingTo);
    return;
  }
  const teams = [...new Set(changes.map((c) => c.team))];
  if (teams.length === 1 && state.view === "team" && teams[0] !== state.open) {
    openTeam(teams[0]);
    selectSlot(changes[0].slot);
  } else if (teams.length === 1 && state.view === "team" && changes.length === 1) {
    selectSlot(changes[0].slot);
  }
  say(said(describeChanges(changes)));
}

export const undo = () => undoRedo(requests.undo(), t.undid);
export const redo = () => undoRedo(requests.redo(), t.redid);

export function wireHistory() {
  $("undo").addEventListener("click", undo);
  $("redo").addEventListener("click", redo);
}

on("marks", () => {
  $("undo").disabled = !state.canUndo;
  $("redo").disabled = !state.canRedo;
});
