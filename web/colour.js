// The colour word and the preview's colours, as the program has them (src/kit/colour.h): red in
// bits 0-4, green 5-9, blue 10-14, bit 15 as blue's value 32; the preview shows each component
// times 8, kept to 8 bits. The limits come from the server's template answer (setLimits), so that
// they are written in one place, the program's.
export const limits = { level: 0, blue: 0, bit15Blue: 0 };

export function setLimits(given) {
  limits.level = given.level;
  limits.blue = given.blue;
  limits.bit15Blue = given.bit15_blue;
}

export function decodeWord(word) {
  return { red: word & 0x1f, green: (word >> 5) & 0x1f, blue: (word >> 10) & 0x3f };
}

export function encodeWord({ red, green, blue }) {
  return blue * 1024 + green * 32 + red;
}

// A word's colour levels 0..31 and its bit 15 apart, as the page's controls show them.
export function splitWord(word) {
  const c = decodeWord(word);
  const bit15 = c.blue >= limits.bit15Blue;
  return { red: c.red, green: c.green, blue: bit15 ? c.blue - limits.bit15Blue : c.blue, bit15 };
}

// The components the server takes (blue carrying bit 15) from levels and a bit 15.
export function joinComponents({ red, green, blue }, bit15) {
  return { red, green, blue: blue + (bit15 ? limits.bit15Blue : 0) };
}

export function previewLevel(value) {
  return (value * 8) & 0xff;
}

export function hexOfLevels({ red, green, blue }) {
  return (
    "#" +
    [red, green, blue]
      .map((v) => previewLevel(v).toString(16).padStart(2, "0"))
      .join("")
      .toUpperCase()
  );
}

export function previewHex(word) {
  return hexOfLevels(decodeWord(word));
}

// A channel of 0..255 to its nearest level, as `paletas set --hex` rounds.
export function levelFrom8Bit(channel) {
  return Math.min(limits.level, Math.floor((channel + 4) / 8));
}

// Six hex digits, with or without "#", or "#" and three that stand for six as CSS has them (#F00
// is #FF0000; without the "#", three letters are a word more often than a colour), with white
// space around as a clipboard may hold; null for anything else. The levels are the game's nearest.
export function parseHex(text) {
  const match = /^\s*(?:#?([0-9a-fA-F]{6})|#([0-9a-fA-F]{3}))\s*$/.exec(text);
  if (!match) return null;
  const digits = match[1] || [...match[2]].map((d) => d + d).join("");
  const rgb = parseInt(digits, 16);
  return {
    red: levelFrom8Bit(rgb >> 16),
    green: levelFrom8Bit((rgb >> 8) & 0xff),
    blue: levelFrom8Bit(rgb & 0xff),
  };
}

// Whether `text` is six hex digits (with or without "#"): whole as typed, where three may yet
// become six.
export const isFullHex = (text) => /^\s*#?[0-9a-fA-F]{6}\s*$/.test(text);

// "#C81E1E" as typed, in capitals with its "#", to set beside the game's nearest.
export function typedHex(text) {
  return "#" + text.trim().replace(/^#/, "").toUpperCase();
}

// --- Colour blindness ----------------------------------------------------------------------------
// The visions the server measures clashes in, as its template answer gives them (setVisions): for
// deutan, protan and tritan the matrices of Machado, Oliveira and Fernandes (2009) at severities
// 0.1 to 1, applied to linear RGB; greyscale's weights of relative luminance. The page draws with
// the server's own, so that what it shows is what the marks say.
const visionModel = { severities: {}, luminance: [0.2126, 0.7152, 0.0722] };

export function setVisions(given) {
  visionModel.severities = given.severities;
  visionModel.luminance = given.luminance;
}

// The kinds that take a severity, as the server names them.
export const takesSeverity = (kind) => kind in visionModel.severities;

function toLinear(channel) {
  const c = channel / 255;
  return c <= 0.04045 ? c / 12.92 : Math.pow((c + 0.055) / 1.055, 2.4);
}

function toEncoded(linear) {
  const c = Math.min(1, Math.max(0, linear));
  const encoded = c <= 0.0031308 ? 12.92 * c : 1.055 * Math.pow(c, 1 / 2.4) - 0.055;
  return Math.round(encoded * 255);
}

// [r, g, b] of 0..255 as seen in `vision` ("normal", "deutan", "deutan:0.6", "tritan",
// "greyscale"); every vision at once ("all") is drawn as most eyes see it.
export function seenAs(vision, rgb) {
  const [kind, severity] = vision.split(":");
  const linear = rgb.map(toLinear);
  if (kind === "greyscale") {
    const [r, g, b] = visionModel.luminance;
    const grey = toEncoded(r * linear[0] + g * linear[1] + b * linear[2]);
    return [grey, grey, grey];
  }
  const tenths = severity === undefined ? 10 : Math.round(Number(severity) * 10);
  const matrices = visionModel.severities[kind];
  if (!matrices || tenths === 0) return rgb;
  return matrices[tenths - 1].map((row) =>
    toEncoded(row[0] * linear[0] + row[1] * linear[1] + row[2] * linear[2]),
  );
}

// The components of a colour, in the order its controls show them.
export const COMPONENTS = ["red", "green", "blue"];

// A word's components as the server takes them.
export function splitComponents(word) {
  const c = splitWord(word);
  return joinComponents(c, c.bit15);
}
