// Palette files as drawing programs and palette sites give them, read for their colours: a GIMP
// palette ("GIMP Palette", then "R G B name" lines in decimal), a JASC palette ("JASC-PAL",
// "0100", a count, then "R G B" lines) and a hex list (a colour a line, "RRGGBB", as Lospec gives
// them). Each colour becomes the game's nearest on its 32 levels a channel, each once, in the
// file's order.
import { hexOfLevels, levelFrom8Bit } from "./colour.js";

const EXTENSIONS = [".gpl", ".pal", ".hex"];

// Whether a file dropped is a palette file rather than a pack or a text holding a kit code.
export function isPaletteFile(name, text) {
  const lower = (name || "").toLowerCase();
  if (EXTENSIONS.some((e) => lower.endsWith(e))) return true;
  const first = text
    .replace(/^\uFEFF/, "")
    .split(/\r?\n/, 1)[0]
    .trim();
  return first === "GIMP Palette" || first === "JASC-PAL";
}

const channel = (text) => {
  const value = Number(text);
  return Number.isInteger(value) && value >= 0 && value <= 255 && /^\d+$/.test(text) ? value : null;
};

// The colours of a palette file's text as 8-bit channels, [[r, g, b]], in its order.
function channelsOf(text) {
  const lines = text.replace(/^\uFEFF/, "").split(/\r?\n/);
  const head = lines[0].trim();
  const found = [];
  const decimal = (line) => {
    const parts = line.trim().split(/\s+/);
    const rgb = parts.slice(0, 3).map(channel);
    if (parts.length >= 3 && rgb.every((v) => v !== null)) found.push(rgb);
  };
  if (head === "GIMP Palette") {
    for (const line of lines.slice(1))
      if (line.trim() && !line.startsWith("#") && !/^(Name|Columns):/.test(line)) decimal(line);
  } else if (head === "JASC-PAL") {
    const count = Number(lines[2]);
    for (const line of lines.slice(3, 3 + (Number.isInteger(count) ? count : 0))) decimal(line);
  } else {
    for (const line of lines) {
      const m = /^\s*#?([0-9a-fA-F]{6})\s*$/.exec(line);
      if (m) {
        const v = parseInt(m[1], 16);
        found.push([v >> 16, (v >> 8) & 0xff, v & 0xff]);
      }
    }
  }
  return found;
}

// The game's nearest of each colour of the file ("#F0D020"), each once.
export function paletteColours(text) {
  const colours = channelsOf(text).map(([r, g, b]) =>
    hexOfLevels({ red: levelFrom8Bit(r), green: levelFrom8Bit(g), blue: levelFrom8Bit(b) }),
  );
  return [...new Set(colours)];
}
