// What a change did, told in words: the teams it named, and its words against those the page
// held before it ("Shirt 1 of 6 España 1, #C82020 → #2050C0").
import { previewHex, splitWord } from "./colour.js";
import { t } from "./page.js";
import { heading, slotName, state } from "./state.js";

// Teams named once each, in the order of the changes: "30 Uruguay 1, 31 EuroA 1".
export function teamsOf(changes) {
  const named = new Map();
  for (const c of changes) named.set(c.team, t.teamHeading(c.team, c.name));
  return [...named.values()].join(", ");
}

// Every team's words as the page holds them now, to tell afterwards what a change did.
export function wordsNow() {
  return new Map(state.teams.map((team) => [team.team, team.words.slice()]));
}

// The words a change's answer (its teams) set, against `before` (wordsNow): [{team, slot, from,
// to}] in team and slot order.
export function changedWords(before, teams) {
  const changes = [];
  for (const team of teams)
    team.words.forEach((word, slot) => {
      const old = before.get(team.team)[slot];
      if (old !== word) changes.push({ team: team.team, slot, from: old, to: word });
    });
  return changes;
}

// A word as the page shows it: its preview, and bit 15 when it is set ("#000040 · Bit 15"), which
// alone tells apart two words of one preview.
export const wordText = (word) => previewHex(word) + (splitWord(word).bit15 ? ` · ${t.bit15}` : "");

// Changes in words: "Shirt 1 of 6 España 1, #C82020 → #2050C0", or how many colours of which
// teams.
export function describeChanges(changes) {
  const teams = [...new Set(changes.map((c) => c.team))];
  const c = changes[0];
  return changes.length === 1
    ? t.oneChange(slotName(c.slot), heading(c.team), wordText(c.from), wordText(c.to))
    : t.manyChanges(
        changes.length,
        teams.length <= 3 ? teams.map(heading).join(", ") : t.manyTeams(teams.length),
      );
}
