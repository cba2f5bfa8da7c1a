// The check of circles among the page's modules, on small folders of modules made here: what it
// takes for an import, the circles it finds and how it names them, and what it refuses.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";
import { circles, graphOf, importsOf } from "./import_cycles.js";

const script = path.join(path.dirname(fileURLToPath(import.meta.url)), "import_cycles.js");

test("imports are found in every form the page writes them, and nothing else is", () => {
  const cases = [
    ['import { a } from "./a.js";', ["./a.js"]],
    ['import {\n  a,\n  b,\n} from "./a.js";', ["./a.js"]],
    ["import * as a from './a.js';", ["./a.js"]],
    ['import "./a.js";', ["./a.js"]],
    ['export { a } from "./a.js";', ["./a.js"]],
    ['export * from "/a.js";', ["/a.js"]],
    ['  import { a } from "./a.js";', ["./a.js"]],
    ['// import { a } from "./a.js";', []],
    ["const text = \"import { a } from './a.js'\";", []],
    ['export const importPack = "Import a pack from a file";', []],
    ['  import: "Import",', []],
    ['export function a() {}\nimport { b } from "./b.js";', ["./b.js"]],
  ];
  for (const [source, expected] of cases) assert.deepEqual(importsOf(source), expected, source);
});

test("each group of modules that import one another is one circle, the shortest, named in order", () => {
  const cases = [
    [
      "none: a chain and a diamond",
      { "a.js": ["b.js", "c.js"], "b.js": ["d.js"], "c.js": ["d.js"], "d.js": [] },
      [],
    ],
    ["two modules", { "a.js": ["b.js"], "b.js": ["a.js"] }, [["a.js", "b.js", "a.js"]]],
    [
      "three, entered from the last",
      { "c.js": ["a.js"], "a.js": ["b.js"], "b.js": ["c.js"] },
      [["a.js", "b.js", "c.js", "a.js"]],
    ],
    ["a module importing itself", { "a.js": ["a.js"], "b.js": ["a.js"] }, [["a.js", "a.js"]]],
    [
      "the shortest of two ways round",
      { "a.js": ["b.js", "d.js"], "b.js": ["c.js"], "c.js": ["a.js"], "d.js": ["a.js"] },
      [["a.js", "d.js", "a.js"]],
    ],
    [
      "two groups apart, and a module that only reaches one",
      {
        "x.js": ["y.js"],
        "y.js": ["x.js"],
        "b.js": ["a.js"],
        "a.js": ["b.js"],
        "m.js": ["a.js", "x.js"],
      },
      [
        ["a.js", "b.js", "a.js"],
        ["x.js", "y.js", "x.js"],
      ],
    ],
  ];
  for (const [what, imports, expected] of cases)
    assert.deepEqual(circles(new Map(Object.entries(imports))), expected, what);
});

test("an import of no module of the folder is a fault, not passed over", () => {
  const { graph, faults } = graphOf({
    "a.js": 'import { b } from "./b.js";\nimport { c } from "../c.js";\nimport { d } from "d";',
    "b.js": 'import { a } from "/a.js";\nimport { e } from "./e.js";',
  });
  assert.deepEqual(graph.get("a.js"), ["b.js"]);
  assert.deepEqual(graph.get("b.js"), ["a.js"]);
  assert.deepEqual(faults, [
    'a.js imports "../c.js", which is no module of the folder',
    'a.js imports "d", which is no module of the folder',
    'b.js imports "./e.js", which the folder does not hold',
  ]);
});

test("run on a folder, it names each circle by its files and fails; without one it passes", () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "paletas-import-cycles-"));
  try {
    const write = (name, text) => fs.writeFileSync(path.join(folder, name), text);
    write("page.js", 'import { t } from "./texts.js";\nexport const $ = (id) => id;\n');
    write("texts.js", "export const t = {};\n");
    write("team.js", 'import { fixLine } from "./clashes.js";\nimport { $ } from "./page.js";\n');
    write("notes.txt", 'import { x } from "./team.js";\n');
    const run = () => spawnSync(process.execPath, [script, folder], { encoding: "utf8" });
    const clean = run();
    assert.equal(clean.status, 1, "clashes.js is missing");
    write("clashes.js", 'import { openTeam } from "./team.js";\n');
    const circled = run();
    assert.equal(circled.status, 1);
    const names = ["clashes.js", "team.js", "clashes.js"].map((n) => path.join(folder, n));
    assert.equal(circled.stderr, `a circle of imports: ${names.join(" → ")}\n`);
    write("clashes.js", 'import { t } from "./texts.js";\n');
    const straight = run();
    assert.equal(straight.status, 0, straight.stderr);
    assert.equal(straight.stderr, "");
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
});
