// The match view: two teams on the pitch (state.match), each side in the kit the user chose for it
// (a team's own two kits side by side when they are the two of one side), how far the away side's
// kits are from the home kit as the server measures them, and what the rule of a group's fixtures
// would have the away side wear (its first kit, its other, a mix of the two, or nothing that
// clears); and the vision the whole page is seen in.
import { api } from "./api.js";
import { takesSeverity } from "./colour.js";
import { drawKit, drawWorn } from "./kit_drawn.js";
import { $, refusal, t } from "./page.js";
import { goBack, heading, on, reached, state, takeMatch, wear, wearMix } from "./state.js";
import { askLatest, seeIn } from "./sync.js";

const askMatch = () =>
  askLatest("match", async (isLatest) => {
    const { home, away } = state.match;
    const answer = await api.match(home, away, state.vision);
    if (!isLatest() || !reached(answer)) return;
    if (answer.ok) {
      takeMatch(answer.json);
      return;
    }
    takeMatch(null);
    $("match-verdict").textContent = refusal(answer.json);
  });

// The kits of `team`'s side, in team order: its own and its partner's, or its own alone.
function sideOf(team) {
  const partner = state.pairs.get(team);
  return partner ? [team, partner].sort((a, b) => a - b) : [team];
}

// A radio button a kit, in the group `name`; choosing it puts that kit on its side.
function kitChoice(name, team, text, chosen, side) {
  const label = document.createElement("label");
  const radio = document.createElement("input");
  radio.type = "radio";
  radio.name = name;
  radio.value = team;
  radio.checked = chosen;
  radio.addEventListener("change", () => wearKit(side, team));
  label.append(radio, ` ${text}`);
  return label;
}

// The kits a side may wear as radio buttons, shown when there are at least `least`: the home
// side's when it has two, the away side's with how far each is from the home shirt.
function showKits(id, side, kits, least) {
  const box = $(`${id}-choices`);
  box.textContent = "";
  for (const { team, text } of kits)
    box.append(kitChoice(`${id}-kit`, team, text, team === state.match[side], side));
  $(id).hidden = kits.length < least;
}

// The away side's whole kits as the studio measured them (its first and its other), as radio
// buttons with how far each is from the home kit.
function awayKits(answer) {
  if (!answer) return [];
  return answer.choices
    .filter((c) => c.kit !== null)
    .map((c) => ({
      team: c.kit,
      text: t.matchKit(heading(c.kit), c.apart.shirts, c.apart.pants, answer.threshold, !c.clears),
    }));
}

// What the rule has the away side wear, in words, and whether it is on now.
function verdictOf(answer) {
  const { fixture, choices } = answer;
  const away = fixture.away;
  const { match } = state;
  if (fixture.choice === "mixed")
    return {
      text: t.matchMix(heading(away.shirt), heading(away.pants)),
      wear: t.wearMix(heading(away.shirt), heading(away.pants)),
      on: match.mixed && match.away === away.shirt,
    };
  if (fixture.choice !== "none")
    return {
      text: t.matchChoice(heading(away.kit)),
      wear: t.wear(heading(away.kit)),
      on: !match.mixed && match.away === away.kit,
    };
  const text =
    choices.length > 1
      ? t.matchNothingClears(fixture.fix !== null)
      : t.matchOnlyKitClashes(heading(choices[0].kit));
  return { text, wear: "", on: true };
}

function showMatch() {
  const { home, away, mixed, answer } = state.match;
  const pants = mixed ? state.pairs.get(away) || away : away;
  const awayName = mixed ? t.fixtureMixed(heading(away), heading(pants)) : heading(away);
  $("home").value = home;
  $("away").value = away;
  drawKit($("home-player"), home, 4);
  drawWorn($("away-player"), away, pants, 4);
  $("home-caption").textContent = t.homeCaption(heading(home));
  $("away-caption").textContent = t.awayCaption(awayName);
  $("home-player").setAttribute("aria-label", t.player(heading(home)));
  $("away-player").setAttribute("aria-label", t.player(awayName));
  showKits(
    "home-kits",
    "home",
    sideOf(home).map((team) => ({ team, text: heading(team) })),
    2,
  );
  showKits("away-kits", "away", awayKits(answer), 1);
  if (mixed) for (const radio of $("away-kits").querySelectorAll("input")) radio.checked = false;
  $("match-wear").hidden = true;
  if (!answer) {
    $("match-verdict").textContent = "";
    $("match-rule").textContent = "";
    return;
  }
  const verdict = verdictOf(answer);
  $("match-verdict").textContent = verdict.text;
  if (!verdict.on) {
    $("match-wear").hidden = false;
    $("match-wear").textContent = verdict.wear;
  }
  $("match-rule").textContent = t.matchThreshold(
    answer.threshold,
    t.visionWords(answer.vision || "normal"),
  );
}

// The away side in what the rule has it wear: a kit, or the mix of its two.
function wearChosen() {
  const { answer } = state.match;
  if (!answer) return;
  const { fixture } = answer;
  if (fixture.choice === "mixed") wearMix(fixture.away.shirt);
  else if (fixture.choice !== "none") wearKit("away", fixture.away.kit);
}

// A side takes another kit: the view and the distances follow.
function wearKit(side, team) {
  wear(side, team);
  askMatch();
}

export function wireMatch() {
  $("match-back").addEventListener("click", goBack);
  for (const side of ["home", "away"])
    $(side).addEventListener("change", () => wearKit(side, Number($(side).value)));
  $("match-wear").addEventListener("click", () => {
    wearChosen();
    $("away").focus();
  });
}

// The whole page as a viewer with the vision chosen sees it, and the clash marks as the server
// measures them in that vision: a kind, and for deutan, protan and tritan a severity below the
// full ("deutan:0.6").
async function setVision(vision) {
  await seeIn(vision);
  if (state.view === "match") askMatch();
}

export function wireVision() {
  const chosen = () => {
    const kind = $("vision").value;
    const severity = $("severity").value;
    $("severity-box").hidden = !takesSeverity(kind);
    return takesSeverity(kind) && severity !== "1" ? `${kind}:${severity}` : kind;
  };
  for (const id of ["vision", "severity"])
    $(id).addEventListener("change", () => setVision(chosen()));
}

// The lists of teams of the match, filled once the overview is on screen.
export function fillMatchLists() {
  for (const id of ["home", "away"]) {
    $(id).textContent = "";
    for (const team of state.teams) $(id).append(new Option(heading(team.team), team.team));
    $(id).value = state.match[id] || "";
  }
}

on("view", () => {
  $("match-view").hidden = state.view !== "match";
  if (state.view !== "match") return;
  showMatch();
  askMatch();
  $("home").focus();
});
on("match", showMatch);
on("teams", () => {
  if (state.view !== "match") return;
  showMatch();
  askMatch(); // the distances of the kits as they are now
});
