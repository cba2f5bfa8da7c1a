// A colour typed as hex beside its colour well, as the fields that set one colour on many slots
// have it (the selection's, the palette's replace): what was typed or picked, and the game's
// nearest colour beside it where it differs; the well shows what a typed colour sets; a fault is
// said once the entry is done, and goes as soon as the entry is a colour.
import { hexOfLevels, limits, parseHex, typedHex } from "./colour.js";
import { $, t } from "./page.js";

// The entry of `ids` ({field, well, note}) as it stands, after `source` ("text" or "picker").
function showEntry(ids, source, done = false) {
  const field = $(ids.field);
  const typed = source === "picker" ? $(ids.well).value : field.value;
  const levels = parseHex(typed);
  field.setAttribute("aria-invalid", levels || !typed || !done ? "false" : "true");
  if (source === "picker") field.value = typedHex(typed);
  if (!levels) {
    $(ids.note).textContent = typed && done ? t.hexInvalid(typed) : "";
    return;
  }
  const nearest = hexOfLevels(levels);
  if (source !== "picker") $(ids.well).value = nearest.toLowerCase();
  $(ids.note).textContent =
    nearest === typedHex(typed) ? "" : t.hexNearest(typedHex(typed), nearest, limits.level + 1);
}

// The levels the entry sets, or null with its fault said.
export function enteredLevels(ids) {
  const typed = $(ids.field).value;
  const levels = parseHex(typed);
  $(ids.field).setAttribute("aria-invalid", levels ? "false" : "true");
  if (!levels) $(ids.note).textContent = t.hexInvalid(typed);
  return levels;
}

export function wireHexEntry(ids) {
  $(ids.field).addEventListener("input", () => showEntry(ids, "text"));
  $(ids.field).addEventListener("change", () => showEntry(ids, "text", true));
  $(ids.well).addEventListener("input", () => showEntry(ids, "picker"));
}
