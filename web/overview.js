// The overview: a card of every team, with its player, its marks and a box to select it, which the
// arrow keys move among; the search by name, number or range, or the word for a clash ("clash",
// "choque") for the teams in one, from which Enter opens the first team found and the down arrow
// goes to it.
import { api } from "./api.js";
import { moveInGrid } from "./moves.js";
import { drawKit } from "./kit_drawn.js";
import { $, mark, t } from "./page.js";
import { pickCard } from "./selection.js";
import {
  findingsOf,
  heading,
  isClash,
  isUnsaved,
  on,
  openMatch,
  openTeam,
  reached,
  state,
} from "./state.js";
import { askLatest, latestDone } from "./sync.js";

export function buildOverview() {
  const grid = $("teams");
  grid.textContent = "";
  // Built apart and put in at once: one layout for all the cards.
  const cards = document.createDocumentFragment();
  for (const team of state.teams) {
    const card = document.createElement("li");
    card.className = "card";
    card.id = `card-${team.team}`;
    const pick = document.createElement("input");
    pick.type = "checkbox";
    pick.className = "pick";
    pick.id = `pick-${team.team}`;
    pick.setAttribute("aria-label", t.selectTeam(heading(team.team)));
    pick.addEventListener("click", (event) => pickCard(team.team, event, true));
    const open = document.createElement("button");
    open.type = "button";
    open.className = "team";
    open.id = `team-${team.team}`;
    open.dataset.team = team.team;
    const canvas = document.createElement("canvas");
    const label = document.createElement("span");
    label.className = "label";
    label.textContent = heading(team.team);
    open.append(canvas, label);
    open.addEventListener("click", (event) => {
      if (event.ctrlKey || event.metaKey || event.shiftKey) pickCard(team.team, event, false);
      else openTeam(team.team);
    });
    open.addEventListener("keydown", (event) => moveInGrid(event, grid.querySelectorAll(".team")));
    const marks = document.createElement("span");
    marks.className = "marks";
    card.append(pick, open, marks);
    cards.append(card);
    drawKit(canvas, team.team, 1);
  }
  grid.append(cards);
  markCards();
}

function drawThumbnail(number) {
  const card = $(`team-${number}`);
  if (card) drawKit(card.querySelector("canvas"), number, 1);
}

// The marks of every card, or of the teams numbered: each mark its own element, apart from the
// next. Every change's answer brings the marks of all 89, mostly as they were: a card's are made
// again only when they change.
function markCards(numbers = null) {
  for (const team of numbers ? numbers.map((n) => state.teams[n - 1]) : state.teams) {
    const card = $(`card-${team.team}`);
    if (!card) continue;
    const unsaved = isUnsaved(team.team),
      clash = state.clashes.has(team.team);
    card.classList.toggle("unsaved", unsaved);
    card.classList.toggle("clash", clash);
    const marks = card.querySelector(".marks");
    const shown = `${unsaved} ${clash && inAClash(team.team)} ${clash}`;
    if (marks.shown === shown) continue;
    marks.shown = shown;
    marks.textContent = "";
    if (unsaved) marks.append(mark("span", "unsaved-mark", "● " + t.unsaved));
    if (unsaved && clash) marks.append(" ");
    if (clash) {
      const what = inAClash(team.team) ? t.clash : t.bit15Mark;
      const link = mark("button", "clash-mark", "⚠ " + what);
      link.type = "button";
      link.addEventListener("click", () => followClash(team.team));
      marks.append(link);
    }
  }
}

// Whether `team`'s mark is for a clash of colours: a team whose only finding is bit 15 is in none.
// The findings of the table as it is come just after the marks: until then a team that those of
// an older table do not name (none came yet, or it is newly marked) is taken for a clash, and one
// they name keeps what they said of it.
function inAClash(team) {
  const found = findingsOf(team);
  const current = state.findings !== null && state.findingsAt >= state.version;
  return (!current && !found.length) || found.some(isClash);
}

// A clash mark leads to the match of the two kits that clash, or to the team's own clashes.
function followClash(team) {
  const pair = findingsOf(team).find((f) => f.kind === "shirts-of-two-kits");
  if (pair) openMatch(pair.team, pair.other_team);
  else openTeam(team);
}

// Whether the search's text asks for the teams in a clash.
const asksForClashes = (text) => t.clashWords.includes(text.trim().toLocaleLowerCase(t.language));

function showClashing() {
  const teams = [...state.clashes].filter(inAClash).sort((a, b) => a - b);
  showFound(teams, null);
  $("find-note").textContent = t.findClashes(teams.length);
}

// The search asks the server, which takes names as the tool does and more: accents, case and
// spacing set aside, numbers and ranges. Only the answer to the latest text is shown.
const filter = () =>
  askLatest("find", async (isLatest) => {
    const text = $("filter").value;
    if (!text.trim()) {
      showFound(
        state.teams.map((team) => team.team),
        null,
      );
      return;
    }
    if (asksForClashes(text)) {
      showClashing();
      return;
    }
    const answer = await api.find(text);
    if (!isLatest() || !reached(answer) || !answer.ok) return;
    showFound(answer.json.teams, answer.json.nearest);
  });

// The first team the search shows, once the answer to what was typed is in.
async function firstFound() {
  await latestDone("find");
  return state.teams.map((team) => $(`team-${team.team}`)).find((b) => b.offsetParent !== null);
}

// The search box: the browser's Esc clears it, Enter opens the first team shown, and the down
// arrow goes to it.
async function searchKeys(event) {
  if (event.key !== "Enter" && event.key !== "ArrowDown") return;
  event.preventDefault();
  if (event.key === "Enter" && !$("filter").value.trim()) return; // nothing asked for yet
  const first = await firstFound();
  if (!first) return;
  if (event.key === "Enter") openTeam(Number(first.dataset.team));
  else first.focus();
}

export function showFound(teams, nearest) {
  const shown = new Set(teams);
  for (const team of state.teams) $(`card-${team.team}`).hidden = !shown.has(team.team);
  const note = $("find-note");
  if (teams.length) note.textContent = $("filter").value.trim() ? t.findCount(teams.length) : "";
  else if (nearest && nearest.length)
    note.textContent = t.findNearest(nearest.map((n) => t.teamHeading(n.team, n.name)).join(t.or));
  else note.textContent = t.findNothing;
}

export function wireOverview() {
  $("filter").addEventListener("input", filter);
  $("filter").addEventListener("keydown", searchKeys);
}

// The cards of teams changed while the overview was hidden, drawn once it shows: a drag in the
// team view changes one team many times a second.
const undrawn = new Set();

on("view", () => {
  $("overview").hidden = state.view !== "overview";
  if (state.view !== "overview") return;
  for (const number of undrawn) drawThumbnail(number);
  undrawn.clear();
});
// Back from a team, its card has the focus.
on("left", (team) => $(`team-${team}`).focus());
// The marks, and the findings that tell a clash from bit 15 just after them.
for (const news of ["marks", "findings"])
  on(news, () => {
    markCards();
    if (asksForClashes($("filter").value)) showClashing(); // the teams in a clash now
  });
on("teams", (numbers) => {
  for (const number of numbers)
    if (state.view === "overview") drawThumbnail(number);
    else undrawn.add(number);
  markCards(numbers); // a change the studio has not taken yet may make a team unsaved
});
