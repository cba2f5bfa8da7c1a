// Saving and what other programs saved: the save, the words both sides changed (each kept from
// one side or the other), a file replaced under its name, and bringing in what others saved.
import { api } from "./api.js";
import { previewHex } from "./colour.js";
import { askBase } from "./colours_at_hand.js";
import { showNote } from "./labels.js";
import { $, refusal, t } from "./page.js";
import { endGesture, noteSaved, on, say, state, takeDelta, takeNews, teamsOf } from "./state.js";
import { change, flush, isSignedOut, reached } from "./sync.js";

const clock = () =>
  new Date().toLocaleTimeString(t.language, { hour: "2-digit", minute: "2-digit" });

export async function save(overwrite, keep) {
  await flush();
  endGesture();
  say(t.saving);
  const answer = await api.save(overwrite, keep);
  if (!reached(answer)) {
    say(t.notReached);
    return;
  }
  if (answer.status === 409) {
    showConflict(answer.json);
    say(answer.json.replaced ? t.replaced(state.file) : t.conflictStatus);
    return;
  }
  if (!answer.ok) {
    say(isSignedOut() ? "" : refusal(answer.json));
    return;
  }
  $("conflict").hidden = true;
  noteSaved(clock());
  takeDelta(answer.json);
  takeNews(answer.json.disk);
  const brought = answer.json.brought_in || [];
  if (brought.length) say(t.savedBrought(state.savedAt, brought.length, teamsOf(brought)));
  // An interrupted save of another program, put right before this one.
  if (answer.json.note) showNote(t.recoveryNote);
  if (state.open) askBase();
}

// The words another program saved where this page changed them too, each with both colours:
// the user keeps either, one by one or all at once. A file swapped in under the name is only
// to be taken on.
function showConflict(json) {
  const list = $("conflict-words");
  list.textContent = "";
  $("conflict-title").textContent = json.replaced ? t.replacedTitle : t.conflictTitle;
  $("conflict-text").textContent = json.replaced ? t.replaced(state.file) : t.conflict;
  json.conflicts.forEach((c, i) => {
    const item = document.createElement("li");
    item.dataset.team = c.team;
    item.dataset.slot = c.slot;
    const what = document.createElement("span");
    what.textContent = `${t.teamHeading(c.team, c.name)} · ${t.slotNames[c.slot]}:`;
    item.append(what);
    for (const [side, word, label] of [
      ["file", c.file, t.keepFileChoice],
      ["studio", c.studio, t.keepMineChoice],
    ]) {
      const choice = document.createElement("label");
      const radio = document.createElement("input");
      radio.type = "radio";
      radio.name = `keep-${i}`;
      radio.value = side;
      const swatch = document.createElement("span");
      swatch.className = "swatch";
      swatch.style.background = previewHex(word);
      const text = document.createElement("span");
      text.textContent = `${label} ${previewHex(word)}`;
      choice.append(radio, swatch, text);
      item.append(choice);
    }
    list.append(item);
  });
  for (const id of ["keep-mine", "keep-file", "save-choices"]) $(id).hidden = json.replaced;
  $("reload").hidden = !json.replaced;
  $("conflict").hidden = false;
  $(json.replaced ? "reload" : "keep-mine").focus();
}

// Every conflicting word's choice, or null while one is not made.
function chosen() {
  const keep = [];
  for (const [i, item] of [...$("conflict-words").children].entries()) {
    const picked = item.querySelector(`input[name="keep-${i}"]:checked`);
    if (!picked) return null;
    keep.push({ team: Number(item.dataset.team), slot: item.dataset.slot, keep: picked.value });
  }
  return keep;
}

function keepAll(side) {
  for (const radio of $("conflict-words").querySelectorAll(`input[value="${side}"]`))
    radio.checked = true;
  save(false, chosen());
}

// What other programs saved since this page's last load or save, as the server last looked.
function showNews() {
  const disk = state.news;
  if (!disk) {
    $("disk-news").hidden = true;
    return;
  }
  $("disk-news-text").textContent = disk.replaced
    ? t.replaced(state.file)
    : t.diskChanged(state.file, disk.changes.length, teamsOf(disk.changes));
  $("bring-in").textContent = disk.replaced ? t.reload : t.bringIn;
  $("disk-news").hidden = false;
}

// Brings in what other programs saved; the page's own unsaved colours stay.
async function reload() {
  const answer = await change(api.reload);
  if (!answer.ok) return;
  $("conflict").hidden = true;
  takeNews(answer.json.disk);
  const brought = answer.json.brought_in || [];
  say(brought.length ? t.broughtIn(brought.length, teamsOf(brought)) : t.broughtInNothing);
  if (state.open) askBase();
}

export function wireSave() {
  $("save").addEventListener("click", () => save(false));
  $("keep-mine").addEventListener("click", () => save(true));
  $("keep-file").addEventListener("click", () => keepAll("file"));
  $("save-choices").addEventListener("click", () => {
    const keep = chosen();
    if (keep) save(false, keep);
    else say(t.chooseAll);
  });
  $("reload").addEventListener("click", reload);
  $("bring-in").addEventListener("click", reload);
}

on("news", showNews);
