// Saving and what other programs saved: the save, the words both sides changed (each kept from
// one side or the other), a file replaced under its name, and bringing in what others saved.
import { requests } from "./api.js";
import { teamsOf } from "./changes.js";
import { askBase } from "./colours_at_hand.js";
import { askAbout, closeConflicts } from "./conflicts.js";
import { showNote } from "./labels.js";
import { $, t } from "./page.js";
import { noteSaved, on, say, state, takeNews } from "./state.js";
import { change } from "./sync.js";

const clock = () =>
  new Date().toLocaleTimeString(t.language, { hour: "2-digit", minute: "2-digit" });

// A save goes as every change goes (sync.js's change): after this page's edits, its refusal said
// and its reach noted; it is no step of the history, so the slot's change under way goes on.
export async function save(overwrite, keep) {
  const answer = await change(requests.save(overwrite, keep), { step: false, saying: t.saving });
  if (answer.status === 409) {
    showConflict(answer.json);
    say(answer.json.replaced ? t.replaced(state.file) : t.conflictStatus);
    return;
  }
  if (!answer.ok) return;
  closeConflicts();
  noteSaved(clock());
  takeNews(answer.json.disk);
  const brought = answer.json.brought_in || [];
  if (brought.length) say(t.savedBrought(state.savedAt, brought.length, teamsOf(brought)));
  // An interrupted save of another program, put right before this one.
  if (answer.json.note) showNote(t.recoveryNote);
  if (state.open) askBase();
}

// The words another program saved where this page changed them too, each with both colours:
// the user keeps either. A file swapped in under the name is only to be taken on.
function showConflict(json) {
  askAbout(
    json,
    {
      title: json.replaced ? t.replacedTitle : t.conflictTitle,
      text: json.replaced ? t.replaced(state.file) : t.conflict,
      mine: t.keepMineChoice,
      keepMine: t.keepMine,
      keepFile: t.keepFile,
      choose: t.saveChoices,
      decide: save,
    },
    json.replaced,
  );
}

// What other programs saved since this page's last load or save, as the server last looked.
function showNews() {
  const disk = state.news;
  if (!disk || state.asking) {
    $("disk-news").hidden = true;
    return;
  }
  $("disk-news-text").textContent = disk.replaced
    ? t.replaced(state.file)
    : t.diskChanged(state.file, disk.changes.length, teamsOf(disk.changes));
  $("bring-in").textContent = disk.replaced ? t.reload : t.bringIn;
  $("disk-news").hidden = false;
}

// Brings in what other programs saved; the page's own unsaved colours stay. A colour the other
// program saved where this page changed it too is asked about as a save asks: nothing is brought
// in over it until the user has chosen. True when it was brought in.
export async function reload(overwrite = false, keep = undefined) {
  const answer = await change(requests.reload(overwrite, keep));
  if (answer.status === 409 && !answer.json.replaced) {
    askAbout(answer.json, {
      title: t.conflictTitle,
      text: t.reloadConflict,
      mine: t.keepMineChoice,
      keepMine: t.keepMineAndBringIn,
      keepFile: t.keepFileAndBringIn,
      choose: t.bringInChoices,
      decide: reload,
    });
    say(t.reloadConflictStatus);
    return false;
  }
  if (!answer.ok) return false;
  closeConflicts();
  takeNews(answer.json.disk);
  const brought = answer.json.brought_in || [];
  const decided = overwrite || Boolean(keep);
  say(
    brought.length
      ? t.broughtIn(brought.length, teamsOf(brought))
      : decided
        ? t.keptMineOnly
        : t.broughtInNothing,
  );
  if (state.open) askBase();
  return true;
}

export function wireSave() {
  $("save").addEventListener("click", () => save(false));
  $("reload").addEventListener("click", () => reload());
  $("bring-in").addEventListener("click", () => reload());
}

on("news", showNews);
// While the words both sides changed are asked about, that is the one choice shown.
on("asking", showNews);
