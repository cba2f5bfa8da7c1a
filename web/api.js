// The studio's server, which holds the working table and the history: the page is a view of it.
async function call(method, path, body) {
  const options = { method, headers: {}, credentials: "same-origin" };
  if (body !== undefined) {
    options.headers["Content-Type"] = "application/json";
    options.body = JSON.stringify(body);
  }
  const response = await fetch(path, options);
  let json = null;
  try {
    json = await response.json();
  } catch (error) {
    json = { error: response.statusText };
  }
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
};
