// The history: undo and redo, which say what they took back.
import { api } from "./api.js";
import { previewHex } from "./colour.js";
import { $, t } from "./page.js";
import { heading, on, say, slotName, state } from "./state.js";
import { change } from "./sync.js";
import { openTeam, selectSlot } from "./team.js";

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
    selectSlot(changes[0].slot);
  } else if (teams.length === 1 && state.view === "team" && changes.length === 1) {
    selectSlot(changes[0].slot);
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

export const undo = () => undoRedo(api.undo, t.undid);
export const redo = () => undoRedo(api.redo, t.redid);

export function wireHistory() {
  $("undo").addEventListener("click", undo);
  $("redo").addEventListener("click", redo);
}

on("marks", () => {
  $("undo").disabled = !state.canUndo;
  $("redo").disabled = !state.canRedo;
});
