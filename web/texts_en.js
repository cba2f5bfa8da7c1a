// The page's texts in English, one table: see texts.js.
const plural = (n, one, many) => (n === 1 ? one : many);
// A distance as the page says it: whole, and never rounded up to the threshold it falls short of.
const whole = (distance) => Math.floor(distance);
// The visions the page can be seen in, and the milder ones of a severity below the full.
const visions = {
  normal: "with normal vision",
  deutan: "as with deuteranopia (red-green)",
  protan: "as with protanopia (red-green)",
  tritan: "as with tritanopia (blue-yellow)",
  greyscale: "on a black-and-white screen",
  all: "in every vision at once",
};
const anomalies = {
  deutan: "deuteranomaly (red-green)",
  protan: "protanomaly (red-green)",
  tritan: "tritanomaly (blue-yellow)",
};

export const en = {
  language: "en",
  title: "paletas: kit studio",
  unsavedTitleMark: "● ",
  undo: "Undo",
  redo: "Redo",
  save: "Save",
  saving: "Saving…",
  unsavedCount: (n) => `● ${n} ${plural(n, "team", "teams")} unsaved`,
  allSaved: "All saved",
  unsavedTeams: (n) => `Unsaved changes in ${n} ${plural(n, "team", "teams")}.`,
  lastSavedAt: (time) => `Last saved at ${time}.`,
  savedAt: (time) => `Saved at ${time}.`,
  nothingUnsaved: "No changes since the file was opened.",
  fileTools: "The file",
  importPack: "Import pack",
  exportAll: "Export all",
  exportUnsaved: "Export unsaved changes",
  vision: "See the colours",
  visions,
  // "deutan:0.6" as the page says it.
  visionWords: (vision) => {
    const [kind, severity] = vision.split(":");
    return severity ? `as with ${anomalies[kind]} of severity ${severity}` : visions[kind];
  },
  severity: "Severity",
  severityName: (severity) => (severity === "1" ? "1 (the full)" : severity),
  overview: "All teams",
  filter: "Search by name, number or range (for example 1-36)",
  findNothing: "Nothing matches.",
  findNearest: (names) => `Nothing matches. Did you mean ${names}?`,
  findCount: (n) => `${n} ${plural(n, "team", "teams")}`,
  or: " or ",
  selectTeam: (name) => `Select ${name}`,
  selectShown: "Select all shown",
  selectNone: "Clear the selection",
  selectedCount: (n) => `${n} selected`,
  bulkTitle: (n) => `Change the ${n} selected ${plural(n, "team", "teams")} (one step of undo)`,
  bulkSlot: "Colour",
  bulkHex: "New colour #RRGGBB",
  bulkPicker: "Pick the new colour",
  bulkSet: "Set this colour",
  bulkFrom: "Copy from",
  bulkPart: "Part",
  bulkCopy: "Copy to the selected",
  bulkSetDone: (slot, hex, n) => `${slot} is now ${hex} on ${n} ${plural(n, "team", "teams")}.`,
  bulkCopyDone: (part, from, n) =>
    `Copied ${part} of ${from} to ${n} ${plural(n, "team", "teams")}.`,
  back: "← All teams",
  unsaved: "unsaved",
  clash: "colour clash",
  bit15Mark: "bit 15 set",
  teamHeading: (number, name) => `${number} ${name}`,
  slotNames: {
    hair: "Hair",
    footwear: "Footwear",
    skin1: "Skin 1",
    skin2: "Skin 2",
    skin3: "Skin 3",
    skin4: "Skin 4",
    shirt1: "Shirt 1",
    shirt2: "Shirt 2",
    shirt3: "Shirt 3",
    pants1: "Shorts 1",
    pants2: "Shorts 2",
    pants3: "Shorts 3",
    socks1: "Socks 1",
    socks2: "Socks 2",
    socks3: "Socks 3",
  },
  // What each slot paints on the player, said where the template paints it.
  slotPaints: {
    hair: "the hair",
    footwear: "the boots",
    skin1: "the skin, main tone",
    skin2: "the skin in shade",
    skin3: "the skin in deep shade",
    skin4: "the skin, darkest",
    shirt1: "the shirt's body",
    shirt2: "the sleeves",
    shirt3: "the trim: collar, cuffs and hem",
    pants1: "the shorts",
    pants2: "the shorts' side stripes",
    pants3: "the shorts' hem",
    socks1: "the socks",
    socks2: "the socks' tops",
    socks3: "the socks' band",
  },
  notPainted: "not seen on the player",
  slotLabel: (name, part) => `${name}: ${part}`,
  slots: "Colours",
  red: "Red",
  green: "Green",
  blue: "Blue",
  hex: "Colour #RRGGBB",
  picker: "Pick from the palette",
  bit15: "Bit 15",
  bit15Hint: "The game does not use it; kept as it is unless you turn it here.",
  numberOver: (typed, max) => `${typed} is over ${max}, the most: set to ${max}.`,
  numberUnder: (typed, min) => `${typed} is under ${min}: set to ${min}.`,
  numberNotWhole: (typed, value) => `${typed} is not a whole number: set to ${value}.`,
  hexNearest: (typed, nearest, levels) =>
    `${typed} → ${nearest}, the game's nearest (${levels} levels a channel).`,
  hexInvalid: (typed) =>
    `“${typed}” is not a colour: type # and six hex digits, as #C82020, or three, as #F00.`,
  copyColour: "Copy the colour",
  pasteColour: "Paste a colour",
  copied: (hex) => `Copied ${hex}.`,
  pasteNothing: "The clipboard holds no colour (#RRGGBB or #RGB).",
  ownColours: "The team's colours",
  recentColours: "Last used",
  swatch: (hex) => `Use ${hex}`,
  toFile: (hex) => `Back to the file's colour (${hex})`,
  compare: (what, from, to) => `Left: ${what} before, ${from} · right: now, ${to}`,
  player: (name) => `The player of ${name}`,
  partner: "The other kit",
  swap: "Swap kits",
  swapPart: "What to swap",
  swapChoices: { uniform: "uniform only", all: "all (hair and skin too)" },
  copyFrom: "Copy from another team",
  copyTeam: "Team",
  copyPart: "What to take",
  parts: {
    shirt: "the shirt",
    pants: "the shorts",
    socks: "the socks",
    uniform: "the uniform",
    "hair-and-skin": "hair and skin",
    all: "all",
  },
  copy: "Copy",
  clashes: "Clashes",
  noClashes: "None.",
  clashesUnknown: "The studio marks a clash of this team.",
  findingBit15: (slot) => `${slot} has bit 15 set`,
  findingShirtAndPants: (d, needed) => `shirt and shorts ${whole(d)} apart; ${needed} needed`,
  findingShirts: (d, needed, other) => `shirts ${whole(d)} apart from ${other}; ${needed} needed`,
  toMatch: "Match view",
  matchTitle: "Match view",
  home: "Home",
  away: "Away",
  homeCaption: (name) => `${name} (home)`,
  awayCaption: (name) => `${name} (away)`,
  matchKit: (name, shirts, pants, needed, clash) =>
    `${name}: shirt ${whole(shirts)} apart from the home shirt, shorts ${whole(pants)} from the home shorts; ${needed} needed${clash ? " — clash" : ""}`,
  matchOnlyKitClashes: (name) => `${name} clashes, and the away side has no other kit.`,
  wear: (name) => `Wear ${name}`,
  wearMix: (shirt, pants) => `Wear the shirt of ${shirt} with the shorts of ${pants}`,
  homeKits: "Home wears",
  awayKits: "Away wears",
  matchChoice: (name) => `The away team should wear ${name}.`,
  matchMix: (shirt, pants) =>
    `Both kits clash; the away team should wear the shirt of ${shirt} with the shorts of ${pants}.`,
  matchNothingClears: (oneWould) =>
    `No kit and no mix of the two clears the home kit; ${oneWould ? "one change of colour would" : "no one change of colour clears it"}.`,
  matchThreshold: (threshold, vision) =>
    `Shirts, or shorts, closer than ${threshold} clash, measured ${vision}.`,
  backFromMatch: "← Back",
  importTitle: "What the pack changes",
  importCodeTitle: "What the kit code changes",
  importCode: (name) => `Kit code from ${name}`,
  importCodeNone: "The code changes nothing.",
  importName: (name) => `Pack: ${name}`,
  pasted: "pasted text",
  droppedText: "the text dropped",
  importNone: "The pack changes nothing.",
  importPlayers: "Before and after",
  playerBefore: (name) => `${name} before`,
  playerAfter: (name) => `${name} after`,
  morePlayers: (n) => `and ${n} more ${n === 1 ? "team" : "teams"}`,
  moreFaults: (n) => `And ${n} more ${n === 1 ? "fault" : "faults"}.`,
  // Kit codes: teams' colours as one line to paste in a chat or a forum post.
  copyCode: "Copy as code",
  copyCodeSelected: "Copy the selected as code",
  codeCopied: (teams, length) =>
    `Copied the code of ${teams === 1 ? "1 team" : `${teams} teams`} (${length} characters): paste it in a post, and on a page of the studio to take it back.`,
  codeShown: "The browser lets nothing be copied: the code is selected below, for Ctrl+C.",
  codeTitle: "The kit code",
  codeLabel: "Code",
  codeClose: "Close",
  // A team's timeline: its saves as the file's history keeps them.
  toTimeline: "Saves of this team",
  timelineTitle: (name) => `The saves of ${name}`,
  timelineNote: (n) =>
    `${n === 1 ? "1 save" : `${n} saves`} of this team, newest first, as the file's history keeps them. Putting one back is one step (Undo takes it back); then save as usual.`,
  timelineNone: "The file has no history yet: its first save starts one.",
  timelineNoneOfTeam: "No save kept changed this team.",
  timelinePart: "Put back",
  timelineParts: {
    all: "the whole team",
    shirt: "the shirt alone",
    pants: "the shorts alone",
    socks: "the socks alone",
  },
  timelineSave: (n, time, program) => `Save ${n} · ${time} · ${program}`,
  timelineDay: (programs) => `${programs} (the saves of that day, joined)`,
  timelineBegan: "As the history began",
  timelineRestore: (save) => (save ? `Put back as after save ${save}` : "Put back as it began"),
  timelineRestored: (save, part, n) =>
    `Put back ${part} as ${save ? `after save ${save}` : "the history began"}: ${n === 1 ? "1 colour" : `${n} colours`} (one step: Undo takes it back; save to keep it).`,
  timelineSame: (save) =>
    `The team already stands as ${save ? `after save ${save}` : "the history began"}.`,
  playerBegan: (name) => `${name} as the history began`,
  // A palette file dropped: its colours at hand beside the colour controls.
  fileColours: (name) => `From ${name}`,
  paletteFileTaken: (name, n) =>
    `The ${n === 1 ? "colour" : `${n} colours`} of ${name}, each the game's nearest, are at hand beside a team's colour controls.`,
  paletteFileEmpty: (name) => `${name} holds no colour of a GIMP, JASC or hex palette.`,
  apply: "Apply",
  cancel: "Cancel",
  dropHere:
    "Drop a .json pack or a kit code here to import it, or paste its text (Ctrl+V) with the focus outside the fields; a palette file (.gpl, .pal, .hex) dropped puts its colours at hand.",
  conflictTitle: "Colours changed on both sides",
  replacedTitle: "The file was replaced",
  conflict:
    "Another program saved other colours into the file where this page changed them too. Choose which to keep for each; nothing has been written yet.",
  conflictStatus: "Not saved: some colours were changed on both sides.",
  keepFileChoice: "the file's",
  keepMineChoice: "mine",
  keepMine: "Keep all mine and save",
  keepFile: "Keep all the file's and save",
  saveChoices: "Save with these choices",
  chooseAll: "Choose a colour on every line.",
  replaced: (file) =>
    `${file} was replaced by another file; nothing was written into it. Take the new file to go on: your unsaved changes are kept.`,
  reload: "Take the new file",
  diskChanged: (file, count, teams) =>
    `Another program saved ${count} ${plural(count, "colour", "colours")} into ${file}: ${teams}.`,
  bringIn: "Bring them in (your unsaved changes are kept)",
  broughtIn: (count, teams) =>
    `Brought in ${count} ${plural(count, "change", "changes")} from the file: ${teams}.`,
  broughtInNothing: "The file held nothing new.",
  reloadConflict:
    "Another program saved other colours into the file where this page changed them too. Choose which to keep for each; nothing has been brought in yet.",
  reloadConflictStatus: "Not brought in: some colours were changed on both sides.",
  keepMineAndBringIn: "Keep all mine and bring in the rest",
  keepFileAndBringIn: "Keep all the file's and bring them in",
  bringInChoices: "Bring in with these choices",
  keptMineOnly: "Kept your colours where both sides changed them; the file held nothing else new.",
  fileChangedCount: "● The file changed",
  savedBrought: (time, count, teams) =>
    `Saved at ${time}; brought in ${count} ${plural(count, "change", "changes")} another program saved: ${teams}.`,
  noTemplate:
    "No template (mitad.bmp beside the file): the players are drawn black, as in the editor.",
  templateWarning: "The template has something unusual; the players may not look as in the game.",
  recoveryNote: "A save that was cut short was completed or undone before going on.",
  packNotRemoved: (file) => `${file} could not be removed; remove it by hand.`,
  packStays: (file) =>
    `${file} could not be removed yet: the next run offers it again, unless these colours are saved first.`,
  drawnBack: "The colour is shown again as the studio holds it.",
  leave: "There are unsaved changes.",
  signedOut:
    "This page is not signed in to the studio: open the address the studio printed when it started. Nothing more is sent from here.",
  unreachable: (count) =>
    "The studio does not answer (has it stopped?); trying again…" +
    (count
      ? ` ${count} ${plural(count, "colour", "colours")} changed here ${plural(count, "has", "have")} not reached it: ${plural(count, "it is", "they are")} sent when it answers again, and you can download ${plural(count, "it", "them")} as a pack now.`
      : ""),
  newRun: (count) =>
    "The studio this page belonged to has ended: the one answering at this address now is another run, which does not know this page. Nothing more is sent from here. What that studio had taken, it kept: the next paletas studio on the file offers it back. " +
    (count
      ? `${count} ${plural(count, "colour", "colours")} changed here had not reached it: download ${plural(count, "it", "them")} as a pack and import ${plural(count, "it", "them")} into the new run, whose page opens from the address it printed.`
      : "Every colour changed here had reached it."),
  downloadPending: "Download them as a pack",
  nothingPending: "Every colour changed on this page had reached the studio: nothing to download.",
  nothingToExport: "Nothing is unsaved: there is no change to export.",
  pendingStatus: (n) =>
    `${n} ${plural(n, "colour", "colours")} changed here ${plural(n, "has", "have")} not reached the studio yet.`,
  pendingCount: (n) => `● ${n} not sent`,
  offerWaitingStatus:
    "Nothing of this run is unsaved; the unsaved changes of the last run wait to be brought back.",
  offerWaitingCount: "● Last run's changes wait",
  notReached:
    "The studio did not answer, so this may not have been done; the page shows what the studio holds as soon as it answers again.",
  offers: (n) =>
    n === 1
      ? "The last run of the studio on this file ended with unsaved changes:"
      : `${n} earlier runs of the studio on this file ended with unsaved changes, the newest first:`,
  offersFolded: (n) =>
    n === 1
      ? "The unsaved changes of the last run wait to be brought back."
      : `The unsaved changes of ${n} earlier runs wait to be brought back.`,
  offerItem: (teams, when, file) => `${teams}, left ${when}, kept in ${file}.`,
  bringBack: "Bring back",
  drop: "Drop…",
  dropAsk: "Drop them for good?",
  dropYes: "Drop for good",
  dropNo: "Keep them",
  dropped: (teams, file) => `Dropped the unsaved changes of ${teams}: ${file} is removed.`,
  offerDismiss: "Not now",
  offerShow: "Show them",
  bringBackConflictTitle: "Colours changed since the last run",
  bringBackConflict:
    "Another program saved other colours into the file where the last run had changed them too. Choose which to keep for each; nothing has been brought back yet.",
  bringBackConflictStatus: "Not brought back: some colours were changed since the last run.",
  keepLastRunChoice: "the last run's",
  keepLastRun: "Keep all the last run's and bring them back",
  keepFileAndBringBack: "Keep all the file's and bring back the rest",
  bringBackChoices: "Bring back with these choices",
  broughtBack: (teams) =>
    `Brought back the unsaved changes of an earlier run: ${teams}. Undo takes them back.`,
  undid: (what) => `Undone: ${what}.`,
  redid: (what) => `Redone: ${what}.`,
  nothingTo: "There was nothing to undo or redo.",
  oneChange: (slot, team, from, to) => `${slot} of ${team}, ${from} → ${to}`,
  manyChanges: (count, teams) => `${count} ${plural(count, "colour", "colours")} of ${teams}`,
  manyTeams: (n) => `${n} teams`,
  // --- Parts of a kit, taking from another team, colour entry and the keys ---
  garments: { shirt: "the shirt", pants: "the shorts", socks: "the socks" },
  garmentSlots: {
    shirt: "Shirt 1, 2 and 3",
    pants: "Shorts 1, 2 and 3",
    socks: "Socks 1, 2 and 3",
  },
  wholePart: {
    shirt: "Apply to the whole shirt (Shirt 1, 2 and 3)",
    pants: "Apply to all the shorts (Shorts 1, 2 and 3)",
    socks: "Apply to all the socks (Socks 1, 2 and 3)",
  },
  wholePartHint: "Each colour set goes to all three; each keeps its own bit 15.",
  wholeSetDone: (slots, hex, n) => `${slots} are now ${hex} on ${n} ${plural(n, "team", "teams")}.`,
  copySlot: (slot) => `${slot} only`,
  copyByPicture: "Choose the team by its picture",
  copyDone: (what, from) => `Took ${what} of ${from}.`,
  copySame: (what, from) => `Nothing to take: ${what} of ${from} is the same on this team.`,
  clipboardRefused:
    "The browser did not let the page read the clipboard: paste the colour with Ctrl+V into the colour field.",
  copyRefused: (hex) =>
    `The browser did not let the page copy: ${hex} is selected in the colour field to copy with Ctrl+C.`,
  importFault: (why) => `Not imported: ${why}`,
  keys: "Keys (?)",
  keysTitle: "Keys",
  keysClose: "Close",
  keysOr: " or ",
  keysList: [
    [["?"], "this list"],
    [["/"], "search the teams; Enter opens the first one found"],
    [["←", "→", "↑", "↓"], "move among the teams, or among a team's colours"],
    [["Enter"], "open the team; in a colour field, set the colour"],
    [["Alt+↓", "Alt+↑"], "the team's next or previous colour"],
    [["#"], "type a colour (#F00 or #FF0000), then Enter"],
    [
      ["Esc"],
      "back to all teams from a team; from the match, the clashes, the fixtures or the palette, back to where it was opened",
    ],
    [["Ctrl+Z"], "undo"],
    [["Ctrl+Shift+Z", "Ctrl+Y"], "redo"],
    [["Ctrl+S"], "save"],
  ],
  // Every clash of the table and its fixes.
  clashCount: (n, bits) =>
    (n ? `⚠ ${n} ${plural(n, "clash", "clashes")}` : "No clashes") +
    (bits ? ` · ${bits} bit 15` : ""),
  clashWords: ["clash", "clashes"],
  findClashes: (n) => (n ? `${n} ${plural(n, "team", "teams")} in a clash` : "No team clashes."),
  goBack: "← Back",
  clashTitle: (n, vision) => `Every clash: ${n}, measured ${vision}`,
  clashRule: (needed) =>
    `A team's shirt and shorts, or the shirts of a side's two kits, clash when closer than ${needed}.`,
  noClashesAtAll: "None: every kit can be told apart.",
  fixAll: "Fix them all (one step of undo)",
  clashKits: (a, b) => `Shirts of ${a} and ${b}`,
  clashOwn: (team) => `Shirt and shorts of ${team}`,
  clashBit15: (slot, team) => `${slot} of ${team} has bit 15 set`,
  apart: (distance, needed) => `${whole(distance)} apart; ${needed} needed`,
  fixLabel: "Suggested fix:",
  fixOf: (slot, team) => `${slot} of ${team}`,
  applyFix: "Apply the fix",
  noFix: "No colour of the game fixes it.",
  fixed: (what) => `Fixed: ${what}.`,
  fixedAll: (what) => `Fixed: ${what} (one step of undo).`,
  // A group's fixtures.
  toFixtures: "Fixtures of the selected",
  fixturesTitle: (n, vision) => `Fixtures of ${n} sides, measured ${vision}`,
  fixturesMeasuring: "Measuring the fixtures…",
  fixturesRule: (needed, none) =>
    `At home each side wears its first kit; away, the first that is ${needed} from the home ` +
    `shirt and shorts: its first kit, its other, or a mix of the two. ` +
    (none
      ? `No kit clears ${none} ${plural(none, "fixture", "fixtures")}.`
      : "Every fixture clears."),
  fixturesCorner: "Home ↓ · away →",
  fixturesLegend:
    "Striped: no kit of the away side clears the home kit. Each fixture opens its match view.",
  fixtureChoices: { first: "first kit", other: "other kit", mixed: "mixed", none: "no kit clears" },
  fixtureMixed: (shirt, pants) => `the shirt of ${shirt} with the shorts of ${pants}`,
  fixtureCell: (home, away, worn) => `${home} at home to ${away}: ${worn}`,
  fixGroup: "Fix the group (one step of undo)",
  fixedGroup: (what) => `Fixed the group: ${what} (one step of undo).`,
  nothingFixedInGroup: "No fixture of the group that one colour clears is left.",
  nothingFixed: "There was nothing a colour could fix.",
  openTeam: (name) => `Open ${name}`,
  // The game's palette.
  toPalette: "The game's palette",
  paletteDownloads: "Download the palette as a file",
  paletteFormats: { gpl: "GIMP (.gpl)", pal: "JASC (.pal)", hex: "Hex list (.hex)" },
  paletteTitle: "The game's palette",
  paletteSummary: (n, slots) =>
    `${n} ${plural(n, "colour", "colours")} in the ${slots} slots of the 89 teams, the most used first. Choose one to see where it is.`,
  slotsUsed: (count) => plural(count, "slot", "slots"),
  colourPlaces: (hex, count, teams) =>
    `${hex}: ${count} ${plural(count, "slot", "slots")} in ${teams} ${plural(teams, "team", "teams")}`,
  replaceTitle: (hex) => `Replace ${hex} with another colour (one step of undo)`,
  replaceHex: "New colour #RRGGBB",
  replacePicker: "Pick the new colour",
  replaceAll: "in every team",
  replaceInSelected: (n) =>
    n
      ? `only in the ${plural(n, "selected team", `${n} selected teams`)}`
      : "only in the selected teams (none now)",
  replace: "Replace",
  colourReplaced: (from, to, slots, teams) =>
    slots
      ? `${from} is now ${to} in ${slots} ${plural(slots, "slot", "slots")} of ${teams} ${plural(teams, "team", "teams")}.`
      : `Nothing changed: ${from} was no longer where it was asked for.`,
  nearTitle: "Near duplicates",
  nearLevels: "Group colours at most this many levels apart on each channel",
  mergeInto: (hex) => `Merge into ${hex}`,
  merged: (k, hex, slots) =>
    `Merged ${k} ${plural(k, "colour", "colours")} into ${hex}: ${slots} ${plural(slots, "change", "changes")}.`,
  noNear: "No colour is that near another.",
};
