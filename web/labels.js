// The page's own texts, put on its elements once at the start; the status in the header, which
// says what is true now; the problem under it while the studio cannot take this page's changes;
// the note under that; and the header's height, for what sticks below it.
import { COMPONENTS } from "./colour.js";
import { $, putText, t } from "./page.js";
import { teamsOf } from "./changes.js";
import { isLost, on, pendingCount, state, unsavedTeams } from "./state.js";

export function putTexts() {
  document.documentElement.lang = t.language;
  const texts = {
    title: t.title,
    undo: t.undo,
    redo: t.redo,
    save: t.save,
    "file-tools-title": t.fileTools,
    import: t.importPack,
    "export-all": t.exportAll,
    "export-unsaved": t.exportUnsaved,
    "download-pending": t.downloadPending,
    "vision-label": t.vision,
    "severity-label": t.severity,
    "overview-title": t.overview,
    "filter-label": t.filter,
    "select-shown": t.selectShown,
    "select-none": t.selectNone,
    "bulk-slot-label": t.bulkSlot,
    "bulk-hex-label": t.bulkHex,
    "bulk-set": t.bulkSet,
    "bulk-from-label": t.bulkFrom,
    "bulk-part-label": t.bulkPart,
    "bulk-copy": t.bulkCopy,
    "drop-hint": t.dropHere,
    back: t.back,
    "to-match": t.toMatch,
    "slots-title": t.slots,
    "red-label": t.red,
    "green-label": t.green,
    "blue-label": t.blue,
    "bit15-label": t.bit15,
    "bit15-hint": t.bit15Hint,
    "hex-label": t.hex,
    "picker-label": t.picker,
    "copy-colour": t.copyColour,
    "paste-colour": t.pasteColour,
    "own-title": t.ownColours,
    "recent-title": t.recentColours,
    "clashes-title": t.clashes,
    "swap-title": t.swap,
    "swap-part-label": t.swapPart,
    swap: t.swap,
    "copy-title": t.copyFrom,
    "copy-team-label": t.copyTeam,
    "copy-part-label": t.copyPart,
    copy: t.copy,
    "match-back": t.backFromMatch,
    "match-title": t.matchTitle,
    "home-label": t.home,
    "away-label": t.away,
    "import-title": t.importTitle,
    "import-apply": t.apply,
    "import-cancel": t.cancel,
    "conflict-title": t.conflictTitle,
    "keep-mine": t.keepMine,
    "keep-file": t.keepFile,
    "save-choices": t.saveChoices,
    reload: t.reload,
    "bring-in": t.bringIn,
    "offer-dismiss": t.offerDismiss,
    "offer-show": t.offerShow,
    keys: t.keys,
    "keys-title": t.keysTitle,
    "keys-close": t.keysClose,
    "whole-part-hint": t.wholePartHint,
    "copy-pictures-title": t.copyByPicture,
    // Every clash, the match's kits and the palette.
    "clash-count": t.clashes,
    "clash-back": t.goBack,
    "fix-all": t.fixAll,
    "home-kits-title": t.homeKits,
    "away-kits-title": t.awayKits,
    "to-palette": t.toPalette,
    "palette-files-title": t.paletteDownloads,
    "copy-code": t.copyCode,
    "copy-code-selected": t.copyCodeSelected,
    "to-fixtures": t.toFixtures,
    "fixtures-back": t.goBack,
    "fix-group": t.fixGroup,
    "fixtures-legend": t.fixturesLegend,
    "code-title": t.codeTitle,
    "code-note": t.codeShown,
    "code-label": t.codeLabel,
    "code-close": t.codeClose,
    "import-players-title": t.importPlayers,
    "to-timeline": t.toTimeline,
    "timeline-back": t.goBack,
    "timeline-part-label": t.timelinePart,
    "palette-back": t.goBack,
    "palette-title": t.paletteTitle,
    "replace-hex-label": t.replaceHex,
    "replace-all-label": t.replaceAll,
    replace: t.replace,
    "near-title": t.nearTitle,
    "near-levels-label": t.nearLevels,
  };
  for (const [id, text] of Object.entries(texts)) $(id).textContent = text;
  for (const c of COMPONENTS) $(`${c}-number`).setAttribute("aria-label", t[c]);
  $("bulk-picker").setAttribute("aria-label", t.bulkPicker);
  $("replace-picker").setAttribute("aria-label", t.replacePicker);
  for (const option of $("vision").options) option.textContent = t.visions[option.value];
  for (const option of $("severity").options) option.textContent = t.severityName(option.value);
  for (const option of $("swap-part").options) option.textContent = t.swapChoices[option.value];
  for (const [part, name] of Object.entries(t.parts))
    $("bulk-part").append(new Option(name, part, part === "uniform", part === "uniform"));
}

// The status says what is true now: what the last action did until the next change, and else
// what is unsaved and when this page last saved, and what another program saved into the file
// that this page has not brought in. The header counts the unsaved teams and the title carries a
// mark while any is.
// Nothing is said to be saved while colours of this page have not reached the studio, the last
// runs' unsaved changes wait to be brought back, or the file holds colours this page does not.
export function showStatus() {
  const n = unsavedTeams().length;
  const pending = pendingCount();
  const offered = state.offers.length > 0;
  const news = state.news && !state.news.replaced ? state.news.changes.length : 0;
  const waiting = pending > 0 || offered;
  const summary = n
    ? t.unsavedTeams(n) + (state.savedAt ? " " + t.lastSavedAt(state.savedAt) : "")
    : pending
      ? t.pendingStatus(pending)
      : offered
        ? t.offerWaitingStatus
        : state.savedAt
          ? t.savedAt(state.savedAt)
          : t.nothingUnsaved;
  const newsSaid = state.news
    ? " " +
      (state.news.replaced
        ? t.replaced(state.file)
        : t.diskChanged(state.file, news, teamsOf(state.news.changes)))
    : "";
  putText($("status"), state.message || summary + newsSaid);
  putText(
    $("unsaved-count"),
    n
      ? t.unsavedCount(n)
      : pending
        ? t.pendingCount(pending)
        : offered
          ? t.offerWaitingCount
          : state.news
            ? t.fileChangedCount
            : t.allSaved,
  );
  $("unsaved-count").classList.toggle("pending", n > 0 || waiting || Boolean(state.news));
  const title = (n || waiting ? t.unsavedTitleMark : "") + t.title;
  if (document.title !== title) document.title = title;
}

// While the studio cannot take this page's changes: why, how many colours it has not taken, and
// the way to download them.
function showProblem() {
  const lost = isLost();
  const count = pendingCount();
  $("problem").hidden = !lost;
  $("problem-text").textContent = !lost
    ? ""
    : state.signedOut
      ? state.knownBefore
        ? t.newRun(count)
        : t.signedOut
      : t.unreachable(count);
  $("download-pending").hidden = count === 0;
}

on("status", showStatus);
// A change of this page the studio has not taken yet may make a team unsaved.
on("teams", showStatus);
on("reach", () => {
  showProblem();
  showStatus();
});

export function showNote(text) {
  $("note").hidden = false;
  $("note").textContent = text;
}

// The header stays pinned; what sticks below it sits just under it, whatever its height. On a
// narrow screen the players stick under it too: what is brought into view below them (a slot's
// controls) stops short of both.
export function followBarHeight() {
  for (const [id, name] of [
    ["bar", "--bar-height"],
    ["stage", "--stage-height"],
  ]) {
    const element = $(id);
    const put = () => document.documentElement.style.setProperty(name, `${element.offsetHeight}px`);
    new ResizeObserver(put).observe(element);
    put();
  }
}
