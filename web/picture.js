// The player as the editor draws it: each template index picks an entry of the team's palette
// (the template's colours, the team's fifteen kit colours in their entries); indices above 39
// take entry 39; rows are stored bottom first.
import { decodeWord, previewLevel } from "./colour.js";

export function teamPalette(template, words) {
  const palette = template.palette.map((rgb) => rgb.slice());
  template.slot_entries.forEach((entry, slot) => {
    const c = decodeWord(words[slot]);
    palette[entry] = [previewLevel(c.red), previewLevel(c.green), previewLevel(c.blue)];
  });
  return palette;
}

// Draws the team on `canvas`, `scale` canvas pixels a template pixel each way.
export function drawTeam(canvas, template, words, scale) {
  const width = template.width * scale, height = template.height * scale;
  if (canvas.width !== width) canvas.width = width;
  if (canvas.height !== height) canvas.height = height;
  const context = canvas.getContext("2d");
  const image = context.createImageData(width, height);
  const pixels = new Uint32Array(image.data.buffer);
  const colours = teamPalette(template, words).map(([r, g, b]) => (255 << 24) | (b << 16) | (g << 8) | r);
  const indices = template.indices;
  for (let k = 0; k < indices.length; ++k) {
    const colour = colours[Math.min(indices[k], 39)];
    const x = (k % template.width) * scale;
    const y = (template.height - 1 - Math.floor(k / template.width)) * scale;
    for (let dy = 0; dy < scale; ++dy) {
      const row = (y + dy) * width + x;
      for (let dx = 0; dx < scale; ++dx) pixels[row + dx] = colour;
    }
  }
  context.putImageData(image, 0, 0);
}
