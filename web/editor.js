// The slot editor: the selected slot's colour in sliders, number fields, bit 15, a hex field and
// a picker, each taking what the user does with it as the game's nearest colour, and setting it on
// the slot, or on every slot of its garment when "apply to the whole part" is on.
import {
  COMPONENTS,
  encodeWord,
  hexOfLevels,
  isFullHex,
  joinComponents,
  limits,
  parseHex,
  previewHex,
  splitComponents,
  splitWord,
  typedHex,
} from "./colour.js";
import { $, putText, t } from "./page.js";
import {
  currentWords,
  endCompare,
  endGesture,
  garmentOf,
  garmentSlots,
  gestureKey,
  hexSettled,
  holdSlider,
  noteHex,
  on,
  setWords,
  settle,
  slotName,
  state,
  stepBy,
} from "./state.js";
import { sendEdits } from "./sync.js";

// A control's note speaks of the last change: the next change, from anywhere else, takes it away.
function clearNotes(source) {
  if (source !== "number") $("number-note").textContent = "";
  if (source !== "hex" && source !== "picker" && state.hex.typed === null)
    $("hex-note").textContent = "";
}

// The selected slot in the sliders, number fields, bit 15, hex field and picker; the control in
// use keeps what the user is doing with it, unless `all`. A hex being typed stays as typed.
export function showSlot(all = false) {
  putText($("slot-title"), slotName(state.slot));
  const word = currentWords()[state.slot];
  const c = splitWord(word);
  const idle = (id) => all || document.activeElement !== $(id);
  const put = (field, value) => {
    if (field.value !== String(value)) field.value = value;
  };
  for (const component of COMPONENTS) {
    // A slider shows the colour held unless a pointer is dragging it; a focused one shows it too.
    if (all || state.held !== component) put($(component), c[component]);
    if (idle(`${component}-number`)) put($(`${component}-number`), c[component]);
  }
  $("bit15").checked = c.bit15;
  const hex = previewHex(word);
  if (state.hex.typed === null && idle("hex")) put($("hex"), hex);
  else if (hexSettled() && $("hex").value !== hex) {
    // Focused, but showing the page's colour (an undo from the field): the colour now, ready to be
    // typed over as after Enter.
    $("hex").value = hex;
    $("hex").select();
  }
  if (idle("picker")) put($("picker"), previewHex(word).toLowerCase());
  showTracks(c);
  const garment = garmentOf(state.slot);
  $("whole-part-box").hidden = !garment;
  if (!garment) $("whole-part").checked = false;
  else putText($("whole-part-label"), t.wholePart[garment]);
}

// Each slider's track shows the colour each of its values would give, the other two kept; set
// again only when it changes (a slider's own track does not change as it moves).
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
    const track = `linear-gradient(to right, ${stops.join(", ")})`;
    const slider = $(component);
    if (slider.track === track) continue;
    slider.track = track;
    slider.style.setProperty("--track", track);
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

// Whether a colour set now goes to the selected slot's whole garment.
const wholePart = () => Boolean(garmentOf(state.slot)) && $("whole-part").checked;

// Sets the selected slot to `levels` (0..31 each), bit 15 as the switch has it.
export function setLevels(levels, source) {
  setColour(joinComponents(levels, $("bit15").checked), source);
  if (source === "swatch") {
    endGesture();
    settle();
  }
}

// Sets the selected slot to `components` (bit 15 in blue), or its garment's three slots when the
// whole part is on, each of the others keeping its own bit 15; and sends it, as one edit. The
// picture follows at once, while a slider moves.
export function setColour(components, source) {
  const team = state.open,
    words = currentWords();
  const word = encodeWord(components);
  const { red, green, blue } = splitWord(word);
  // Bit 15 is each slot's own: turning it changes the selected slot alone.
  const together = wholePart() && source !== "bit15";
  const slots = together ? garmentSlots(garmentOf(state.slot)) : [state.slot];
  const set = slots.map((slot) => ({
    slot,
    word:
      slot === state.slot
        ? word
        : encodeWord(joinComponents({ red, green, blue }, splitWord(words[slot]).bit15)),
  }));
  if (set.every((s) => words[s.slot] === s.word)) return;
  if (source !== "hex") {
    noteHex({ typed: null, own: true });
    $("hex").value = previewHex(word);
    $("hex").setAttribute("aria-invalid", "false");
  }
  clearNotes(source);
  setWords(set);
  const edits = set.map((s) => ({ team, slot: state.slots[s.slot], ...splitComponents(s.word) }));
  sendEdits(edits, gestureKey());
}

// A hex typed or picked: the game's nearest colour is set and, where it differs, shown beside
// what was typed. While it is being typed, six digits are taken at once; three (#F00), which
// begin six, and a fault wait for the entry to be done (Enter, or the field left). An invalid one
// stays in its field with its message until it is fixed.
function takeHex(typed, source, done) {
  const levels = parseHex(typed);
  const taken = levels && (done || isFullHex(typed));
  $("hex").setAttribute("aria-invalid", levels || !done ? "false" : "true");
  if (!taken) {
    noteHex({ typed });
    $("hex-note").textContent = done ? t.hexInvalid(typed) : "";
    return;
  }
  noteHex({ typed: null });
  const nearest = hexOfLevels(levels);
  $("hex-note").textContent =
    nearest === typedHex(typed) ? "" : t.hexNearest(typedHex(typed), nearest, limits.level + 1);
  setLevels(levels, source === "picker" ? "picker" : "hex");
  if (source === "picker" || done) {
    $("hex").value = nearest;
    noteHex({ own: true });
  }
}

// The hex field's entry is done (Enter, or the field left): what it holds is set, or kept with
// its message; a field left empty, or holding only "#", shows the colour again.
function hexDone() {
  const typed = $("hex").value;
  endGesture();
  if (!typed.trim() || typed.trim() === "#") {
    noteHex({ typed: null, own: true });
    $("hex").value = previewHex(currentWords()[state.slot]);
    $("hex").setAttribute("aria-invalid", "false");
    return;
  }
  // Taken already as it was typed (six digits), or not.
  if (state.hex.typed !== null || typed !== previewHex(currentWords()[state.slot]))
    takeHex(typed, "hex", true);
  if (state.hex.typed === null) noteHex({ own: true }); // the colour set, as the field shows it
  settle();
}

// The keyboard's way to type a colour: the hex field, holding "#", ready for the digits.
export function typeHex() {
  const field = $("hex");
  field.focus();
  field.value = "#";
  field.setSelectionRange(1, 1);
  field.setAttribute("aria-invalid", "false");
  noteHex({ typed: "#" });
  $("hex-note").textContent = "";
}

export function wireEditor() {
  for (const end of ["pointerup", "pointercancel"])
    document.addEventListener(end, () => holdSlider(null));
  for (const component of COMPONENTS) {
    const slider = $(component);
    slider.max = limits.level;
    $(`${component}-number`).max = limits.level;
    slider.addEventListener("input", () =>
      setLevels(levelsWith(component, Number(slider.value)), "range"),
    );
    slider.addEventListener("pointerdown", () => {
      holdSlider(component);
      stepBy(true);
    });
    slider.addEventListener("keydown", () => stepBy(false));
    // A drag let go is settled; steps by key are, once the slider is left.
    slider.addEventListener("change", () => {
      endGesture();
      if (state.byPointer) settle();
    });
    slider.addEventListener("blur", settle);
    $(`${component}-number`).addEventListener("input", () => {
      const taken = takeNumber(component);
      if (taken === null) return;
      setLevels(levelsWith(component, taken), "number");
    });
    $(`${component}-number`).addEventListener("change", () => {
      endGesture();
      settle();
    });
  }
  $("bit15").addEventListener("change", () => {
    setLevels(levelsWith(), "bit15");
    endGesture();
  });
  $("hex").addEventListener("input", () => {
    noteHex({ own: false });
    takeHex($("hex").value, "hex", false);
  });
  $("hex").addEventListener("change", hexDone);
  $("hex").addEventListener("keydown", (event) => {
    if (event.key !== "Enter") return;
    event.preventDefault();
    hexDone();
    $("hex").select(); // the next colour typed takes its place
  });
  $("picker").addEventListener("input", () => takeHex($("picker").value, "picker", true));
  $("picker").addEventListener("change", () => {
    endGesture();
    settle();
  });
  // Leaving the slot's controls ends the comparison of before and now.
  $("slot-editor").addEventListener("focusout", (event) => {
    if (!$("slot-editor").contains(event.relatedTarget)) endCompare();
  });
}

// A change made elsewhere (an undo, a copy, a pack) is the next change: the notes go with it; so
// does another slot selected, with the hex being typed (state.js lets it go).
on("step", () => clearNotes(""));
on("slot", (was) => {
  if (was !== state.slot) clearNotes("");
});
