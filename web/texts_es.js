// The page's texts in Spanish, one table: see texts.js.
const plural = (n, one, many) => (n === 1 ? one : many);
// A distance as the page says it: whole, and never rounded up to the threshold it falls short of.
const whole = (distance) => Math.floor(distance);

// Las visiones con que se puede ver la página, y las más leves, de gravedad por debajo de la
// completa.
const visions = {
  normal: "con visión normal",
  deutan: "como con deuteranopía (rojo-verde)",
  protan: "como con protanopía (rojo-verde)",
  tritan: "como con tritanopía (azul-amarillo)",
  greyscale: "en una pantalla en blanco y negro",
  all: "con todas las visiones a la vez",
};
const anomalies = {
  deutan: "deuteranomalía (rojo-verde)",
  protan: "protanomalía (rojo-verde)",
  tritan: "tritanomalía (azul-amarillo)",
};

export const es = {
  language: "es",
  title: "paletas: estudio de uniformes",
  unsavedTitleMark: "● ",
  undo: "Deshacer",
  redo: "Rehacer",
  save: "Guardar",
  saving: "Guardando…",
  unsavedCount: (n) => `● ${n} ${plural(n, "equipo sin guardar", "equipos sin guardar")}`,
  allSaved: "Todo guardado",
  unsavedTeams: (n) => `Hay cambios sin guardar en ${n} ${plural(n, "equipo", "equipos")}.`,
  lastSavedAt: (time) => `Guardado por última vez a las ${time}.`,
  savedAt: (time) => `Guardado a las ${time}.`,
  nothingUnsaved: "Sin cambios desde que se abrió el archivo.",
  fileTools: "El archivo",
  importPack: "Importar paquete",
  exportAll: "Exportar todo",
  exportUnsaved: "Exportar lo no guardado",
  vision: "Ver los colores",
  visions,
  // "deutan:0.6" como lo dice la página.
  visionWords: (vision) => {
    const [kind, severity] = vision.split(":");
    return severity
      ? `como con ${anomalies[kind]} de gravedad ${severity.replace(".", ",")}`
      : visions[kind];
  },
  severity: "Gravedad",
  severityName: (severity) => (severity === "1" ? "1 (la completa)" : severity.replace(".", ",")),
  overview: "Todos los equipos",
  filter: "Buscar por nombre, número o rango (por ejemplo, 1-36)",
  findNothing: "Ningún equipo coincide.",
  findNearest: (names) => `Ningún equipo coincide. ¿Quería decir ${names}?`,
  findCount: (n) => `${n} ${plural(n, "equipo", "equipos")}`,
  or: " o ",
  selectTeam: (name) => `Seleccionar ${name}`,
  selectShown: "Seleccionar los mostrados",
  selectNone: "Quitar la selección",
  selectedCount: (n) => `${n} ${plural(n, "seleccionado", "seleccionados")}`,
  bulkTitle: (n) =>
    `Cambiar ${n} ${plural(n, "equipo seleccionado", "equipos seleccionados")} (un solo paso de deshacer)`,
  bulkSlot: "Color",
  bulkHex: "Nuevo color #RRGGBB",
  bulkPicker: "Elegir el nuevo color",
  bulkSet: "Poner este color",
  bulkFrom: "Copiar de",
  bulkPart: "Parte",
  bulkCopy: "Copiar a los seleccionados",
  bulkSetDone: (slot, hex, n) =>
    `${slot} es ahora ${hex} en ${n} ${plural(n, "equipo", "equipos")}.`,
  bulkCopyDone: (part, from, n) =>
    `Se copió ${part} de ${from} a ${n} ${plural(n, "equipo", "equipos")}.`,
  back: "← Todos los equipos",
  unsaved: "sin guardar",
  clash: "choque de colores",
  bit15Mark: "bit 15 puesto",
  teamHeading: (number, name) => `${number} ${name}`,
  slotNames: {
    hair: "Pelo",
    footwear: "Calzado",
    skin1: "Piel 1",
    skin2: "Piel 2",
    skin3: "Piel 3",
    skin4: "Piel 4",
    shirt1: "Camiseta 1",
    shirt2: "Camiseta 2",
    shirt3: "Camiseta 3",
    pants1: "Pantalón 1",
    pants2: "Pantalón 2",
    pants3: "Pantalón 3",
    socks1: "Medias 1",
    socks2: "Medias 2",
    socks3: "Medias 3",
  },
  // What each slot paints on the player, said where the template paints it.
  slotPaints: {
    hair: "el pelo",
    footwear: "las botas",
    skin1: "la piel, tono principal",
    skin2: "la piel, en sombra",
    skin3: "la piel, en sombra oscura",
    skin4: "la piel, lo más oscuro",
    shirt1: "el cuerpo de la camiseta",
    shirt2: "las mangas",
    shirt3: "los ribetes: cuello, puños y bajo",
    pants1: "el pantalón",
    pants2: "las franjas del pantalón",
    pants3: "el bajo del pantalón",
    socks1: "las medias",
    socks2: "la parte alta de las medias",
    socks3: "la franja de las medias",
  },
  notPainted: "no se ve en el jugador",
  slotLabel: (name, part) => `${name}: ${part}`,
  slots: "Colores",
  red: "Rojo",
  green: "Verde",
  blue: "Azul",
  hex: "Color #RRGGBB",
  picker: "Elegir en la paleta",
  bit15: "Bit 15",
  bit15Hint: "El juego no lo usa; se conserva como está salvo que lo cambie aquí.",
  numberOver: (typed, max) => `${typed} pasa de ${max}, el máximo: queda en ${max}.`,
  numberUnder: (typed, min) => `${typed} es menos de ${min}: queda en ${min}.`,
  numberNotWhole: (typed, value) => `${typed} no es un número entero: queda en ${value}.`,
  hexNearest: (typed, nearest, levels) =>
    `${typed} → ${nearest}, el más cercano del juego (${levels} niveles por canal).`,
  hexInvalid: (typed) =>
    `«${typed}» no es un color: escriba # y seis cifras hexadecimales, como #C82020, o tres, como #F00.`,
  copyColour: "Copiar el color",
  pasteColour: "Pegar un color",
  copied: (hex) => `Se copió ${hex}.`,
  pasteNothing: "El portapapeles no tiene un color (#RRGGBB o #RGB).",
  ownColours: "Colores del equipo",
  recentColours: "Últimos usados",
  swatch: (hex) => `Usar ${hex}`,
  toFile: (hex) => `Volver al color del archivo (${hex})`,
  compare: (what, from, to) => `Izquierda: ${what} antes, ${from} · derecha: ahora, ${to}`,
  player: (name) => `El jugador de ${name}`,
  partner: "El otro uniforme",
  swap: "Intercambiar uniformes",
  swapPart: "Qué intercambiar",
  swapChoices: { uniform: "solo el uniforme", all: "todo (también pelo y piel)" },
  copyFrom: "Copiar de otro equipo",
  copyTeam: "Equipo",
  copyPart: "Qué copiar",
  parts: {
    shirt: "la camiseta",
    pants: "el pantalón",
    socks: "las medias",
    uniform: "el uniforme",
    "hair-and-skin": "pelo y piel",
    all: "todo",
  },
  copy: "Copiar",
  clashes: "Choques",
  noClashes: "Ninguno.",
  clashesUnknown: "El estudio marca un choque de este equipo.",
  findingBit15: (slot) => `${slot} tiene el bit 15 puesto`,
  findingShirtAndPants: (d, needed) =>
    `camiseta y pantalón a ${whole(d)} de distancia; hacen falta ${needed}`,
  findingShirts: (d, needed, other) => `camisetas a ${whole(d)} de ${other}; hacen falta ${needed}`,
  toMatch: "Vista de partido",
  matchTitle: "Vista de partido",
  home: "Local",
  away: "Visitante",
  homeCaption: (name) => `${name} (local)`,
  awayCaption: (name) => `${name} (visitante)`,
  matchKit: (name, shirts, pants, needed, clash) =>
    `${name}: camiseta a ${whole(shirts)} de la del local, pantalón a ${whole(pants)} del del local; hacen falta ${needed}${clash ? " — choque" : ""}`,
  matchOnlyKitClashes: (name) => `${name} choca, y el visitante no tiene otro uniforme.`,
  wear: (name) => `Ponerle ${name}`,
  wearMix: (shirt, pants) => `Ponerle la camiseta de ${shirt} con el pantalón de ${pants}`,
  homeKits: "El local lleva",
  awayKits: "El visitante lleva",
  matchChoice: (name) => `El visitante debe llevar ${name}.`,
  matchMix: (shirt, pants) =>
    `Los dos uniformes chocan; el visitante debe llevar la camiseta de ${shirt} con el pantalón de ${pants}.`,
  matchNothingClears: (oneWould) =>
    `Ningún uniforme ni mezcla de los dos se distingue del local; ${oneWould ? "lo arreglaría un cambio de color" : "no lo arregla ningún cambio de un solo color"}.`,
  matchThreshold: (threshold, vision) =>
    `Chocan las camisetas, o los pantalones, a menos de ${threshold}, medido ${vision}.`,
  backFromMatch: "← Volver",
  importTitle: "Cambios del paquete",
  importCodeTitle: "Cambios del código de uniformes",
  importCode: (name) => `Código de uniformes de ${name}`,
  importCodeNone: "El código no cambia nada.",
  importName: (name) => `Paquete: ${name}`,
  pasted: "texto pegado",
  droppedText: "el texto soltado",
  importNone: "El paquete no cambia nada.",
  importPlayers: "Antes y después",
  playerBefore: (name) => `${name} antes`,
  playerAfter: (name) => `${name} después`,
  morePlayers: (n) => `y ${n} ${plural(n, "equipo", "equipos")} más`,
  moreFaults: (n) => `Y ${n} ${plural(n, "fallo", "fallos")} más.`,
  copyCode: "Copiar como código",
  copyCodeSelected: "Copiar los seleccionados como código",
  codeCopied: (teams, length) =>
    `Se copió el código de ${teams} ${plural(teams, "equipo", "equipos")} (${length} caracteres): péguelo en un mensaje, y en una página del estudio para recuperarlo.`,
  codeShown:
    "El navegador no deja copiar nada: el código está seleccionado abajo, para copiarlo con Ctrl+C.",
  codeTitle: "El código de uniformes",
  codeLabel: "Código",
  codeClose: "Cerrar",
  toTimeline: "Guardados de este equipo",
  timelineTitle: (name) => `Los guardados de ${name}`,
  timelineNote: (n) =>
    `${n} ${plural(n, "guardado", "guardados")} de este equipo, el más reciente primero, tal como los guarda la historia del archivo. Volver a uno es un solo paso (Deshacer lo revierte); luego guarde como siempre.`,
  timelineNone: "El archivo aún no tiene historia: su primer guardado la empieza.",
  timelineNoneOfTeam: "Ningún guardado de la historia cambió este equipo.",
  timelinePart: "Volver",
  timelineParts: {
    all: "el equipo entero",
    shirt: "solo la camiseta",
    pants: "solo el pantalón",
    socks: "solo las medias",
  },
  timelineSave: (n, time, program) => `Guardado ${n} · ${time} · ${program}`,
  timelineDay: (programs) => `${programs} (los guardados de ese día, juntos)`,
  timelineBegan: "Como empezó la historia",
  timelineRestore: (save) =>
    save ? `Volver a como quedó tras el guardado ${save}` : "Volver a como empezó",
  timelineRestored: (save, part, n) =>
    `Se volvió ${part} a como ${save ? `quedó tras el guardado ${save}` : "empezó la historia"}: ${n} ${plural(n, "color", "colores")} (un solo paso: Deshacer lo revierte; guarde para conservarlo).`,
  timelineSame: (save) =>
    `El equipo ya está como ${save ? `quedó tras el guardado ${save}` : "empezó la historia"}.`,
  playerBegan: (name) => `${name} como empezó la historia`,
  fileColours: (name) => `De ${name}`,
  paletteFileTaken: (name, n) =>
    `${n === 1 ? "El color" : `Los ${n} colores`} de ${name}, cada uno el más cercano del juego, ${n === 1 ? "está" : "están"} a mano junto a los controles de color de un equipo.`,
  paletteFileEmpty: (name) => `${name} no tiene ningún color de una paleta GIMP, JASC o hex.`,
  apply: "Aplicar",
  cancel: "Cancelar",
  dropHere:
    "Suelte aquí un paquete .json o un código de uniformes para importarlo, o pegue su texto (Ctrl+V) con el foco fuera de los campos; una paleta (.gpl, .pal, .hex) soltada pone sus colores a mano.",
  conflictTitle: "Colores cambiados en los dos lados",
  replacedTitle: "El archivo fue sustituido",
  conflict:
    "Otro programa guardó en el archivo otros colores en los mismos sitios que esta página. Elija cuál conservar en cada uno; nada se ha escrito todavía.",
  conflictStatus: "No se guardó: hay colores cambiados en los dos lados.",
  keepFileChoice: "el del archivo",
  keepMineChoice: "el mío",
  keepMine: "Conservar todos los míos y guardar",
  keepFile: "Conservar todos los del archivo y guardar",
  saveChoices: "Guardar con lo elegido",
  chooseAll: "Elija un color en cada línea.",
  replaced: (file) =>
    `${file} fue sustituido por otro archivo; no se ha escrito nada en él. Tome el archivo nuevo para seguir: sus cambios sin guardar se conservan.`,
  reload: "Tomar el archivo nuevo",
  diskChanged: (file, count, teams) =>
    `Otro programa guardó ${count} ${plural(count, "color", "colores")} en ${file}: ${teams}.`,
  bringIn: "Traerlos (sus cambios sin guardar se conservan)",
  broughtIn: (count, teams) =>
    `Se ${count === 1 ? "trajo 1 cambio" : `trajeron ${count} cambios`} del archivo: ${teams}.`,
  broughtInNothing: "El archivo no tenía nada nuevo.",
  reloadConflict:
    "Otro programa guardó en el archivo otros colores en los mismos sitios que cambió esta página. Elija cuál conservar en cada uno; todavía no se ha traído nada.",
  reloadConflictStatus: "No se trajo nada: hay colores cambiados en los dos lados.",
  keepMineAndBringIn: "Conservar todos los míos y traer el resto",
  keepFileAndBringIn: "Conservar todos los del archivo y traerlos",
  bringInChoices: "Traer con lo elegido",
  keptMineOnly:
    "Se conservaron sus colores donde cambiaron los dos lados; el archivo no tenía nada más nuevo.",
  fileChangedCount: "● El archivo cambió",
  savedBrought: (time, count, teams) =>
    `Guardado a las ${time}; se ${count === 1 ? "trajo 1 cambio" : `trajeron ${count} cambios`} que otro programa guardó: ${teams}.`,
  noTemplate:
    "Sin plantilla (mitad.bmp junto al archivo): los jugadores se dibujan en negro, como en el editor.",
  templateWarning:
    "La plantilla tiene algo raro; puede que los jugadores no se vean como en el juego.",
  recoveryNote: "Un guardado que quedó a medias se completó o deshizo antes de seguir.",
  packNotRemoved: (file) => `No se pudo borrar ${file}; bórrelo a mano.`,
  packStays: (file) =>
    `${file} no se pudo borrar todavía: el próximo uso lo vuelve a ofrecer, salvo que antes se guarden estos colores.`,
  drawnBack: "Se muestra de nuevo el color que tiene el estudio.",
  leave: "Hay cambios sin guardar.",
  signedOut:
    "Esta página no tiene sesión en el estudio: abra la dirección que mostró el estudio al empezar. Desde aquí ya no se envía nada.",
  unreachable: (count) =>
    "El estudio no responde (¿se ha detenido?); se vuelve a intentar…" +
    (count
      ? ` ${count} ${plural(count, "color cambiado aquí no le ha llegado", "colores cambiados aquí no le han llegado")}: se ${plural(count, "envía", "envían")} cuando vuelva a responder, y ya puede ${plural(count, "descargarlo", "descargarlos")} como paquete.`
      : ""),
  newRun: (count) =>
    "El estudio de esta página ha terminado: el que responde ahora en esta dirección es otro, que no conoce esta página. Desde aquí ya no se envía nada. Lo que aquel estudio había recibido lo conservó: el próximo paletas studio del archivo ofrece recuperarlo. " +
    (count
      ? `${count} ${plural(count, "color cambiado aquí no le había llegado", "colores cambiados aquí no le habían llegado")}: ${plural(count, "descárguelo", "descárguelos")} como paquete e ${plural(count, "impórtelo", "impórtelos")} en el estudio nuevo, cuya página se abre con la dirección que mostró.`
      : "Todos los colores cambiados aquí le habían llegado."),
  downloadPending: "Descargarlos como paquete",
  nothingPending:
    "Todos los colores cambiados en esta página llegaron al estudio: no hay nada que descargar.",
  nothingToExport: "No hay nada sin guardar: ningún cambio que exportar.",
  pendingStatus: (n) =>
    `${n} ${plural(n, "color cambiado aquí no ha llegado", "colores cambiados aquí no han llegado")} todavía al estudio.`,
  pendingCount: (n) => `● ${n} sin enviar`,
  offerWaitingStatus:
    "No hay nada sin guardar de esta vez; los cambios sin guardar de la última vez esperan a ser recuperados.",
  offerWaitingCount: "● Cambios de la última vez pendientes",
  notReached:
    "El estudio no respondió, así que puede que esto no se haya hecho; la página muestra lo que tiene el estudio en cuanto vuelva a responder.",
  offers: (n) =>
    n === 1
      ? "La última vez que se usó el estudio con este archivo terminó con cambios sin guardar:"
      : `${n} usos anteriores del estudio con este archivo terminaron con cambios sin guardar, el más reciente primero:`,
  offersFolded: (n) =>
    n === 1
      ? "Los cambios sin guardar de la última vez esperan a ser recuperados."
      : `Los cambios sin guardar de ${n} usos anteriores esperan a ser recuperados.`,
  offerItem: (teams, when, file) => `${teams}, de ${when}, conservados en ${file}.`,
  bringBack: "Recuperar",
  drop: "Descartar…",
  dropAsk: "¿Descartarlos para siempre?",
  dropYes: "Descartar para siempre",
  dropNo: "Conservarlos",
  dropped: (teams, file) =>
    `Se descartaron los cambios sin guardar de ${teams}: ${file} se ha borrado.`,
  offerDismiss: "Ahora no",
  offerShow: "Mostrarlos",
  bringBackConflictTitle: "Colores cambiados desde la última vez",
  bringBackConflict:
    "Otro programa guardó en el archivo otros colores en los mismos sitios que cambió la última vez. Elija cuál conservar en cada uno; todavía no se ha recuperado nada.",
  bringBackConflictStatus: "No se recuperó: hay colores cambiados desde la última vez.",
  keepLastRunChoice: "el de la última vez",
  keepLastRun: "Conservar todos los de la última vez y recuperarlos",
  keepFileAndBringBack: "Conservar todos los del archivo y recuperar el resto",
  bringBackChoices: "Recuperar con lo elegido",
  broughtBack: (teams) =>
    `Se recuperaron cambios sin guardar de un uso anterior: ${teams}. Deshacer los quita.`,
  undid: (what) => `Se deshizo: ${what}.`,
  redid: (what) => `Se rehízo: ${what}.`,
  nothingTo: "No había nada que deshacer o rehacer.",
  oneChange: (slot, team, from, to) => `${slot} de ${team}, ${from} → ${to}`,
  manyChanges: (count, teams) => `${count} ${plural(count, "color", "colores")} de ${teams}`,
  manyTeams: (n) => `${n} equipos`,
  // --- Parts of a kit, taking from another team, colour entry and the keys ---
  garments: { shirt: "la camiseta", pants: "el pantalón", socks: "las medias" },
  garmentSlots: {
    shirt: "Camiseta 1, 2 y 3",
    pants: "Pantalón 1, 2 y 3",
    socks: "Medias 1, 2 y 3",
  },
  wholePart: {
    shirt: "Aplicar a toda la camiseta (Camiseta 1, 2 y 3)",
    pants: "Aplicar a todo el pantalón (Pantalón 1, 2 y 3)",
    socks: "Aplicar a todas las medias (Medias 1, 2 y 3)",
  },
  wholePartHint: "Cada color que ponga va a los tres; cada uno conserva su bit 15.",
  wholeSetDone: (slots, hex, n) =>
    `${slots} son ahora ${hex} en ${n} ${plural(n, "equipo", "equipos")}.`,
  copySlot: (slot) => `solo ${slot}`,
  copyByPicture: "Elegir el equipo por su imagen",
  copyDone: (what, from) => `Se copió ${what} de ${from}.`,
  copySame: (what, from) => `Nada que copiar: ${what} de ${from} ya es igual en este equipo.`,
  clipboardRefused:
    "El navegador no dejó a la página leer el portapapeles: pegue el color con Ctrl+V en el campo del color.",
  copyRefused: (hex) =>
    `El navegador no dejó a la página copiar: ${hex} queda seleccionado en el campo del color para copiarlo con Ctrl+C.`,
  importFault: (why) => `No se importó: ${why}`,
  keys: "Teclas (?)",
  keysTitle: "Teclas",
  keysClose: "Cerrar",
  keysOr: " o ",
  keysList: [
    [["?"], "esta lista"],
    [["/"], "buscar un equipo; Intro abre el primero que se encuentra"],
    [["←", "→", "↑", "↓"], "moverse entre los equipos, o entre los colores de un equipo"],
    [["Intro"], "abrir el equipo; en un campo de color, poner el color"],
    [["Alt+↓", "Alt+↑"], "el color siguiente o el anterior del equipo"],
    [["#"], "escribir un color (#F00 o #FF0000) y luego Intro"],
    [
      ["Esc"],
      "volver a todos los equipos desde un equipo; del partido, los choques, los partidos o la paleta, a donde se abrió",
    ],
    [["Ctrl+Z"], "deshacer"],
    [["Ctrl+Mayús+Z", "Ctrl+Y"], "rehacer"],
    [["Ctrl+S"], "guardar"],
  ],
  // Every clash of the table and its fixes.
  clashCount: (n, bits) =>
    (n ? `⚠ ${n} ${plural(n, "choque", "choques")}` : "Sin choques") +
    (bits ? ` · ${bits} bit 15` : ""),
  clashWords: ["choque", "choques"],
  findClashes: (n) =>
    n
      ? `${n} ${plural(n, "equipo en un choque", "equipos en algún choque")}`
      : "Ningún equipo choca.",
  goBack: "← Volver",
  clashTitle: (n, vision) => `Todos los choques: ${n}, medidos ${vision}`,
  clashRule: (needed) =>
    `Chocan la camiseta y el pantalón de un equipo, o las camisetas de sus dos uniformes, a menos de ${needed} de distancia.`,
  noClashesAtAll: "Ninguno: todos los uniformes se distinguen.",
  fixAll: "Arreglar todos (un solo paso de deshacer)",
  clashKits: (a, b) => `Camisetas de ${a} y ${b}`,
  clashOwn: (team) => `Camiseta y pantalón de ${team}`,
  clashBit15: (slot, team) => `${slot} de ${team} tiene el bit 15 puesto`,
  apart: (distance, needed) => `a ${whole(distance)} de distancia; hacen falta ${needed}`,
  fixLabel: "Arreglo propuesto:",
  fixOf: (slot, team) => `${slot} de ${team}`,
  applyFix: "Aplicar el arreglo",
  noFix: "Ningún color del juego lo arregla.",
  fixed: (what) => `Arreglado: ${what}.`,
  // Los partidos de un grupo.
  toFixtures: "Partidos de los seleccionados",
  fixturesTitle: (n, vision) => `Partidos de ${n} equipos, medidos ${vision}`,
  fixturesMeasuring: "Midiendo los partidos…",
  fixturesRule: (needed, none) =>
    `En casa cada equipo lleva su primer uniforme; fuera, el primero que esté a ${needed} de la ` +
    `camiseta y el pantalón del local: su primer uniforme, el otro o una mezcla de los dos. ` +
    (none
      ? `${none} ${plural(none, "partido", "partidos")} sin ningún uniforme que se distinga.`
      : "Todos los partidos se distinguen."),
  fixturesCorner: "Local ↓ · visitante →",
  fixturesLegend:
    "A rayas: ningún uniforme del visitante se distingue del local. Cada partido abre su vista de partido.",
  fixtureChoices: {
    first: "primer uniforme",
    other: "otro uniforme",
    mixed: "mezcla",
    none: "ninguno vale",
  },
  fixtureMixed: (shirt, pants) => `la camiseta de ${shirt} con el pantalón de ${pants}`,
  fixtureCell: (home, away, worn) => `${home} en casa contra ${away}: ${worn}`,
  fixGroup: "Arreglar el grupo (un solo paso de deshacer)",
  fixedGroup: (what) => `Arreglado el grupo: ${what} (un solo paso de deshacer).`,
  nothingFixedInGroup: "No queda ningún partido del grupo que arregle un solo color.",
  fixedAll: (what) => `Arreglado: ${what} (un solo paso de deshacer).`,
  nothingFixed: "No había nada que un color arreglase.",
  openTeam: (name) => `Abrir ${name}`,
  // The game's palette.
  toPalette: "La paleta del juego",
  paletteDownloads: "Descargar la paleta como archivo",
  paletteFormats: { gpl: "GIMP (.gpl)", pal: "JASC (.pal)", hex: "Lista hex (.hex)" },
  paletteTitle: "La paleta del juego",
  paletteSummary: (n, slots) =>
    `${n} ${plural(n, "color", "colores")} en los ${slots} colores de los 89 equipos, los más usados primero. Elija uno para ver dónde está.`,
  slotsUsed: (count) => plural(count, "vez", "veces"),
  colourPlaces: (hex, count, teams) =>
    `${hex}: ${count} ${plural(count, "vez", "veces")} en ${teams} ${plural(teams, "equipo", "equipos")}`,
  replaceTitle: (hex) => `Cambiar ${hex} por otro color (un solo paso de deshacer)`,
  replaceHex: "Nuevo color #RRGGBB",
  replacePicker: "Elegir el nuevo color",
  replaceAll: "en todos los equipos",
  replaceInSelected: (n) =>
    n
      ? `solo en ${plural(n, "el equipo seleccionado", `los ${n} equipos seleccionados`)}`
      : "solo en los equipos seleccionados (ninguno ahora)",
  replace: "Cambiar",
  colourReplaced: (from, to, slots, teams) =>
    slots
      ? `${from} es ahora ${to} en ${slots} ${plural(slots, "color", "colores")} de ${teams} ${plural(teams, "equipo", "equipos")}.`
      : `Ningún color cambió: ${from} ya no estaba donde se pidió.`,
  nearTitle: "Colores casi iguales",
  nearLevels: "Agrupar los que difieren en este número de niveles por canal, como mucho",
  mergeInto: (hex) => `Unir en ${hex}`,
  merged: (k, hex, slots) =>
    `Se ${k === 1 ? "unió 1 color" : `unieron ${k} colores`} en ${hex}: ${slots} ${plural(slots, "cambio", "cambios")}.`,
  noNear: "Ningún color está tan cerca de otro.",
};
