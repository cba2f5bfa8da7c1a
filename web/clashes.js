// Every clash of the table in one list: the header's count, which opens it, and each clash with
// its kits side by side as the page draws them, what clashes, how far apart and how far it must
// be, in the vision chosen, and the fix the studio suggests, applied in one click as one step of
// the history. The words of a finding and its fix are shared with the team view.
import { requests } from "./api.js";
import { changedWords, describeChanges, wordsNow } from "./changes.js";
import { drawKit } from "./kit_drawn.js";
import { $, mark, putText, t } from "./page.js";
import { goBack, heading, isClash, on, openSide, openTeam, say, seenIn, state } from "./state.js";
import { change } from "./sync.js";

const KIT_SCALE = 2;

// --- A finding and its fix in words ------------------------------------------------------------
// How far apart, and how far it must be: "12 apart; 48 needed".
const apart = (finding) => t.apart(finding.distance, state.threshold);

// What clashes, for the list of every clash: "Shirts of 73 Austria and 80 Austria2".
function whatClashes(f) {
  if (f.kind === "shirts-of-two-kits") return t.clashKits(heading(f.team), heading(f.other_team));
  if (f.kind === "shirt-and-pants") return t.clashOwn(heading(f.team));
  return t.clashBit15(t.slotNames[f.slot], heading(f.team));
}

// The fix of a finding in words, with both colours as swatches, and the button that applies it;
// or that no colour clears it.
export function fixLine(finding, describedBy) {
  const line = mark("p", "fix", "");
  const fix = finding.fix;
  if (!fix) {
    line.textContent = t.noFix;
    return line;
  }
  const chip = (word) => {
    const span = mark("span", "chip", "");
    const swatch = mark("span", "swatch", "");
    swatch.style.background = word.preview;
    // Bit 15 said, or a fix that only clears it would read as no change at all.
    span.append(swatch, word.preview + (word.bit15 ? ` · ${t.bit15}` : ""));
    return span;
  };
  const text = mark("span", "fix-text", "");
  text.id = `${describedBy}-fix`;
  text.append(
    `${t.fixLabel} ${t.fixOf(t.slotNames[fix.slot], heading(fix.team))}: `,
    chip(fix.from),
    " → ",
    chip(fix.to),
  );
  const button = mark("button", "apply-fix", t.applyFix);
  button.type = "button";
  button.setAttribute("aria-describedby", `${describedBy} ${text.id}`);
  button.addEventListener("click", () => applyFix(finding));
  line.append(text, " ", button);
  return line;
}

async function applyFix(finding) {
  const before = wordsNow();
  const answer = await change(requests.fix(finding));
  if (answer.ok) say(t.fixed(describeChanges(changedWords(before, answer.json.teams))));
}

async function fixAll() {
  const before = wordsNow();
  const answer = await change(requests.fixAll());
  if (!answer.ok) return;
  const changes = changedWords(before, answer.json.teams);
  say(changes.length ? t.fixedAll(describeChanges(changes)) : t.nothingFixed);
}

// --- The header's count ------------------------------------------------------------------------
function showCount() {
  const found = state.findings;
  const button = $("clash-count");
  if (!found) {
    putText(button, t.clashes);
    return;
  }
  const clashes = found.filter(isClash).length;
  putText(button, t.clashCount(clashes, found.length - clashes));
  button.classList.toggle("pending", found.length > 0);
}

// --- The list of every clash -------------------------------------------------------------------
// A kit's player, a button that opens its team.
function kitButton(team) {
  const button = document.createElement("button");
  button.type = "button";
  button.className = "kit-button";
  button.setAttribute("aria-label", t.openTeam(heading(team)));
  const canvas = document.createElement("canvas");
  drawKit(canvas, team, KIT_SCALE);
  button.append(canvas, mark("span", "label", heading(team)));
  button.addEventListener("click", () => openTeam(team));
  return button;
}

function clashItem(f, index) {
  const item = mark("li", "clash-item", "");
  const kits = mark("div", "clash-kits", "");
  kits.append(kitButton(f.team));
  if (f.kind === "shirts-of-two-kits") kits.append(kitButton(f.other_team));
  const about = mark("div", "clash-about", "");
  const title = mark("h3", "", whatClashes(f));
  title.id = `clash-${index}`;
  about.append(title);
  if (isClash(f)) about.append(mark("p", "clash-line", apart(f) + seenIn(f)));
  about.append(fixLine(f, title.id));
  item.append(kits, about);
  return item;
}

function showClashes() {
  if (state.view !== "clashes") return;
  const found = state.findings || [];
  $("clash-view-title").textContent = t.clashTitle(
    found.filter(isClash).length,
    t.visionWords(state.vision),
  );
  $("clash-rule").textContent = state.findings ? t.clashRule(state.threshold) : "";
  $("fix-all").disabled = !found.some((f) => f.fix);
  const list = $("clash-list");
  // The focus stays where it was, or goes to the next clash's fix when its own is gone.
  const focused = [...list.querySelectorAll(".apply-fix")].indexOf(document.activeElement);
  list.textContent = "";
  found.forEach((f, i) => list.append(clashItem(f, i)));
  if (!found.length) list.append(mark("li", "", state.findings ? t.noClashesAtAll : ""));
  if (focused >= 0) {
    const buttons = list.querySelectorAll(".apply-fix");
    (buttons[Math.min(focused, buttons.length - 1)] || $("clash-view-title")).focus();
  }
}

export function wireClashes() {
  $("clash-count").addEventListener("click", () => openSide("clashes"));
  $("clash-back").addEventListener("click", goBack);
  $("fix-all").addEventListener("click", fixAll);
}

on("view", () => {
  $("clash-view").hidden = state.view !== "clashes";
  if (state.view !== "clashes") return;
  showClashes();
  $("clash-view-title").focus();
});
on("findings", () => {
  showCount();
  showClashes();
});
on("teams", showClashes); // the kits as they are drawn now
