// Packs: a pack's text, from a file chosen, dropped or pasted, previewed as what it would change
// before anything changes, and applied as one step of the history. A pack refused is said beside
// the import, until the next pack is chosen.
import { api } from "./api.js";
import { $, mark, refusal, t } from "./page.js";
import { say } from "./state.js";
import { change, isSignedOut, reached } from "./sync.js";

let importing = null; // {text, name} of the pack previewed

// What a pack would change, old → new with both colours, before anything changes; the focus goes
// into the preview, Enter applies it and Esc cancels it.
export async function previewPack(text, name) {
  showFault("");
  const answer = await api.importPack(text, name, false);
  if (!reached(answer)) {
    say(t.notReached);
    return;
  }
  if (!answer.ok) {
    if (isSignedOut()) return;
    say(refusal(answer.json));
    showFault(t.importFault(refusal(answer.json)));
    return;
  }
  importing = { text, name };
  $("import-name").textContent = t.importName(name);
  const list = $("import-changes");
  list.textContent = "";
  for (const c of answer.json.changes) {
    const item = document.createElement("li");
    const what = document.createElement("span");
    what.textContent = `${t.teamHeading(c.team, c.name)} · ${t.slotNames[c.slot]}:`;
    item.append(what, " ", colourChip(c.from.preview), " → ", colourChip(c.to.preview));
    list.append(item);
  }
  if (!answer.json.changes.length) list.append(mark("li", "", t.importNone));
  $("import-apply").disabled = !answer.json.changes.length;
  const dialog = $("import-preview");
  if (!dialog.open) dialog.showModal();
  $(answer.json.changes.length ? "import-apply" : "import-cancel").focus();
}

// The fault of the last pack chosen, beside the import; none once another is chosen.
function showFault(text) {
  $("import-fault").textContent = text;
  $("import-fault").hidden = !text;
}

function colourChip(hex) {
  const chip = document.createElement("span");
  chip.className = "chip";
  const swatch = document.createElement("span");
  swatch.className = "swatch";
  swatch.style.background = hex;
  chip.append(swatch, hex);
  return chip;
}

async function applyPack() {
  if (!importing || $("import-apply").disabled) return;
  const answer = await change(() => api.importPack(importing.text, importing.name, true));
  if (answer.ok) closePreview();
}

function closePreview() {
  importing = null;
  if ($("import-preview").open) $("import-preview").close();
  $("import").focus();
}

export function wirePacks() {
  $("import").addEventListener("click", () => $("import-file").click());
  $("import-file").addEventListener("change", async () => {
    const file = $("import-file").files[0];
    $("import-file").value = "";
    if (!file) return;
    showFault("");
    previewPack(await file.text(), file.name);
  });
  $("import-apply").addEventListener("click", applyPack);
  $("import-cancel").addEventListener("click", closePreview);
  $("import-preview").addEventListener("cancel", (event) => {
    event.preventDefault();
    closePreview();
  });
  $("import-preview").addEventListener("keydown", (event) => {
    if (event.key === "Enter" && document.activeElement !== $("import-cancel")) {
      event.preventDefault();
      applyPack();
    }
  });
  document.addEventListener("dragover", (event) => {
    event.preventDefault();
    document.body.classList.add("dropping");
  });
  document.addEventListener("dragleave", () => document.body.classList.remove("dropping"));
  document.addEventListener("drop", async (event) => {
    event.preventDefault();
    document.body.classList.remove("dropping");
    const file = event.dataTransfer.files[0];
    if (!file) return;
    showFault("");
    previewPack(await file.text(), file.name);
  });
}
