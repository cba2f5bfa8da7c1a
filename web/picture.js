// The player as the editor draws it: each template index picks an entry of the team's palette
// (the template's colours, the team's fifteen kit colours in their entries); indices above 39
// take entry 39; rows are stored bottom first. Also which pixels each slot paints, for picking
// a slot on the player and outlining what it paints.
import { decodeWord, previewLevel, seenAs } from "./colour.js";

const kLastEntry = 39;

export function teamPalette(template, words, vision = "normal") {
  const palette = template.palette.map((rgb) => rgb.slice());
  template.slot_entries.forEach((entry, slot) => {
    const c = decodeWord(words[slot]);
    palette[entry] = [previewLevel(c.red), previewLevel(c.green), previewLevel(c.blue)];
  });
  return palette.map((rgb) => seenAs(vision, rgb));
}

// Draws the team on `canvas`, `scale` canvas pixels a template pixel each way, as seen in
// `vision`. With `before` (the words before a change), the left half shows those and the right
// half `words`, to compare.
export function drawTeam(canvas, template, words, scale, vision = "normal", before = null) {
  const width = template.width * scale,
    height = template.height * scale;
  if (canvas.width !== width) canvas.width = width;
  if (canvas.height !== height) canvas.height = height;
  const context = canvas.getContext("2d");
  const image = context.createImageData(width, height);
  const pixels = new Uint32Array(image.data.buffer);
  const packed = (w) =>
    teamPalette(template, w, vision).map(([r, g, b]) => (255 << 24) | (b << 16) | (g << 8) | r);
  const colours = packed(words);
  const left = before ? packed(before) : colours;
  const half = template.width / 2;
  const indices = template.indices;
  for (let k = 0; k < indices.length; ++k) {
    const column = k % template.width;
    const colour = (column < half ? left : colours)[Math.min(indices[k], kLastEntry)];
    const x = column * scale;
    const y = (template.height - 1 - Math.floor(k / template.width)) * scale;
    for (let dy = 0; dy < scale; ++dy) {
      const row = (y + dy) * width + x;
      for (let dx = 0; dx < scale; ++dx) pixels[row + dx] = colour;
    }
  }
  context.putImageData(image, 0, 0);
}

// The slot that paints the template pixel at column x, row y (from the top), or -1.
export function slotAt(template, x, y) {
  if (x < 0 || y < 0 || x >= template.width || y >= template.height) return -1;
  const index = template.indices[(template.height - 1 - y) * template.width + x];
  return template.slot_entries.indexOf(index);
}

// Whether the template paints anything with `slot`.
export function paints(template, slot) {
  return template.indices.includes(template.slot_entries[slot]);
}

// Outlines on `canvas` (laid over the player, `scale` to a template pixel) every pixel that `slot`
// paints (or any of a list of slots): a dark and a light line inside each edge a painted pixel
// shares with an unpainted one, so that the outline shows on any colour. No slot (-1) clears it.
export function drawOutline(canvas, template, slot, scale) {
  const width = template.width * scale,
    height = template.height * scale;
  if (canvas.width !== width) canvas.width = width;
  if (canvas.height !== height) canvas.height = height;
  const context = canvas.getContext("2d");
  context.clearRect(0, 0, width, height);
  const slots = [].concat(slot).filter((s) => s >= 0);
  if (!slots.length) return;
  const painted = (x, y) => slots.includes(slotAt(template, x, y));
  const line = Math.max(1, Math.floor(scale / 4));
  // Each open edge as [x, y, width, height] of its strip `inset` strips in from the edge.
  const strips = (x, y, inset) => {
    const left = x * scale,
      top = y * scale,
      at = inset * line;
    const out = [];
    if (!painted(x - 1, y)) out.push([left + at, top, line, scale]);
    if (!painted(x + 1, y)) out.push([left + scale - line - at, top, line, scale]);
    if (!painted(x, y - 1)) out.push([left, top + at, scale, line]);
    if (!painted(x, y + 1)) out.push([left, top + scale - line - at, scale, line]);
    return out;
  };
  // The light strips first, so that no corner of a dark one is covered.
  for (const [inset, colour] of [
    [1, "#fff"],
    [0, "#000"],
  ]) {
    context.fillStyle = colour;
    for (let y = 0; y < template.height; ++y)
      for (let x = 0; x < template.width; ++x)
        if (painted(x, y)) for (const strip of strips(x, y, inset)) context.fillRect(...strip);
  }
}

// Highlights on `canvas` (laid over the player) what `slots` paint: everything else veiled, and
// what they paint outlined.
export function drawHighlight(canvas, template, slots, scale) {
  drawOutline(canvas, template, slots, scale);
  const context = canvas.getContext("2d");
  context.fillStyle = "rgba(244, 244, 240, 0.72)"; // the page's paper, mostly opaque
  for (let y = 0; y < template.height; ++y)
    for (let x = 0; x < template.width; ++x)
      if (!slots.includes(slotAt(template, x, y)))
        context.fillRect(x * scale, y * scale, scale, scale);
}
