// The circles among the page's modules: each module of a folder (web/) with the modules it
// imports, and every circle of imports among them, as `node import_cycles.js FOLDER` prints them
// ("web/a.js → web/b.js → web/a.js"), exiting 1 when there is one, or an import that names no
// module of the folder. The page's modules import each other as "./name.js" (or "/name.js", as
// the studio serves them): anything else is reported, so that no import goes unchecked. Modules
// the build makes for the page from elsewhere (`node import_cycles.js web faults.js`) are named
// after the folder: they import nothing.
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

// What a module's source imports: the names of its static imports and re-exports, side-effect
// imports too, written as Prettier writes them (each statement at the start of a line, perhaps
// over several lines).
export function importsOf(source) {
  const statement = /^[ \t]*(?:import|export)\b(?:[^;"'`]*?\bfrom)?\s*(["'])([^"'\n]+)\1/gm;
  return [...source.matchAll(statement)].map((m) => m[2]);
}

// The imports among `modules` ({name: source}): {graph: Map(name → [names]), faults: [text]}.
export function graphOf(modules) {
  const graph = new Map();
  const faults = [];
  for (const [name, source] of Object.entries(modules)) {
    const named = [];
    for (const specifier of importsOf(source)) {
      const plain = /^\.?\/([^/]+\.js)$/.exec(specifier);
      if (!plain) faults.push(`${name} imports "${specifier}", which is no module of the folder`);
      else if (!(plain[1] in modules))
        faults.push(`${name} imports "${specifier}", which the folder does not hold`);
      else named.push(plain[1]);
    }
    graph.set(name, named);
  }
  return { graph, faults };
}

// One circle of each group of modules that reach one another (Tarjan's strongly connected
// components): the shortest from the group's first module by name back to itself, which is
// repeated at its end. Groups in the order of their first module.
export function circles(graph) {
  const index = new Map(),
    low = new Map(),
    stack = [],
    groups = [];
  let next = 0;
  const visit = (name) => {
    index.set(name, next);
    low.set(name, next++);
    stack.push(name);
    for (const to of graph.get(name) || []) {
      if (!index.has(to)) {
        visit(to);
        low.set(name, Math.min(low.get(name), low.get(to)));
      } else if (stack.includes(to)) low.set(name, Math.min(low.get(name), index.get(to)));
    }
    if (low.get(name) !== index.get(name)) return;
    const group = [];
    let member;
    do {
      member = stack.pop();
      group.push(member);
    } while (member !== name);
    const circular = group.length > 1 || (graph.get(name) || []).includes(name);
    if (circular) groups.push(group.sort());
  };
  for (const name of [...graph.keys()].sort()) if (!index.has(name)) visit(name);
  return groups.sort((a, b) => (a[0] < b[0] ? -1 : 1)).map((group) => shortestCircle(graph, group));
}

// The shortest way from the group's first module back to it, within the group.
function shortestCircle(graph, group) {
  const start = group[0];
  const inGroup = new Set(group);
  const before = new Map(); // a module reached → the module the way came from
  const queue = [start];
  while (queue.length && !before.has(start)) {
    const name = queue.shift();
    for (const to of graph.get(name) || [])
      if (inGroup.has(to) && !before.has(to)) {
        before.set(to, name);
        queue.push(to);
      }
  }
  const way = [start];
  for (let at = before.get(start); at !== start; at = before.get(at)) way.unshift(at);
  return [start, ...way];
}

function main(folder, made) {
  const modules = {};
  for (const name of fs.readdirSync(folder).sort())
    if (name.endsWith(".js")) modules[name] = fs.readFileSync(path.join(folder, name), "utf8");
  for (const name of made) modules[name] = "";
  const { graph, faults } = graphOf(modules);
  const found = circles(graph);
  const shown = (name) => path.join(folder, name);
  for (const fault of faults) console.error(`${folder}: ${fault}`);
  for (const circle of found)
    console.error(`a circle of imports: ${circle.map(shown).join(" → ")}`);
  return faults.length || found.length ? 1 : 0;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  if (process.argv.length < 3) {
    console.error("usage: node import_cycles.js FOLDER [MADE.js...]");
    process.exit(2);
  }
  process.exit(main(process.argv[2], process.argv.slice(3)));
}
