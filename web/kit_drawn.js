// A team's kit as the page holds it now, drawn in the vision chosen; and what a side wears when it
// mixes its two kits.
import { drawTeam } from "./picture.js";
import { slotIndex, state } from "./state.js";

export function drawKit(canvas, team, scale) {
  drawTeam(canvas, state.template, state.teams[team - 1].words, scale, state.vision);
}

// The words of the kit `shirt` with the pants and socks of the kit `pants`.
export function wornWords(shirt, pants) {
  const words = state.teams[shirt - 1].words.slice();
  const worn = state.teams[pants - 1].words;
  for (let slot = slotIndex("pants1"); slot <= slotIndex("socks3"); ++slot)
    words[slot] = worn[slot];
  return words;
}

// The player in the shirt of `shirt` and the pants and socks of `pants`, in the vision chosen.
export function drawWorn(canvas, shirt, pants, scale) {
  drawTeam(canvas, state.template, wornWords(shirt, pants), scale, state.vision);
}
