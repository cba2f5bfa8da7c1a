// The colour word and the preview's colours, as the program has them (src/kit/colour.h): red in
// bits 0-4, green 5-9, blue 10-14, bit 15 as blue's value 32; the preview shows each component
// times 8, kept to 8 bits.
export const LEVEL_MAX = 31;
export const BLUE_MAX = 63;

export function decodeWord(word) {
  return { red: word & 0x1f, green: (word >> 5) & 0x1f, blue: (word >> 10) & 0x3f };
}

export function encodeWord({ red, green, blue }) {
  return blue * 1024 + green * 32 + red;
}

export function previewLevel(value) {
  return (value * 8) & 0xff;
}

export function previewHex(word) {
  const c = decodeWord(word);
  return "#" + [c.red, c.green, c.blue].map((v) => previewLevel(v).toString(16).padStart(2, "0")).join("").toUpperCase();
}

// A channel of 0..255 to its nearest level, as `paletas set --hex` rounds.
export function levelFrom8Bit(channel) {
  return Math.min(LEVEL_MAX, Math.floor((channel + 4) / 8));
}

// Exactly six hex digits, with or without "#"; null for anything else.
export function parseHex(text) {
  const match = /^#?([0-9a-fA-F]{6})$/.exec(text);
  if (!match) return null;
  const rgb = parseInt(match[1], 16);
  return { red: levelFrom8Bit(rgb >> 16), green: levelFrom8Bit((rgb >> 8) & 0xff), blue: levelFrom8Bit(rgb & 0xff) };
}
