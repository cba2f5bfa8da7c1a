// Taking from another team: the team chosen by its name or by its picture (a grid of every
// team's player, which the arrow keys move in), and what to take of it: the colour of the slot
// selected, a garment, the uniform, the hair and skin, or all; one step of the history.
import { requests } from "./api.js";
import { changedWords, wordsNow } from "./changes.js";
import { moveInGrid } from "./moves.js";
import { drawKit } from "./kit_drawn.js";
import { $, putText, t } from "./page.js";
import { heading, on, say, slotName, state } from "./state.js";
import { change } from "./sync.js";

// The copy box for the open team: the chosen team's player, and the slot's own colour first.
export function showCopy() {
  if (!state.open || !$("copy-from").options.length) return;
  const part = $("copy-part");
  const slot = state.slots[state.slot];
  const first = part.options[0];
  const wasSlot = part.selectedIndex === 0;
  first.value = slot;
  putText(first, t.copySlot(slotName(state.slot)));
  if (wasSlot) part.selectedIndex = 0;
  drawChosen();
}

// Another slot selected, or a team opened: what to take is the slot's own colour again, unless
// the part chosen holds that slot. A part chosen for another slot (the shirt, while Socks 1 is
// selected) is never taken unseen.
function fitChoice() {
  const part = $("copy-part");
  if (!state.open || !part.options.length) return;
  showCopy();
  const parts = (state.template && state.template.parts) || {};
  const holds = (parts[part.value] || []).includes(state.slots[state.slot]);
  if (part.selectedIndex > 0 && !holds) part.selectedIndex = 0;
}

function drawChosen() {
  const from = Number($("copy-from").value);
  drawKit($("copy-player"), from, 1);
  $("copy-player").setAttribute("aria-label", t.player(heading(from)));
}

// The teams' pictures, drawn once the grid is first opened, and again as their teams change.
function buildPictures() {
  const grid = $("copy-grid");
  if (grid.children.length) return;
  for (const team of state.teams) {
    const item = document.createElement("li");
    const button = document.createElement("button");
    button.type = "button";
    button.id = `copy-team-${team.team}`;
    button.title = heading(team.team);
    button.setAttribute("aria-label", heading(team.team));
    const canvas = document.createElement("canvas");
    const number = document.createElement("span");
    number.textContent = team.team;
    number.setAttribute("aria-hidden", "true");
    button.append(canvas, number);
    button.addEventListener("click", () => choose(team.team));
    button.addEventListener("keydown", (event) =>
      moveInGrid(event, grid.querySelectorAll("button")),
    );
    item.append(button);
    grid.append(item);
    drawPicture(team.team);
  }
}

function drawPicture(number) {
  const button = $(`copy-team-${number}`);
  if (button) drawKit(button.querySelector("canvas"), number, 1);
}

// A team chosen by its picture: the list shows it, and the grid closes.
function choose(team) {
  $("copy-from").value = team;
  drawChosen();
  $("copy-pictures").open = false;
  $("copy-from").focus();
}

async function copy() {
  const from = Number($("copy-from").value);
  const part = $("copy-part");
  const what = part.selectedIndex === 0 ? slotName(state.slot) : t.parts[part.value];
  const before = wordsNow();
  const answer = await change(requests.copy(from, state.open, part.value));
  if (!answer.ok) return;
  // Taken from itself, or from a team of the same colours, nothing changes: and it is said so.
  const changed = changedWords(before, answer.json.teams).length > 0;
  say((changed ? t.copyDone : t.copySame)(what, heading(from)));
}

// The list of teams to copy from and of what to take, filled once the overview is on screen.
export function fillCopyList() {
  $("copy-from").textContent = "";
  for (const team of state.teams) $("copy-from").append(new Option(heading(team.team), team.team));
  const part = $("copy-part");
  part.textContent = "";
  part.append(new Option("", ""));
  // After the slot's own colour, the parts the server names, as the texts order them.
  for (const [name, words] of Object.entries(t.parts)) part.append(new Option(words, name));
  part.value = "uniform";
}

export function wireCopy() {
  $("copy-from").addEventListener("change", drawChosen);
  $("copy-pictures").addEventListener("toggle", () => {
    if ($("copy-pictures").open) buildPictures();
  });
  $("copy").addEventListener("click", copy);
}

on("slot", (was) => {
  if (was !== state.slot) fitChoice();
});
on("opened", fitChoice);
on("teams", (numbers) => {
  if (!$("copy-grid").children.length) return;
  for (const number of numbers) drawPicture(number);
});
