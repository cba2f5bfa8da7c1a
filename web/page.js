// What every part of the page writes with: its texts in the browser's language, its elements by
// id, a small element with a text, and the studio's refusals in words.
import { describeRefusal } from "./refusals.js";
import { pickTexts } from "./texts.js";

export const t = pickTexts(navigator.language);

export const $ = (id) => document.getElementById(id);

export function mark(tag, className, text) {
  const element = document.createElement(tag);
  element.className = className;
  element.textContent = text;
  return element;
}

// A refusal of the studio, worded in the page's language.
export function refusal(json) {
  return describeRefusal(json || {}, t.language);
}
