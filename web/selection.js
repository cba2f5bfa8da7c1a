// Many teams at once: the teams selected in the overview, and one colour (on a slot, or on its
// whole garment) or one team's part set on all of them as one step of the history.
import { requests } from "./api.js";
import { hexOfLevels, joinComponents, splitComponents, splitWord } from "./colour.js";
import { enteredLevels, wireHexEntry } from "./hex_entry.js";
import { $, t } from "./page.js";
import {
  OPEN_SLOT,
  garmentOf,
  garmentSlots,
  heading,
  on,
  pickTeam,
  pickTeams,
  say,
  selectedTeams,
  slotIndex,
  slotName,
  state,
} from "./state.js";
import { change } from "./sync.js";

function shownTeams() {
  return state.teams.map((team) => team.team).filter((n) => !$(`card-${n}`).hidden);
}

// A click on a card's box, or Ctrl+click on the card, turns one team; Shift+click takes every
// shown team from the last one turned.
export function pickCard(team, event, fromBox) {
  if (!fromBox) event.preventDefault();
  const turnOn = fromBox ? $(`pick-${team}`).checked : !state.selected.has(team);
  pickTeam(team, turnOn, event.shiftKey ? shownTeams() : null);
}

function showSelection() {
  for (const team of state.teams) {
    const picked = state.selected.has(team.team);
    $(`pick-${team.team}`).checked = picked;
    $(`card-${team.team}`).classList.toggle("selected", picked);
  }
  const n = state.selected.size;
  $("selected-count").textContent = n ? t.selectedCount(n) : "";
  $("select-none").disabled = n === 0;
  $("bulk").hidden = n === 0;
  $("bulk-title").textContent = t.bulkTitle(n);
}

// A slot's colour, or its garment's when the whole part is asked for, onto every selected team,
// as one edit and so one step of the history; each slot keeps its bit 15 as it is.
async function bulkSet() {
  const levels = enteredLevels(BULK_HEX);
  if (!levels) return;
  const slot = Number($("bulk-slot").value);
  const garment = garmentOf(slot);
  const whole = garment && $("bulk-whole").checked;
  const slots = whole ? garmentSlots(garment) : [slot];
  const teams = selectedTeams();
  const edits = [];
  for (const team of teams)
    for (const at of slots)
      edits.push({
        team,
        slot: state.slots[at],
        ...joinComponents(levels, splitWord(state.teams[team - 1].words[at]).bit15),
      });
  const answer = await change(requests.edit(edits));
  if (!answer.ok) return;
  const hex = hexOfLevels(levels);
  say(
    whole
      ? t.wholeSetDone(t.garmentSlots[garment], hex, teams.length)
      : t.bulkSetDone(slotName(slot), hex, teams.length),
  );
}

// "The whole part" is offered for a slot of a garment, named by it.
function showBulkWhole() {
  const garment = garmentOf(Number($("bulk-slot").value));
  $("bulk-whole-box").hidden = !garment;
  if (garment) $("bulk-whole-label").textContent = t.wholePart[garment];
}

async function bulkCopy() {
  const from = Number($("bulk-from").value);
  const part = $("bulk-part").value;
  const words = state.teams[from - 1].words;
  const teams = selectedTeams();
  const edits = [];
  for (const team of teams)
    for (const name of state.template.parts[part]) {
      const slot = slotIndex(name);
      edits.push({ team, slot: name, ...splitComponents(words[slot]) });
    }
  const answer = await change(requests.edit(edits));
  if (answer.ok) say(t.bulkCopyDone(t.parts[part], heading(from), teams.length));
}

const BULK_HEX = { field: "bulk-hex", well: "bulk-picker", note: "bulk-hex-note" };

export function wireSelection() {
  $("select-shown").addEventListener("click", () => pickTeams(shownTeams()));
  $("select-none").addEventListener("click", () => pickTeams([]));
  $("bulk-set").addEventListener("click", bulkSet);
  $("bulk-copy").addEventListener("click", bulkCopy);
  wireHexEntry(BULK_HEX);
  $("bulk-hex").addEventListener("keydown", (event) => {
    if (event.key !== "Enter") return;
    event.preventDefault();
    bulkSet();
  });
  $("bulk-slot").addEventListener("change", showBulkWhole);
}

// The lists of the selection's teams and slots, filled once the overview is on screen.
export function fillBulkLists() {
  $("bulk-from").textContent = "";
  for (const team of state.teams) $("bulk-from").append(new Option(heading(team.team), team.team));
  $("bulk-slot").textContent = "";
  state.slots.forEach((name, slot) => $("bulk-slot").append(new Option(t.slotNames[name], slot)));
  $("bulk-slot").value = slotIndex(OPEN_SLOT);
  showBulkWhole();
}

on("selection", showSelection);
