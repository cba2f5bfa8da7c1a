// Every text of the page, one table a language. The page takes the browser's language: Spanish
// for "es", English otherwise. Slot names stay the program's (pants1..3) in packs and the tool;
// the page says "Shorts" in English and "Pantalón" in Spanish.
// Each language's table is a module of its own (texts_es.js, texts_en.js), so that each stays one
// table a reader can take in.
import { en } from "./texts_en.js";
import { es } from "./texts_es.js";

export const texts = { es, en };

export function pickTexts(language) {
  return (language || "").toLowerCase().startsWith("es") ? texts.es : texts.en;
}
