// The page's exchange with the studio: whether it is reached, catching up with its state and its
// clash rule's findings, the edits sent one at a time and again until they arrive, the other
// changes sent once, the poll for other tabs' changes, the vision the page sees in, and the stop
// once the studio no longer knows this page.
//
// What the page changed and the studio has not taken is the page's to keep: while the studio does
// not answer, or once the one answering does not know this page (its run ended and another began
// at this address), the page says so, counts those colours and offers them as a pack made from
// what it holds (pendingEdits).
import { api, changesSeenIn, whenSignedOut } from "./api.js";
import { firstTry } from "./first_answers.js";
import { $, refusal, t } from "./page.js";
import {
  chooseVision,
  drawnBack,
  forgetMessage,
  notePending,
  on,
  say,
  state,
  stepTaken,
  takeDelta,
  takeFindings,
  takeFull,
  takeNews,
} from "./state.js";

const POLL_MS = 1000;
const RETRY_FIRST_MS = 250,
  RETRY_MOST_MS = 4000; // waits between tries while the studio is unreachable

export const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// --- Reaching the studio -----------------------------------------------------------------------
let signedOut = false; // the studio no longer knows this page: nothing more is sent
let knownBefore = false; // the studio has answered this page: a refusal since is of a new run
let unreachable = false; // the last request did not reach the studio
// The edits not taken by the studio yet, by team and slot, the latest of each.
const pending = new Map();

export const isSignedOut = () => signedOut;
// Whether the studio cannot take this page's changes now: it does not answer, or does not know it.
export const isLost = () => signedOut || unreachable;

// The edits the studio has not taken, as [{team, slot, red, green, blue}] in team and slot order.
export function pendingEdits() {
  return [...pending.values()].sort(
    (a, b) => a.team - b.team || state.slots.indexOf(a.slot) - state.slots.indexOf(b.slot),
  );
}

function showProblem() {
  const lost = signedOut || unreachable;
  const count = lost ? pending.size : 0;
  $("problem").hidden = !lost;
  $("problem-text").textContent = !lost
    ? ""
    : signedOut
      ? knownBefore
        ? t.newRun(count)
        : t.signedOut
      : t.unreachable(count);
  $("download-pending").hidden = count === 0;
  notePending(count);
}

// Whether an answer came from the studio; the page says so while none does.
export function reached(answer) {
  unreachable = Boolean(answer.unreachable);
  if (!unreachable && answer.status !== 403) knownBefore = true;
  showProblem();
  return !unreachable;
}

whenSignedOut(() => {
  signedOut = true;
  showProblem();
});

// The template and the whole state, asked for again, later and later, until the studio answers.
export async function firstAnswers() {
  let template,
    full,
    wait = RETRY_FIRST_MS;
  for (let ask = firstTry; ; ask = Promise.all([api.template(), api.state()])) {
    [template, full] = await ask;
    if (reached(template.unreachable ? template : full)) return [template, full];
    await sleep(wait);
    wait = Math.min(2 * wait, RETRY_MOST_MS);
  }
}

// Takes the server's state again: all of it, or only what is newer than the page's.
export async function catchUp(whole) {
  const answer = await api.state(whole ? undefined : state.version, state.vision);
  if (!reached(answer) || !answer.ok) return answer;
  takeNews(answer.json.disk);
  if (answer.json.teams) takeFull(answer.json);
  return answer;
}

// The clash rule's findings, with their fixes, follow the table: asked again whenever the table
// is newer than those the page has, one request at a time, and again, later and later, while the
// studio cannot be reached. A change's answer brings the marks; the findings come just after.
let askingFindings = false;

async function catchUpFindings() {
  if (askingFindings) return;
  askingFindings = true;
  let wait = RETRY_FIRST_MS;
  while (!signedOut && (state.findings === null || state.findingsAt < state.version)) {
    const answer = await api.clashes(state.vision);
    if (reached(answer) && answer.ok) {
      takeFindings(answer.json);
      if (answer.json.vision === state.vision && answer.json.version >= state.version) break;
      continue; // the table or the vision moved on meanwhile
    }
    await sleep(wait);
    wait = Math.min(2 * wait, RETRY_MOST_MS);
  }
  askingFindings = false;
}

on("marks", catchUpFindings);

// The whole page as a viewer with red-green colour blindness sees it: the marks, the findings
// and every change's answer measured in that vision.
export async function seeIn(vision) {
  chooseVision(vision);
  changesSeenIn(vision);
  catchUpFindings();
  await catchUp(true);
}

// --- Changes -----------------------------------------------------------------------------------
// Edits go to the server one request at a time, in order; the newest edit of a gesture on the
// same colours (one slot, or a garment's) replaces one still waiting, so that a fast drag neither
// floods the server nor arrives out of order. An edit that cannot reach the server is sent again,
// later and later, until it arrives; one the server refuses is drawn back as the server holds it.
const queue = []; // [{edits, coalesce}] not yet answered, the first one perhaps under way
let sending = false;

// Whether a change of this page has not been answered yet.
export const busy = () => sending || queue.length > 0;

const places = (edits) => edits.map((e) => `${e.team} ${e.slot}`).join(",");
const keyOf = (edit) => `${edit.team}/${edit.slot}`;

// Sends edits of one request: one step of the history, or of the gesture's step of `coalesce`.
export function sendEdits(edits, coalesce) {
  const item = { edits, coalesce };
  for (const edit of edits) pending.set(keyOf(edit), edit);
  const last = queue[queue.length - 1];
  if (last && last.coalesce === coalesce && places(last.edits) === places(edits))
    queue[queue.length - 1] = item;
  else queue.push(item);
  send();
}

async function send() {
  if (sending) return;
  sending = true;
  let wait = RETRY_FIRST_MS,
    refused = false;
  while (queue.length && !signedOut) {
    const item = queue[0];
    const answer = await api.edit(item.edits, item.coalesce);
    if (!reached(answer)) {
      await sleep(wait);
      wait = Math.min(2 * wait, RETRY_MOST_MS);
      continue;
    }
    wait = RETRY_FIRST_MS;
    if (signedOut) break; // kept: the studio answering does not know this page
    if (queue[0] === item) queue.shift(); // else a newer edit took its place: that one goes next
    for (const edit of item.edits)
      if (pending.get(keyOf(edit)) === edit) pending.delete(keyOf(edit));
    showProblem();
    if (!answer.ok) {
      refused = true;
      if (!signedOut) say(`${refusal(answer.json)} ${t.drawnBack}`);
    } else if (!queue.length && !refused) {
      takeDelta(answer.json);
    }
  }
  sending = false;
  if (refused && !signedOut) {
    await catchUp(true);
    drawnBack(); // the field in use too: it holds the refused value
  }
}

// A change other than an edit is sent once: were it sent again, an undo whose answer was lost
// would undo twice. What the page shows then comes from the next poll.
export async function change(call) {
  await flush();
  stepTaken();
  const answer = await call();
  if (!reached(answer)) say(t.notReached);
  else if (!answer.ok && !signedOut) say(refusal(answer.json));
  else if (answer.ok) {
    forgetMessage();
    takeDelta(answer.json);
  }
  return answer;
}

// Waits until every edit of this page is answered.
export async function flush() {
  while ((sending || queue.length) && !signedOut) await sleep(5);
}

// --- Other tabs --------------------------------------------------------------------------------
// The server's table is the truth: another tab's changes arrive here within a second. While the
// studio cannot be reached the page asks less and less often; signed out, it stops asking.
let pollWait = POLL_MS;

async function poll() {
  if (signedOut) return;
  if (!sending && !queue.length) {
    const answer = await catchUp(false);
    pollWait = answer.unreachable ? Math.min(2 * pollWait, RETRY_MOST_MS) : POLL_MS;
  }
  if (!signedOut) setTimeout(poll, pollWait);
}

export function startPolling() {
  setTimeout(poll, POLL_MS);
}
