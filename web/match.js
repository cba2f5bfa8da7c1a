// The match view: two teams on the pitch and whether their kits clash, as the server measures
// them; and the vision the whole page is seen in.
import { api } from "./api.js";
import { $, mark, refusal, t } from "./page.js";
import { drawTeam } from "./picture.js";
import { chooseVision, enterView, heading, leaveTeam, on, state } from "./state.js";
import { catchUp, reached } from "./sync.js";

let match = { home: 0, away: 0, from: "overview" };
let backToTeam = () => {}; // draws the team view again, given by wireMatch

// Two teams on the pitch in the kits they would wear: the home team in its own, the away team in
// the one of its kits whose shirt is farther from the home shirt, as the server's clash rule
// measures them (in the vision chosen).
export function openMatch(home, away, from) {
  match = { home, away, from, answer: null };
  $("home").value = home;
  $("away").value = away;
  enterView("match");
  showMatch();
  askMatch();
  $("home").focus();
}

export function closeMatch() {
  if (match.from === "team" && state.open) {
    enterView("team");
    backToTeam();
  } else {
    leaveTeam();
    enterView("overview");
  }
}

let matchCount = 0;
async function askMatch() {
  const { home, away } = match;
  const asked = ++matchCount;
  const answer = await api.match(home, away, state.vision);
  if (asked !== matchCount || !reached(answer)) return;
  if (!answer.ok) {
    match.answer = null;
    $("match-verdict").textContent = refusal(answer.json);
    return;
  }
  match.answer = answer.json;
  showMatch();
}

function showMatch() {
  const { home, away, answer } = match;
  const wearing = answer ? answer.choice : away;
  drawTeam($("home-player"), state.template, state.teams[home - 1].words, 4, state.vision);
  drawTeam($("away-player"), state.template, state.teams[wearing - 1].words, 4, state.vision);
  $("home-caption").textContent = t.homeCaption(heading(home));
  $("away-caption").textContent = t.awayCaption(heading(wearing));
  $("home-player").setAttribute("aria-label", t.player(heading(home)));
  $("away-player").setAttribute("aria-label", t.player(heading(wearing)));
  const list = $("match-kits");
  list.textContent = "";
  if (!answer) return;
  for (const kit of answer.kits)
    list.append(
      mark(
        "li",
        kit.clash ? "clash-line" : "",
        t.matchKit(heading(kit.team), Math.round(kit.distance), kit.clash),
      ),
    );
  const chosen = answer.kits.find((kit) => kit.team === answer.choice);
  $("match-verdict").textContent =
    chosen && chosen.clash
      ? t.matchBothClash(heading(answer.choice))
      : t.matchChoice(heading(answer.choice));
  $("match-rule").textContent = t.matchThreshold(
    answer.threshold,
    t.visions[answer.vision || "normal"],
  );
}

// `showTeamAgain` draws the team view again, for the way back to it.
export function wireMatch(showTeamAgain) {
  backToTeam = showTeamAgain;
  $("match-back").addEventListener("click", closeMatch);
  for (const side of ["home", "away"])
    $(side).addEventListener("change", () => {
      match[side] = Number($(side).value);
      match.answer = null;
      showMatch();
      askMatch();
    });
}

// The whole page as a player with red-green colour blindness sees it, and the clash marks as the
// server measures them in that vision.
export async function setVision(vision) {
  chooseVision(vision);
  await catchUp(true);
  if (state.view === "match") askMatch();
}

// The lists of teams of the match, filled once the overview is on screen.
export function fillMatchLists() {
  for (const id of ["home", "away"]) {
    $(id).textContent = "";
    for (const team of state.teams) $(id).append(new Option(heading(team.team), team.team));
  }
}

on("view", () => ($("match-view").hidden = state.view !== "match"));
on("teams", () => {
  if (state.view !== "match") return;
  showMatch();
  askMatch(); // the distances of the kits as they are now
});
