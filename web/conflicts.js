// The words two sides changed, each with both colours, for the user to keep either, one by one or
// all at once: a save's (the file's and this page's) and a bring-back's (the file's and the last
// run's). What the choices are for is the asker's: it is told them, or that the studio's side is
// to be kept everywhere.
import { $, t } from "./page.js";
import { askingAbout, say, state } from "./state.js";

// The dialog for `json.conflicts`, worded by `purpose` (state.asking says what it holds);
// `replaced` for a file swapped in under the name, which is only to be taken on.
export function askAbout(json, purpose, replaced = false) {
  askingAbout(purpose);
  const list = $("conflict-words");
  list.textContent = "";
  $("conflict-title").textContent = purpose.title;
  $("conflict-text").textContent = purpose.text;
  $("keep-mine").textContent = purpose.keepMine;
  $("keep-file").textContent = purpose.keepFile;
  $("save-choices").textContent = purpose.choose;
  (json.conflicts || []).forEach((c, i) => {
    const item = document.createElement("li");
    item.dataset.team = c.team;
    item.dataset.slot = c.slot;
    const what = document.createElement("span");
    what.textContent = `${t.teamHeading(c.team, c.name)} · ${t.slotNames[c.slot]}:`;
    item.append(what);
    // Each side's word in the shape of the tool's: its preview colour is "preview".
    for (const [side, word, label] of [
      ["file", c.file, t.keepFileChoice],
      ["studio", c.studio, purpose.mine],
    ]) {
      const choice = document.createElement("label");
      const radio = document.createElement("input");
      radio.type = "radio";
      radio.name = `keep-${i}`;
      radio.value = side;
      const swatch = document.createElement("span");
      swatch.className = "swatch";
      swatch.style.background = word.preview;
      const text = document.createElement("span");
      text.textContent = `${label} ${word.preview}`;
      choice.append(radio, swatch, text);
      item.append(choice);
    }
    list.append(item);
  });
  for (const id of ["keep-mine", "keep-file", "save-choices"]) $(id).hidden = replaced;
  $("reload").hidden = !replaced;
  $("conflict").hidden = false;
  $(replaced ? "reload" : "keep-mine").focus();
}

export function closeConflicts() {
  $("conflict").hidden = true;
  askingAbout(null);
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
  state.asking.decide(false, chosen());
}

export function wireConflicts() {
  $("keep-mine").addEventListener("click", () => state.asking && state.asking.decide(true));
  $("keep-file").addEventListener("click", () => state.asking && keepAll("file"));
  $("save-choices").addEventListener("click", () => {
    if (!state.asking) return;
    const keep = chosen();
    if (keep) state.asking.decide(false, keep);
    else say(t.chooseAll);
  });
}
