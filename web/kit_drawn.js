// A team's kit as the page holds it now, drawn in the vision chosen.
import { drawTeam } from "./picture.js";
import { state } from "./state.js";

export function drawKit(canvas, team, scale) {
  drawTeam(canvas, state.template, state.teams[team - 1].words, scale, state.vision);
}
