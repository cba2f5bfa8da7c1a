// The arrow keys in a grid of buttons laid out in rows (the teams, the teams' pictures): left and
// right to the one before or after, up and down to the nearest one in the row above or below, as
// they are drawn at the screen's width; Home and End to the first and the last.
const kRowSlack = 4; // pixels: buttons whose tops differ by less are in one row

// Moves the focus from `event`'s button to the one its arrow key points at, among `buttons`
// (those hidden left out). Returns whether the key was one of the grid's.
export function moveInGrid(event, buttons) {
  if (event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return false;
  const shown = [...buttons].filter((b) => b.offsetParent !== null);
  const at = shown.indexOf(event.currentTarget);
  if (at < 0) return false;
  let to;
  if (event.key === "ArrowRight") to = shown[at + 1];
  else if (event.key === "ArrowLeft") to = shown[at - 1];
  else if (event.key === "Home") to = shown[0];
  else if (event.key === "End") to = shown[shown.length - 1];
  else if (event.key === "ArrowDown" || event.key === "ArrowUp")
    to = inNextRow(shown, at, event.key === "ArrowDown" ? 1 : -1);
  else return false;
  event.preventDefault();
  if (to) to.focus();
  return true;
}

// The button of the row below (`by` 1) or above (-1) the one at `at` nearest to it across.
function inNextRow(shown, at, by) {
  const box = (b) => b.getBoundingClientRect();
  const here = box(shown[at]);
  const middle = here.left + here.width / 2;
  let row = null,
    best = null;
  for (let i = at + by; i >= 0 && i < shown.length; i += by) {
    const r = box(shown[i]);
    if (Math.abs(r.top - here.top) < kRowSlack) continue; // the same row
    if (row === null) row = r.top;
    else if (Math.abs(r.top - row) >= kRowSlack) break; // past the next row
    const distance = Math.abs(r.left + r.width / 2 - middle);
    if (!best || distance < best.distance) best = { button: shown[i], distance };
  }
  return best && best.button;
}
