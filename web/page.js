// What every part of the page writes with: its texts in the browser's language, its elements by
// id, a small element with a text, a text put only where it changes, and the studio's refusals in
// words.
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

// Puts `text` into `element` unless it holds it already: a text put again is new to the browser,
// which lays the page out anew for it, and a drag redraws the team many times a second.
export function putText(element, text) {
  if (element.textContent !== text) element.textContent = text;
}

// Sets the attribute `name` of `element` to `value` unless it has it already.
export function putAttribute(element, name, value) {
  if (element.getAttribute(name) !== value) element.setAttribute(name, value);
}

// A refusal of the studio, worded in the page's language.
export function refusal(json) {
  return describeRefusal(json || {}, t.language);
}
