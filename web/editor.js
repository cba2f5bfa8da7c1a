// The slot editor: the selected slot's colour in sliders, number fields, bit 15, a hex field and
// a picker, each taking what the user does with it as the game's nearest colour, and setting it.
import {
  COMPONENTS,
  encodeWord,
  hexOfLevels,
  joinComponents,
  limits,
  parseHex,
  previewHex,
  splitWord,
  typedHex,
} from "./colour.js";
import { $, t } from "./page.js";
import {
  currentWords,
  endCompare,
  endGesture,
  gestureKey,
  setWord,
  slotName,
  state,
} from "./state.js";
import { sendEdit } from "./sync.js";

let held = null; // the slider a pressed pointer is dragging, if any
let hexTyped = null; // an invalid hex the user is still fixing

// Another team or slot shown lets go of a hex being fixed; another slot, of the notes too.
export function forgetTyped(notes) {
  hexTyped = null;
  if (!notes) return;
  $("hex-note").textContent = "";
  $("number-note").textContent = "";
}

// The selected slot in the sliders, number fields, bit 15, hex field and picker; the control in
// use keeps what the user is doing with it, unless `all`. A hex being fixed stays as typed.
export function showSlot(all = false) {
  $("slot-title").textContent = slotName(state.slot);
  const word = currentWords()[state.slot];
  const c = splitWord(word);
  const idle = (id) => all || document.activeElement !== $(id);
  for (const component of COMPONENTS) {
    // A slider shows the colour held unless a pointer is dragging it; a focused one shows it too.
    if (all || held !== component) $(component).value = c[component];
    if (idle(`${component}-number`)) $(`${component}-number`).value = c[component];
  }
  $("bit15").checked = c.bit15;
  if (hexTyped === null && idle("hex")) $("hex").value = previewHex(word);
  if (idle("picker")) $("picker").value = previewHex(word).toLowerCase();
  showTracks(c);
}

// Each slider's track shows the colour each of its values would give, the other two kept.
function showTracks(levels) {
  const n = limits.level + 1;
  for (const component of COMPONENTS) {
    const stops = [];
    for (let v = 0; v < n; ++v) {
      const colour = hexOfLevels({ ...levels, [component]: v });
      // Each value's band is centred where the thumb stands for it.
      const from = v === 0 ? 0 : ((v - 0.5) / limits.level) * 100;
      const to = v === limits.level ? 100 : ((v + 0.5) / limits.level) * 100;
      stops.push(`${colour} ${from.toFixed(2)}% ${to.toFixed(2)}%`);
    }
    $(component).style.setProperty("--track", `linear-gradient(to right, ${stops.join(", ")})`);
  }
}

// The selected slot's levels as the page holds them, with `component` (when given) at `value`. A
// step of one control changes its own component only: the others come from the colour held, not
// from their controls, which may still show what they showed before a change came in.
function levelsWith(component, value) {
  const { red, green, blue } = splitWord(currentWords()[state.slot]);
  const levels = { red, green, blue };
  if (component) levels[component] = value;
  return levels;
}

// A number field's value within 0..31, whole; the field shows what was taken and the note says
// why when it differs from what was typed. Null while the field is empty or half typed.
function takeNumber(component) {
  const field = $(`${component}-number`);
  const typed = field.value;
  if (typed === "") return null;
  const value = Number(typed);
  const whole = Math.round(value);
  const taken = Math.max(0, Math.min(limits.level, whole));
  let note = "";
  if (whole > limits.level) note = t.numberOver(typed, limits.level);
  else if (whole < 0) note = t.numberUnder(typed, 0);
  else if (whole !== value) note = t.numberNotWhole(typed, taken);
  $("number-note").textContent = note;
  if (String(taken) !== typed) field.value = taken;
  return taken;
}

// Sets the selected slot to `levels` (0..31 each), bit 15 as the switch has it.
export function setLevels(levels, source) {
  setColour(joinComponents(levels, $("bit15").checked), source);
  if (source === "swatch") endGesture();
}

// Sets the selected slot to `components` (bit 15 in blue) and sends it; the picture follows at
// once, while a slider moves.
export function setColour(components, source) {
  const team = state.open,
    slot = state.slot;
  const word = encodeWord(components);
  if (currentWords()[slot] === word) return;
  setWord(word);
  if (source !== "hex") {
    hexTyped = null;
    $("hex").value = previewHex(word);
  }
  sendEdit({ team, slot: state.slots[slot], ...components }, gestureKey());
}

// A hex typed or picked: the game's nearest colour is set and, where it differs, shown beside
// what was typed; an invalid one stays in its field with its message until it is fixed.
function takeHex(typed, source) {
  const levels = parseHex(typed);
  $("hex").setAttribute("aria-invalid", levels ? "false" : "true");
  if (!levels) {
    hexTyped = typed;
    $("hex-note").textContent = t.hexInvalid(typed);
    return;
  }
  hexTyped = null;
  const nearest = hexOfLevels(levels);
  $("hex-note").textContent =
    nearest === typedHex(typed) ? "" : t.hexNearest(typedHex(typed), nearest, limits.level + 1);
  setLevels(levels, source === "picker" ? "picker" : "hex");
  if (source === "picker") $("hex").value = nearest;
}

export function wireEditor() {
  for (const end of ["pointerup", "pointercancel"])
    document.addEventListener(end, () => (held = null));
  for (const component of COMPONENTS) {
    $(component).max = limits.level;
    $(`${component}-number`).max = limits.level;
    $(component).addEventListener("input", () =>
      setLevels(levelsWith(component, Number($(component).value)), "range"),
    );
    $(component).addEventListener("pointerdown", () => (held = component));
    $(component).addEventListener("change", endGesture);
    $(`${component}-number`).addEventListener("input", () => {
      const taken = takeNumber(component);
      if (taken === null) return;
      setLevels(levelsWith(component, taken), "number");
    });
    $(`${component}-number`).addEventListener("change", endGesture);
  }
  $("bit15").addEventListener("change", () => {
    setLevels(levelsWith(), "bit15");
    endGesture();
  });
  $("hex").addEventListener("input", () => takeHex($("hex").value, "hex"));
  $("hex").addEventListener("change", () => {
    endGesture();
    // A field left empty shows the colour again; one left invalid keeps what was typed.
    if (!$("hex").value.trim()) hexTyped = null;
    if (hexTyped === null) {
      $("hex").value = previewHex(currentWords()[state.slot]);
      $("hex").setAttribute("aria-invalid", "false");
    }
  });
  $("picker").addEventListener("input", () => takeHex($("picker").value, "picker"));
  $("picker").addEventListener("change", endGesture);
  // Leaving the slot's controls ends the comparison of before and now.
  $("slot-editor").addEventListener("focusout", (event) => {
    if (!$("slot-editor").contains(event.relatedTarget)) endCompare();
  });
}
