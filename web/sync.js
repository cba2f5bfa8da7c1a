// The page's exchange with the studio: catching up with its state and its clash rule's findings,
// the edits sent one at a time and again until they arrive, the other changes sent once (a save
// among them), each through one path that waits for the edits before it, says a refusal and notes
// the reach; the latest of a view's asks taken and older answers let go; the poll for other tabs'
// changes, the vision the page sees in, and the stop once the studio no longer knows this page.
//
// What the page changed and the studio has not taken is the page's to keep (state.untaken):
// while the studio does not answer, or once the one answering does not know this page (its run
// ended and another began at this address), the page says so, counts those colours and offers
// them as a pack made from what it holds. What this module keeps to itself is the exchange's own
// bookkeeping (what is being sent, which ask is the latest), which no view reads.
import { api, requests } from "./api.js";
import { firstTry } from "./first_answers.js";
import { refusal, t } from "./page.js";
import {
  chooseVision,
  drawnBack,
  endGesture,
  forgetMessage,
  keepUntaken,
  on,
  reached,
  say,
  state,
  stepTaken,
  takeDelta,
  takeFindings,
  takeFull,
  takeNews,
  taken,
} from "./state.js";

const POLL_MS = 1000;
const RETRY_FIRST_MS = 250,
  RETRY_MOST_MS = 4000; // waits between tries while the studio is unreachable

export const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// --- Catching up -------------------------------------------------------------------------------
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
  while (!state.signedOut && (state.findings === null || state.findingsAt < state.version)) {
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
  catchUpFindings();
  await catchUp(true);
}

// --- A view's asks -----------------------------------------------------------------------------
// A view asks again as what it shows changes (a search typed, another kit worn): only the answer
// of its latest ask counts. `ask(isLatest)` makes the ask and takes its answer only while
// isLatest() says no newer ask of `name` has begun.
const latestAsks = new Map(); // name → {done}, the latest ask's

export function askLatest(name, ask) {
  const mine = {};
  latestAsks.set(name, mine);
  mine.done = ask(() => latestAsks.get(name) === mine);
  return mine.done;
}

// Waits until the latest ask of `name` is done, however many begin meanwhile.
export async function latestDone(name) {
  for (let ask; ask !== latestAsks.get(name);) {
    ask = latestAsks.get(name);
    await ask.done;
  }
}

// --- Changes -----------------------------------------------------------------------------------
// Edits go to the server one request at a time, in order, each just after the next frame has been
// drawn: the page shows a step before it sends it, and sends at most one edit a frame. The newest
// edit of a gesture on the same colours (one slot, or a garment's) replaces one still waiting, so
// that a fast drag neither floods the server nor arrives out of order, and its last value is the
// one sent last. An edit that cannot reach the server is sent again, later and later, until it
// arrives; one the server refuses is drawn back as the server holds it.
const queue = []; // [{edits, coalesce}] not yet answered, the first one perhaps under way
let sending = false;

// Just after the next frame has been drawn; or in a tenth of a second when the page is hidden and
// draws none.
function afterNextFrame() {
  return new Promise((done) => {
    const go = () => {
      clearTimeout(timer);
      cancelAnimationFrame(frame);
      setTimeout(done, 0);
    };
    const timer = setTimeout(go, 100);
    const frame = requestAnimationFrame(go);
  });
}

// Whether a change of this page has not been answered yet.
export const busy = () => sending || queue.length > 0;

const places = (edits) => edits.map((e) => `${e.team} ${e.slot}`).join(",");

// Sends edits of one request: one step of the history, or of the gesture's step of `coalesce`.
export function sendEdits(edits, coalesce) {
  const item = { edits, coalesce };
  keepUntaken(edits);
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
  while (queue.length && !state.signedOut) {
    await afterNextFrame();
    const item = queue[0];
    const answer = await api.change(requests.edit(item.edits, item.coalesce), state.vision);
    if (!reached(answer)) {
      await sleep(wait);
      wait = Math.min(2 * wait, RETRY_MOST_MS);
      continue;
    }
    wait = RETRY_FIRST_MS;
    if (state.signedOut) break; // kept: the studio answering does not know this page
    if (queue[0] === item) queue.shift(); // else a newer edit took its place: that one goes next
    taken(item.edits);
    if (!answer.ok) {
      refused = true;
      sayRefusal(answer, t.drawnBack);
    } else if (!queue.length && !refused) {
      takeDelta(answer.json);
    }
  }
  sending = false;
  if (refused && !state.signedOut) {
    await catchUp(true);
    drawnBack(); // the field in use too: it holds the refused value
  }
}

// A refusal of the studio in words, with what the page did about it (`after`); none once the
// studio no longer knows this page, whose problem says so instead. Whether it was said.
function sayRefusal(answer, after = "") {
  if (state.signedOut) return false;
  say(after ? `${refusal(answer.json)} ${after}` : refusal(answer.json));
  return true;
}

// A change other than an edit (one of api.js's `requests`) is sent once: were it sent again, an
// undo whose answer was lost would undo twice. It waits for this page's edits first; what the page
// shows then comes from the next poll. A step of the history (`step`) ends the slot's change
// under way; a save ends only the gesture. `saying` is said while it is under way ("Saving…"), and
// taken back if the studio no longer knows this page. The answer is the caller's to read further
// (a conflict, what was brought in).
export async function change(request, { step = true, saying = "" } = {}) {
  await flush();
  if (step) stepTaken();
  else endGesture();
  if (saying) say(saying);
  const answer = await api.change(request, state.vision);
  if (!reached(answer)) say(t.notReached);
  else if (answer.ok) {
    forgetMessage();
    takeDelta(answer.json);
  } else if (!sayRefusal(answer) && saying) say("");
  return answer;
}

// Waits until every edit of this page is answered.
export async function flush() {
  while (busy() && !state.signedOut) await sleep(5);
}

// --- Other tabs --------------------------------------------------------------------------------
// The server's table is the truth: another tab's changes arrive here within a second. While the
// studio cannot be reached the page asks less and less often; signed out, it stops asking.
let pollWait = POLL_MS;

async function poll() {
  if (state.signedOut) return;
  if (!busy()) {
    const answer = await catchUp(false);
    pollWait = answer.unreachable ? Math.min(2 * pollWait, RETRY_MOST_MS) : POLL_MS;
  }
  if (!state.signedOut) setTimeout(poll, pollWait);
}

export function startPolling() {
  setTimeout(poll, POLL_MS);
}
