// The studio's server, which holds the working table and the history: the page is a view of it.
//
// Every call answers {status, ok, json}; none throws. A studio that cannot be reached (stopped, or
// the connection failed) answers {status: 0, ok: false, unreachable: true}; one that no longer
// knows this browser answers 403 with the code "signed_out", which is also told to the one
// function given to whenSignedOut.
let signedOut = () => {};

export function whenSignedOut(callback) {
  signedOut = callback;
}

async function call(method, path, body) {
  const options = { method, headers: {}, credentials: "same-origin" };
  if (body !== undefined) {
    options.headers["Content-Type"] = "application/json";
    options.body = JSON.stringify(body);
  }
  let response;
  try {
    response = await fetch(path, options);
  } catch (error) {
    return { status: 0, ok: false, unreachable: true, json: { error: String(error.message || error) } };
  }
  let json = null;
  try {
    json = await response.json();
  } catch (error) {
    json = { error: response.statusText };
  }
  if (response.status === 403 && json && json.code === "signed_out") signedOut();
  return { status: response.status, ok: response.ok, json };
}

export const api = {
  state: (since) => call("GET", since ? `/api/state?since=${since}` : "/api/state"),
  template: () => call("GET", "/api/template"),
  edit: (edits, coalesce) => call("POST", "/api/edit", { edits, coalesce }),
  undo: () => call("POST", "/api/undo", {}),
  redo: () => call("POST", "/api/redo", {}),
  copy: (from, to, part) => call("POST", "/api/copy", { from, to, part }),
  swap: (a, b) => call("POST", "/api/swap", { a, b }),
  importPack: (pack, name, apply) => call("POST", "/api/import", { pack, name, apply }),
  // keep: [{team, slot, keep: "file" | "studio"}] for the words both sides changed.
  save: (overwrite, keep) => call("POST", "/api/save", keep ? { overwrite, keep } : { overwrite }),
  reload: () => call("POST", "/api/reload", {}),
  bringBack: () => call("POST", "/api/bring-back", {}),
};
