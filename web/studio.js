// The studio's page: a view of the working table the server holds. It draws the players itself,
// from the template's indices and the same colour mapping as the program, and sends every change
// to the server, which keeps the history; what it shows after a change is what a save writes.
// This module starts it: the texts, the first answers of the studio, the views and their wiring.
import { wireClashes } from "./clashes.js";
import { wireCodes } from "./codes.js";
import { wireTimeline } from "./timeline.js";
import { setLimits, setVisions } from "./colour.js";
import { wireColoursAtHand } from "./colours_at_hand.js";
import { wireConflicts } from "./conflicts.js";
import { fillCopyList, wireCopy } from "./copy.js";
import { wireFixtures } from "./fixtures.js";
import { wireEditor } from "./editor.js";
import { wireHistory } from "./history.js";
import { wireKeys } from "./keys.js";
import { followBarHeight, putTexts, showNote, showStatus } from "./labels.js";
import { fillMatchLists, wireMatch, wireVision } from "./match.js";
import { wireOffer } from "./offer.js";
import { buildOverview, showFound, wireOverview } from "./overview.js";
import { wirePacks } from "./packs.js";
import { $, refusal, t } from "./page.js";
import { wirePalette } from "./palette.js";
import { wireSave } from "./save.js";
import { fillBulkLists, wireSelection } from "./selection.js";
import { say, state, takeFile, takeFull, takeNews, takeTemplate, unsavedTeams } from "./state.js";
import { busy, firstAnswers, startPolling } from "./sync.js";
import { wireTeam } from "./team.js";

// A task posted in a frame's callback runs once that frame is drawn.
const afterFrame = () => new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));

async function start() {
  putTexts();
  showStatus();
  followBarHeight();
  const [template, full] = await firstAnswers();
  if (!template.ok || !full.ok) {
    if (!state.signedOut) say(refusal(template.ok ? full.json : template.json));
    return;
  }
  takeTemplate(template.json);
  setLimits(template.json.limits);
  setVisions(template.json.visions);
  const notice = template.json.notice ? ` (${refusal(template.json.notice)})` : "";
  if (!template.json.available) showNote(`${t.noTemplate}${notice}`);
  else if (template.json.note) showNote(`${t.templateWarning}${notice}`);
  takeFull(full.json);
  takeFile(full.json.file);
  $("file").textContent = full.json.file;
  takeNews(full.json.disk);
  buildOverview();
  showFound(
    state.teams.map((team) => team.team),
    null,
  );
  wireEditor();
  wireColoursAtHand();
  wireTeam();
  wireCopy();
  wireSelection();
  wireHistory();
  wireKeys();
  wirePacks();
  wireCodes();
  wireTimeline();
  wireMatch();
  wireClashes();
  wireFixtures();
  wirePalette();
  wireOverview();
  wireVision();
  wireConflicts();
  wireSave();
  wireOffer();
  window.addEventListener("beforeunload", (event) => {
    if (unsavedTeams().length === 0 && !busy()) return;
    event.preventDefault();
    event.returnValue = t.leave;
  });
  // When the overview's 89 players were first on screen, for the benchmark: just after the frame
  // they were drawn for.
  await afterFrame();
  document.body.dataset.readyAt = String(performance.now());
  fillCopyList();
  fillBulkLists();
  fillMatchLists();
  document.body.dataset.ready = "true";
  startPolling();
}

start();
