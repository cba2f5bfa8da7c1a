// The studio's server, which holds the working table and the history: the page is a view of it.
// Every call carries the page's credential (credential.js) and no cookie.
//
// Every call answers {status, ok, json}; none throws. A studio that cannot be reached (stopped, or
// the connection failed) answers {status: 0, ok: false, unreachable: true}; one that no longer
// knows this browser answers 403 with the code "signed_out", and signedOut: true. The page notes
// every answer (state.js's reached); this module holds nothing, so that the first requests go out
// before the rest of the page has loaded.
import { credentialHeaders } from "./credential.js";

// With `asText`, the answer's text and the name it offers as a download, beside its JSON; with
// `priority`, the browser's priority of the request ("high" goes ahead of the page's modules).
async function call(method, path, body, { asText = false, priority } = {}) {
  const options = { method, headers: credentialHeaders(), credentials: "omit" };
  if (priority) options.priority = priority;
  if (body !== undefined) {
    options.headers["Content-Type"] = "application/json";
    options.body = JSON.stringify(body);
  }
  let response;
  try {
    response = await fetch(path, options);
  } catch (error) {
    return { status: 0, ok: false, unreachable: true, json: { error: String(error) } };
  }
  let text = "";
  let json;
  try {
    text = await response.text();
    json = JSON.parse(text);
  } catch {
    json = { error: response.statusText };
  }
  const answer = { status: response.status, ok: response.ok, json };
  if (response.status === 403 && json && json.code === "signed_out") answer.signedOut = true;
  if (asText) {
    answer.text = text;
    answer.disposition = response.headers.get("Content-Disposition");
  }
  return answer;
}

// "?a=1&b=2" of the values given, leaving out those that are unset.
function query(values) {
  const given = Object.entries(values).filter(([, v]) => v !== undefined && v !== null);
  return given.length ? "?" + new URLSearchParams(given).toString() : "";
}

// The normal vision is the server's default: asked without it, the answer is the same.
const visionOf = (vision) => (vision && vision !== "normal" ? vision : undefined);

export const api = {
  state: (since, vision) => call("GET", "/api/state" + query({ since, vision: visionOf(vision) })),
  template: () => call("GET", "/api/template"),
  // The template and the whole state as the page starts, ahead of its modules still on their way:
  // a browser takes six requests at a time to one server, and the first picture needs both.
  first: () =>
    Promise.all([
      call("GET", "/api/template", undefined, { priority: "high" }),
      call("GET", "/api/state", undefined, { priority: "high" }),
    ]),
  find: (text) => call("GET", "/api/find" + query({ q: text })),
  base: (team) => call("GET", "/api/base" + query({ team })),
  // The table as a pack, or what is unsaved of it: {text, disposition} beside the JSON.
  exportPack: (unsaved) =>
    call("GET", "/api/export" + query({ only: unsaved ? "unsaved" : undefined }), undefined, {
      asText: true,
    }),
  match: (home, away, vision) =>
    call("GET", "/api/match" + query({ home, away, vision: visionOf(vision) })),
  clashes: (vision) => call("GET", "/api/clashes" + query({ vision: visionOf(vision) })),
  // The fixtures of a group of `teams` (numbers), each side once, in `vision`.
  fixtures: (teams, vision) =>
    call("GET", "/api/fixtures" + query({ teams: teams.join(","), vision: visionOf(vision) })),
  palette: (near) => call("GET", "/api/palette" + query({ near })),
  // The palette as a file of `format` (gpl, pal, hex): {text, disposition} beside the JSON.
  paletteFile: (format) =>
    call("GET", "/api/palette" + query({ format }), undefined, { asText: true }),
  // A team's saves as the file's history keeps them: {team, history, saves}.
  timeline: (team) => call("GET", "/api/timeline" + query({ team })),
  // The kit code of `teams` (numbers) as the page shows them: {code, teams}.
  code: (teams) => call("GET", "/api/code" + query({ teams: teams.join(",") })),
  // A change of the table (one of `requests`), asked for in the vision the page sees in: its
  // answer measures the clash marks in it, and a fix is worked out in it.
  change: ({ path, body }, vision) =>
    call("POST", path + query({ vision: visionOf(vision) }), body),
};

// The changes of the table, each its route and body, as sync.js sends them.
const request = (path, body) => ({ path, body });

export const requests = {
  edit: (edits, coalesce) => request("/api/edit", { edits, coalesce }),
  undo: () => request("/api/undo", {}),
  redo: () => request("/api/redo", {}),
  copy: (from, to, part) => request("/api/copy", { from, to, part }),
  swap: (a, b, part) => request("/api/swap", { a, b, part }),
  importPack: (pack, name, apply) => request("/api/import", { pack, name, apply }),
  // keep: [{team, slot, keep: "file" | "studio"}] for the words both sides changed.
  save: (overwrite, keep) => request("/api/save", keep ? { overwrite, keep } : { overwrite }),
  // keep: as a save's, for the words both the file and this page changed.
  reload: (overwrite, keep) => request("/api/reload", keep ? { overwrite, keep } : { overwrite }),
  // The pack of an earlier run's (`file`, as the state names it) brought back; keep: as a save's,
  // for the words another program changed since that run.
  bringBack: (file, overwrite, keep) =>
    request("/api/bring-back", keep ? { file, overwrite, keep } : { file, overwrite }),
  dropLastRun: (file) => request("/api/drop-last-run", { file }),
  // A finding as the clash rule gives it ({kind, team, other_team, slot, vision}): its fix, worked
  // out by the studio on the table as it stands, in the vision the clash is seen in.
  fix: ({ kind, team, other_team, slot, vision }) =>
    request("/api/fix", { kind, team, other_team, slot, vision }),
  fixAll: () => request("/api/fix-all", {}),
  // Every fixture of the group of `teams` that one colour can clear, cleared.
  fixGroup: (teams) => request("/api/fix-group", { teams }),
  // Words as the studio writes them ("0x109A"); every team when `teams` is not given.
  replace: (from, to, teams) => request("/api/replace", { from, to, teams }),
};
