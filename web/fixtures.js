// A group's fixtures: the teams selected as a group of sides, every fixture of it as a grid (a row
// a home side, a column an away side), each cell the two players as they meet in the vision chosen
// and the kit the away side wears, as the studio chooses it; a cell opens the match view with
// those kits on, and "Fix the group" sets every fix of the group as one step of the history.
import { api, requests } from "./api.js";
import { changedWords, describeChanges, wordsNow } from "./changes.js";
import { $, mark, refusal, t } from "./page.js";
import { wornWords } from "./kit_drawn.js";
import { drawTeam } from "./picture.js";
import {
  goBack,
  heading,
  on,
  openFixtures,
  openMatch,
  reached,
  say,
  selectedTeams,
  state,
  takeFixtures,
} from "./state.js";
import { askLatest, change } from "./sync.js";

// The selected teams as sides, each by its first kit (the lower of its two), each once.
function sidesOf(teams) {
  const sides = teams.map((team) => Math.min(team, state.pairs.get(team) || team));
  return [...new Set(sides)];
}

const askFixtures = () =>
  askLatest("fixtures", async (isLatest) => {
    const answer = await api.fixtures(state.group, state.vision);
    if (!isLatest() || !reached(answer)) return;
    if (answer.ok) takeFixtures(answer.json);
    else $("fixtures-rule").textContent = refusal(answer.json);
  });

// A player in what a side wears, drawn a pixel a template pixel in the vision chosen (every vision
// at once as most eyes see). Each side's kit is drawn once a grid, in `drawn`, and copied after:
// sixteen sides show 480 players of fewer than fifty kits.
function player(side, drawn) {
  const key = `${side.shirt}/${side.pants}`;
  if (!drawn.has(key)) {
    const source = document.createElement("canvas");
    const vision = state.vision === "all" ? "normal" : state.vision;
    drawTeam(source, state.template, wornWords(side.shirt, side.pants), 1, vision);
    drawn.set(key, source);
  }
  const source = drawn.get(key);
  const canvas = document.createElement("canvas");
  canvas.width = source.width;
  canvas.height = source.height;
  canvas.getContext("2d").drawImage(source, 0, 0);
  return canvas;
}

// What the away side wears, in words: its choice, and its kit or the kits of its shirt and shorts.
function worn(f) {
  const choice = t.fixtureChoices[f.choice];
  if (f.choice === "none") return choice;
  if (f.choice === "mixed")
    return `${choice}, ${t.fixtureMixed(heading(f.away.shirt), heading(f.away.pants))}`;
  return `${choice}, ${heading(f.away.kit)}`;
}

function cell(f, drawn) {
  const td = document.createElement("td");
  const button = mark("button", `fixture ${f.choice}`, "");
  button.type = "button";
  button.setAttribute(
    "aria-label",
    t.fixtureCell(heading(f.home.team), heading(f.away.team), worn(f)),
  );
  const players = mark("span", "players", "");
  players.append(player(f.home, drawn), player(f.away, drawn));
  button.append(players, mark("span", "choice", t.fixtureChoices[f.choice]));
  button.addEventListener("click", () =>
    openMatch(f.home.kit, f.away.kit || f.away.shirt, f.choice === "mixed"),
  );
  td.append(button);
  return td;
}

function showFixtures() {
  if (state.view !== "fixtures") return;
  const answer = state.fixtures;
  const sides = state.group;
  $("fixtures-title").textContent = t.fixturesTitle(sides.length, t.visionWords(state.vision));
  $("fix-group").disabled = !answer || !answer.fixtures.some((f) => f.fix);
  const grid = $("fixtures-grid");
  grid.textContent = "";
  if (!answer) {
    $("fixtures-rule").textContent = t.fixturesMeasuring;
    return;
  }
  const none = answer.fixtures.filter((f) => f.choice === "none").length;
  $("fixtures-rule").textContent = t.fixturesRule(answer.threshold, none);
  const table = document.createElement("table");
  table.setAttribute("aria-labelledby", "fixtures-title");
  const head = document.createElement("tr");
  head.append(mark("td", "corner", t.fixturesCorner));
  for (const side of answer.sides) {
    const th = mark("th", "", heading(side.team));
    th.scope = "col";
    head.append(th);
  }
  const thead = document.createElement("thead");
  thead.append(head);
  const body = document.createElement("tbody");
  const of = new Map(answer.fixtures.map((f) => [`${f.home.team}-${f.away.team}`, f]));
  const drawn = new Map();
  for (const home of answer.sides) {
    const row = document.createElement("tr");
    const th = mark("th", "", heading(home.team));
    th.scope = "row";
    row.append(th);
    for (const away of answer.sides) {
      const f = of.get(`${home.team}-${away.team}`);
      row.append(f ? cell(f, drawn) : mark("td", "same", ""));
    }
    body.append(row);
  }
  table.append(thead, body);
  grid.append(table);
  // For the benchmark: when the grid chosen was drawn.
  document.body.dataset.fixturesDrawnAt = String(performance.now());
}

async function fixGroup() {
  const before = wordsNow();
  const answer = await change(requests.fixGroup(state.group));
  if (!answer.ok) return;
  const changes = changedWords(before, answer.json.teams);
  say(changes.length ? t.fixedGroup(describeChanges(changes)) : t.nothingFixedInGroup);
}

function showButton() {
  $("to-fixtures").disabled = sidesOf(selectedTeams()).length < 2;
}

export function wireFixtures() {
  $("to-fixtures").addEventListener("click", () => {
    document.body.dataset.fixturesAskedAt = String(performance.now());
    openFixtures(sidesOf(selectedTeams()));
  });
  $("fixtures-back").addEventListener("click", goBack);
  $("fix-group").addEventListener("click", fixGroup);
  showButton();
}

on("view", () => {
  $("fixtures-view").hidden = state.view !== "fixtures";
  if (state.view !== "fixtures") return;
  showFixtures();
  askFixtures();
  $("fixtures-title").focus();
});
on("fixtures", showFixtures);
on("selection", showButton);
// The fixtures as the table is now, and as the vision chosen sees them.
for (const news of ["teams", "vision"])
  on(news, () => {
    if (state.view === "fixtures") askFixtures();
  });
