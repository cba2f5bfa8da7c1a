// The studio's refusals in the page's language. The server answers a refusal with its English
// words (`error`, for scripts and logs), a code, the values the code speaks of and, for a fault in
// a text, its place ("pack.json:1:59"). This words the code with its values from the catalogue of
// faults (src/faults/catalogue.def, which the build makes into faults.js): each code's words in
// each language and the phrases they share, in the catalogue's small language of braces, which
// this reads as the tool and the editor do. The English words of the answer are never shown: a
// code this page does not know gets a plain sentence of its own.
import { codes, phrases } from "./faults.js";
import { texts } from "./texts.js";

// --- Reading words -------------------------------------------------------------------------------

// A value by its path in the values: "file", "difference.0", "nearest.length".
function valueAt(v, path) {
  const [first, ...rest] = path.split(".");
  return rest.reduce((value, key) => value[key], v[first]);
}

// The filters a value may go through, in a language; any other name is a table of phrases.
function filters(lang) {
  const slotNames = texts[lang].slotNames;
  const q = (text) => say(phrases[lang].quote, lang, { text });
  return {
    n: (number) => (typeof number === "number" ? number.toLocaleString(lang) : String(number)),
    q,
    // A value as the pack or request wrote it: a JSON string shown as its text, quoted.
    given: (text) => {
      if (typeof text === "string" && text.startsWith('"')) {
        try {
          return q(JSON.parse(text));
        } catch {
          return text;
        }
      }
      return String(text);
    },
    system: (reason) => (reason ? ` (${reason})` : ""),
    list: (names) => names.map((name) => q(name)).join(say(phrases[lang].or, lang, {})),
    // Names as a pack or the tool writes them, all of them: "hair, footwear, skin1".
    names: (names) => names.join(", "),
    slot: (name) => slotNames[name] || q(name),
  };
}

// `words` of `lang` with the values `v`, as the catalogue's header describes them. A branch not
// taken is read past without looking at a value, as a sentence's "a ? b : c" would be.
function say(words, lang, v) {
  const filter = filters(lang);
  let at = 0;
  const phrase = (name, values) => {
    if (!Object.hasOwn(phrases[lang], name)) throw new Error(`no phrase ${name}`);
    return say(phrases[lang][name], lang, values);
  };
  const text = (live, branch) => {
    let out = "";
    while (at < words.length && words[at] !== "}" && !(branch && words[at] === "|")) {
      if (words[at] === "{") {
        at += 1;
        out += braces(live);
      } else {
        out += words[at];
        at += 1;
      }
    }
    return out;
  };
  const through = (stop) => {
    const end = words.indexOf(stop, at);
    const part = words.slice(at, end);
    at = end + 1;
    return part;
  };
  const braces = (live) => {
    if (words[at] === "@") {
      at += 1;
      const name = through("}");
      return live ? phrase(name, v) : "";
    }
    const head = words.slice(at).match(/^[^}:?=]*/)[0];
    at += head.length;
    const sign = words[at];
    at += 1;
    if (sign === "}") return live ? String(valueAt(v, head)) : "";
    if (sign === ":") {
      const name = through("}");
      if (!live) return "";
      const value = valueAt(v, head);
      if (Object.hasOwn(filter, name)) return filter[name](value);
      const own = `${name}.${value}`;
      return phrase(Object.hasOwn(phrases[lang], own) ? own : `${name}.*`, v);
    }
    let holds = false;
    if (sign === "=") {
      const other = words[at] === "=";
      if (other) at += 1;
      const operand = through("?");
      if (live) {
        const value = valueAt(v, head);
        if (other) holds = value === valueAt(v, operand);
        else holds = value === (/^-?\d+$/.test(operand) ? Number(operand) : operand);
      }
    } else if (words[at] === "?") {
      at += 1;
      holds = live && valueAt(v, head) !== undefined;
    } else {
      holds = live && Boolean(valueAt(v, head));
    }
    const yes = text(live && holds, true);
    let no = "";
    if (words[at] === "|") {
      at += 1;
      no = text(live && !holds, true);
    }
    at += 1;
    return holds ? yes : no;
  };
  return text(true, false);
}

// --- A refusal as a sentence ---------------------------------------------------------------------

// A refusal's answer (or the template's notice) as one sentence in the page's language: its place
// in a text when it has one, then what its code says with its values.
export function describeRefusal(json, language) {
  const lang = (language || "").toLowerCase().startsWith("es") ? "es" : "en";
  const v = json || {};
  const unknown = say(phrases[lang].unknown, lang, {});
  if (!Object.hasOwn(codes, v.code)) return unknown;
  let text;
  try {
    text = say(codes[v.code][lang], lang, v);
  } catch {
    text = "undefined";
  }
  // A value the code should carry is missing: better nothing of it than a hole in the sentence.
  if (text.includes("undefined")) return unknown;
  // A value keeps its case; a sentence that starts with the page's own words starts with a capital.
  let valueFirst = Object.entries(v).some(
    ([key, value]) =>
      !["error", "code", "place"].includes(key) &&
      typeof value === "string" &&
      value &&
      text.startsWith(value),
  );
  const at = typeof v.place === "string" && v.place.match(/^(.*):(\d+):(\d+)$/);
  if (at) {
    const body = at[1] === "request body";
    const source = body ? say(phrases[lang].request_body, lang, {}) : at[1];
    text = `${say(phrases[lang].place, lang, { source, line: at[2], column: at[3] })}: ${text}`;
    valueFirst = !body;
  }
  if (!valueFirst) text = text.charAt(0).toLocaleUpperCase(lang) + text.slice(1);
  return /[.?!…]$/.test(text) ? text : `${text}.`;
}
