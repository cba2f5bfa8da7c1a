// A team's timeline: each save of it that the file's history keeps, newest first, with the player
// before and after it, its time and the program that made it; any point of it put back, for the
// whole team or one garment, as one step of the history (undone as any other), then saved as
// usual. The timeline is of the file: what the page has not saved is in no save yet.
import { api, requests } from "./api.js";
import { splitComponents } from "./colour.js";
import { $, mark, refusal, t } from "./page.js";
import { drawTeam } from "./picture.js";
import { reload } from "./save.js";
import { goBack, heading, on, openSide, reached, say, slotIndex, state } from "./state.js";
import { askLatest, change } from "./sync.js";

const PLAYER_SCALE = 1;
const PARTS = ["all", "shirt", "pants", "socks"];

// What the timeline shown was asked after: a save of this page's, or another program's the page
// heard of. Only a new one of those can add a point; any other status leaves the list as it is,
// so that a focused button stays where it is.
let askedAfter = "";
const savesSeen = () => JSON.stringify([state.saves, state.news]);

// The studio's timeline of the open team, kept while the view is open: {team, history, saves}.
const askTimeline = () => {
  askedAfter = savesSeen();
  return askLatest("timeline", async (isLatest) => {
    const team = state.open;
    const answer = await api.timeline(team);
    if (!isLatest() || state.view !== "timeline" || state.open !== team) return;
    if (!reached(answer)) return say(t.notReached);
    if (!answer.ok) return say(state.signedOut ? "" : refusal(answer.json));
    showTimeline(answer.json);
  });
};

const when = (iso) =>
  new Intl.DateTimeFormat(t.language, { dateStyle: "medium", timeStyle: "short" }).format(
    new Date(iso),
  );

function player(words, label) {
  const canvas = document.createElement("canvas");
  canvas.setAttribute("role", "img");
  canvas.setAttribute("aria-label", label);
  drawTeam(canvas, state.template, words, PLAYER_SCALE, state.vision);
  return canvas;
}

function chip(word) {
  const span = mark("span", "chip", "");
  const swatch = mark("span", "swatch", "");
  swatch.style.background = word.preview;
  span.append(swatch, word.preview + (word.bit15 ? ` · ${t.bit15}` : ""));
  return span;
}

// One point of the timeline: what it was, the players on either side, and its way back.
function point(id, title, what, before, after, words, number) {
  const item = document.createElement("li");
  item.className = "timeline-point";
  const titleLine = mark("h3", "", title);
  titleLine.id = `${id}-title`;
  item.append(titleLine);
  if (what) item.append(what);
  const pair = mark("span", "players", "");
  if (before) pair.append(player(before.words, before.label), mark("span", "arrow", "→"));
  pair.append(player(after.words, after.label));
  const back = mark("button", "restore", t.timelineRestore(number));
  back.type = "button";
  back.setAttribute("aria-describedby", titleLine.id);
  back.addEventListener("click", () => restore(words, number));
  item.append(pair, back);
  return item;
}

function showTimeline(json) {
  const name = heading(json.team);
  $("timeline-title").textContent = t.timelineTitle(name);
  const list = $("timeline-saves");
  // A button focused in the list is focused again in the new one, at the same point.
  const focused = list.contains(document.activeElement)
    ? document.activeElement.getAttribute("aria-describedby")
    : null;
  list.textContent = "";
  $("timeline-note").textContent = !json.history
    ? t.timelineNone
    : json.saves.length
      ? t.timelineNote(json.saves.length)
      : t.timelineNoneOfTeam;
  for (const save of [...json.saves].reverse()) {
    const what = mark("ul", "timeline-changes", "");
    for (const c of save.changes) {
      const line = mark("li", "", `${t.slotNames[c.slot]}: `);
      line.append(chip(c.from), " → ", chip(c.to));
      what.append(line);
    }
    const program = save.day ? t.timelineDay(save.program) : save.program;
    list.append(
      point(
        `save-${save.save}`,
        t.timelineSave(save.save, when(save.time), program),
        what,
        { words: save.before, label: t.playerBefore(name) },
        { words: save.after, label: t.playerAfter(name) },
        save.after,
        save.save,
      ),
    );
  }
  // As the history began: the team before its first save kept.
  if (json.saves.length) {
    const first = json.saves[0].before;
    list.append(
      point(
        "save-0",
        t.timelineBegan,
        null,
        null,
        { words: first, label: t.playerBegan(name) },
        first,
        0,
      ),
    );
  }
  if (focused) list.querySelector(`[aria-describedby="${focused}"]`)?.focus();
}

// The open team, or the part of it chosen, set to `words` as one step: as after save `number`, or
// as the history began (0).
async function restore(words, number) {
  const part = $("timeline-part").value;
  const names = part === "all" ? state.slots : state.template.parts[part];
  // What another program saved of these colours since is brought in first: measured against the
  // page's colours alone, a colour the page still holds as the point has it would be no change,
  // and the save would then write the other program's colour, not the point's.
  const theirs = (state.news?.changes || []).some(
    (c) => c.team === state.open && names.includes(c.slot),
  );
  if (theirs && !(await reload())) return;
  const now = state.teams[state.open - 1].words;
  const edits = [];
  for (const name of names) {
    const slot = slotIndex(name);
    if (words[slot] !== now[slot])
      edits.push({ team: state.open, slot: name, ...splitComponents(words[slot]) });
  }
  if (!edits.length) return say(t.timelineSame(number));
  const answer = await change(requests.edit(edits));
  if (answer.ok) say(t.timelineRestored(number, t.timelineParts[part], edits.length));
}

export function wireTimeline() {
  const select = $("timeline-part");
  for (const part of PARTS) {
    const option = document.createElement("option");
    option.value = part;
    option.textContent = t.timelineParts[part];
    select.append(option);
  }
  $("to-timeline").addEventListener("click", () => openSide("timeline"));
  $("timeline-back").addEventListener("click", goBack);
}

on("view", () => {
  $("timeline-view").hidden = state.view !== "timeline";
  if (state.view !== "timeline") return;
  $("timeline-title").textContent = t.timelineTitle(heading(state.open));
  askTimeline();
  $("timeline-title").focus();
});
// A save of this page's, or another program's the page has heard of, is a new point.
on("status", () => {
  if (state.view === "timeline" && savesSeen() !== askedAfter) askTimeline();
});
