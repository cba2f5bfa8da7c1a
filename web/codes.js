// Kit codes: teams' colours as one line to paste in a chat or a forum post (the studio writes
// them, as `paletas code` does). "Copy as code" copies the code of the team shown or of the teams
// selected; a browser that lets nothing be copied gets it shown, selected, to copy by hand. A code
// pasted or dropped anywhere on the page is previewed and applied as a pack is (packs.js).
import { api } from "./api.js";
import { $, refusal, t } from "./page.js";
import { on, reached, say, selectedTeams, state } from "./state.js";

// Whether a text holds what opens a kit code: "PALETAS", a version digit and a hyphen (of any
// kind a forum makes of one), in any case; the studio reads the rest.
export const holdsCode = (text) => /paletas\s*[1-9]\s*[-\u2010-\u2013\u2212]/i.test(text);

async function copyCode(teams) {
  if (!teams.length) return;
  const answer = await api.code(teams);
  if (!reached(answer)) return say(t.notReached);
  if (!answer.ok) return say(state.signedOut ? "" : refusal(answer.json));
  const { code } = answer.json;
  try {
    await navigator.clipboard.writeText(code);
  } catch {
    showCode(code);
    return;
  }
  say(t.codeCopied(teams.length, code.length));
}

function showCode(code) {
  const field = $("code-text");
  field.value = code;
  const dialog = $("code-dialog");
  if (!dialog.open) dialog.showModal();
  field.focus();
  field.select();
  say(t.codeShown);
}

export function wireCodes() {
  $("copy-code").addEventListener("click", () => copyCode([state.open]));
  $("copy-code-selected").addEventListener("click", () => copyCode(selectedTeams()));
  $("code-close").addEventListener("click", () => $("code-dialog").close());
}

on("selection", () => {
  $("copy-code-selected").disabled = state.selected.size === 0;
});
