// The studio's refusals in the page's language. The server answers a refusal with its English
// words (`error`, for scripts and logs), a code, the values the code speaks of and, for a fault in
// a text, its place ("pack.json:1:59"). This words the code with its values, one table a
// language; the codes and their values are listed once, in src/table/failure.h, and a test
// checks that each is worded here in both languages. The English words of the answer are never
// shown: a code this page does not know gets a plain sentence of its own.
import { texts } from "./texts.js";

// --- Words each language puts the values in ------------------------------------------------------
const words = {
  es: {
    locale: "es",
    quote: (text) => `«${text}»`,
    channels: { red: "rojo", green: "verde", blue: "azul" },
    expected: {
      object: "un objeto",
      array: "una lista",
      whole_number: "un número entero",
      string: "un texto",
      slot_name: "el nombre de un color",
      colour: "[rojo, verde, azul]",
      boolean: "true o false",
      word: "una palabra de color 0xHHHH",
    },
    // A finding of the clash rule that is no longer there, and one no colour clears.
    clashGone: (kind, team, other, slot) =>
      kind === "bit15"
        ? `${slot} del equipo ${team} ya no tiene el bit 15 puesto`
        : kind === "shirt-and-pants"
          ? `la camiseta y el pantalón del equipo ${team} ya no chocan`
          : `las camisetas de los equipos ${team} y ${other} no chocan ahora`,
    noFix: (kind, team, other) =>
      kind === "shirt-and-pants"
        ? `ningún color del juego separa la camiseta y el pantalón del equipo ${team}`
        : `ningún color del juego separa las camisetas de los equipos ${team} y ${other}`,
    place: (source, line, column) => `${source}, línea ${line}, columna ${column}`,
    requestBody: "el cuerpo de la petición",
    team: (number) => `equipo ${number}`,
    seconds: (n) => (n === 1 ? "se esperó 1 segundo" : `se esperaron ${n} segundos`),
    nothing: (access) => (access === "write" ? "no se escribió nada" : "no se leyó nada"),
    or: " o ",
    // What stands at a journal's place, when it is not one to act on.
    standing: (standing, v) =>
      ({
        folder: "es una carpeta, no un diario",
        fifo: "es una FIFO (una tubería con nombre), no un diario",
        device: "es un dispositivo, no un diario",
        other_kind: "no es un archivo normal, así que no es un diario",
        link: "es un enlace simbólico, no un diario",
        dangling_link: "es un enlace simbólico que no lleva a nada, no un diario",
        unreadable: `no se puede leer (${v.reason})`,
        not_journal: "no es un diario",
        other_file: `es el diario de otro archivo, no de ${v.file}`,
        other_owner: `es de otro usuario (${v.owner}), no del dueño de ${v.file} ni de usted`,
        open_to_others: `pueden escribirlo usuarios que no pueden escribir ${v.file}`,
        owner_unknown: "tiene un dueño que el sistema no dice",
        earlier_unfit: `es el diario de una versión anterior, que no encaja con ${v.file} tal como está`,
      })[standing] ?? "no es un diario del que fiarse",
    unknown: "El estudio rechazó esto.",
  },
  en: {
    locale: "en",
    quote: (text) => `"${text}"`,
    channels: { red: "red", green: "green", blue: "blue" },
    expected: {
      object: "an object",
      array: "an array",
      whole_number: "a whole number",
      string: "a text",
      slot_name: "a slot name",
      colour: "[red, green, blue]",
      boolean: "true or false",
      word: "a colour word 0xHHHH",
    },
    // A finding of the clash rule that is no longer there, and one no colour clears.
    clashGone: (kind, team, other, slot) =>
      kind === "bit15"
        ? `team ${team}'s ${slot} no longer has bit 15 set`
        : kind === "shirt-and-pants"
          ? `team ${team}'s shirt and shorts no longer clash`
          : `the shirts of teams ${team} and ${other} do not clash now`,
    noFix: (kind, team, other) =>
      kind === "shirt-and-pants"
        ? `no colour of the game sets team ${team}'s shirt and shorts apart`
        : `no colour of the game sets the shirts of teams ${team} and ${other} apart`,
    place: (source, line, column) => `${source}, line ${line}, column ${column}`,
    requestBody: "the request's body",
    team: (number) => `team ${number}`,
    seconds: (n) => (n === 1 ? "waited 1 second" : `waited ${n} seconds`),
    nothing: (access) => (access === "write" ? "nothing written" : "nothing read"),
    or: " or ",
    standing: (standing, v) =>
      ({
        folder: "is a folder, not a journal",
        fifo: "is a FIFO (a named pipe), not a journal",
        device: "is a device, not a journal",
        other_kind: "is not a regular file, so not a journal",
        link: "is a symbolic link, not a journal",
        dangling_link: "is a symbolic link to nothing, not a journal",
        unreadable: `cannot be read (${v.reason})`,
        not_journal: "is not a journal",
        other_file: `is the journal of another file, not of ${v.file}`,
        other_owner: `is owned by another user (${v.owner}), not by the owner of ${v.file} or by you`,
        open_to_others: `may be written by users who may not write ${v.file}`,
        owner_unknown: "has an owner that the system does not tell",
        earlier_unfit: `is the journal of an earlier version, which does not fit ${v.file} as it stands`,
      })[standing] ?? "is not a journal to trust",
    unknown: "The studio refused this.",
  },
};

// What each wording is given besides the values: the language's words and a few helpers.
function helpers(language) {
  const w = words[language];
  const slotNames = texts[language].slotNames;
  const h = {
    ...w,
    q: w.quote,
    n: (number) => (typeof number === "number" ? number.toLocaleString(w.locale) : String(number)),
    channel: (name) => w.channels[name] || w.quote(name),
    slot: (name) => slotNames[name] || w.quote(name),
    // The team and slot a fault is about, as the start of its sentence: "equipo 6, Camiseta 1: ".
    about: (v, withSlot = true) => {
      const parts = [];
      if (v.team !== undefined) parts.push(w.team(v.team));
      if (withSlot && v.slot !== undefined) parts.push(h.slot(v.slot));
      return parts.length ? `${parts.join(", ")}: ` : "";
    },
    // A value as the pack or request wrote it: a JSON string shown as its text, quoted.
    given: (text) => {
      if (typeof text === "string" && text.startsWith('"')) {
        try {
          return w.quote(JSON.parse(text));
        } catch {
          return text;
        }
      }
      return String(text);
    },
    system: (reason) => (reason ? ` (${reason})` : ""),
    list: (names) => names.map(w.quote).join(w.or),
    // Names as a pack or the tool writes them, all of them: "hair, footwear, skin1".
    names: (names) => names.join(", "),
  };
  return h;
}

// --- Spanish -------------------------------------------------------------------------------------
const es = {
  failed: () => "el estudio no pudo hacerlo",
  http: (v) => `el estudio rechazó la petición (HTTP ${v.status})`,
  stopping: () => "el estudio se está deteniendo; ya no cambia nada",
  bad_host: () => "la petición no lleva una cabecera Host bien formada",
  wrong_host: (v) => `el estudio solo responde en 127.0.0.1:${v.port}`,
  bad_target: () => "la dirección de la petición no es una ruta",
  signed_out: () =>
    "esta página no tiene sesión en el estudio: abra la dirección que mostró el estudio",
  no_such_page: (v) => `no existe la página ${v.path}`,
  wrong_method: (v) => `${v.path} no admite ${v.method}`,
  wrong_content_type: () => "un cambio debe enviarse como application/json",
  wrong_origin: () => "se rechaza un cambio que viene de otro sitio",
  body_too_large: (v, h) => `la petición pasa de ${h.n(v.max)} bytes, lo más que se admite`,
  body_not_object: () => "el cuerpo de la petición debe ser un objeto JSON",
  too_long: (v, h) =>
    `${v.file} tiene ${h.n(v.bytes)} bytes, más de los ${h.n(v.max)} que se admiten`,
  nul_byte: (v) => `el byte ${v.byte} es un NUL, que un paquete no puede contener`,
  not_utf8: (v) => `el byte ${v.byte} no es UTF-8`,
  number_too_large: (v) =>
    v.found
      ? `JSON mal formado: el número ${v.found} es demasiado grande`
      : "JSON mal formado: un número demasiado grande",
  malformed_json: (v) => `JSON mal formado: no se esperaba ${v.found}`,
  json_ends_early: () => "JSON mal formado: el texto termina antes que el JSON",
  too_deep: (v) => `JSON mal formado: anida más de ${v.max} niveles de listas y objetos`,
  given_twice: (v, h) => `${h.about(v)}${h.q(v.field)} aparece dos veces`,
  coalesce_too_long: (v) => `la clave del gesto («coalesce») tiene más de ${v.max} caracteres`,
  missing_field: (v, h) => `${h.about(v)}falta ${h.q(v.field)}`,
  unknown_field: (v, h) => `${h.about(v)}${h.q(v.field)} no es un campo de los paquetes`,
  wrong_type: (v, h) => {
    const subject = v.channel
      ? `el ${h.channel(v.channel)}`
      : v.slot && v.field === v.slot
        ? "el color"
        : h.q(v.field);
    return (
      `${h.about(v)}${subject} debe ser ${h.expected[v.expected] || v.expected}` +
      (v.value !== undefined ? `, no ${h.given(v.value)}` : "")
    );
  },
  pack_not_object: () => "un paquete de uniformes es un objeto JSON",
  wrong_format: (v, h) => `${h.q("format")} debe ser ${h.q(v.format)}`,
  version_unsupported: (v, h) =>
    `la versión ${h.given(v.version)} no se admite (el estudio lee la versión ${v.supported})`,
  unknown_team: (v) => `no hay equipo ${v.value} (los equipos son ${v.min}..${v.max})`,
  team_twice: (v) => `el equipo ${v.team} aparece dos veces`,
  unknown_slot: (v, h) =>
    `${h.about(v, false)}${h.q(v.slot)} no es el nombre de un color` +
    (v.nearest ? `; ¿quería decir ${h.list(v.nearest)}?` : "") +
    (v.known ? ` Los nombres son ${h.names(v.known)}` : ""),
  name_mismatch: (v, h) =>
    `el equipo ${v.team} se llama ${h.q(v.name)}, no ${h.given(v.given)}` +
    (v.difference ? ` (el nombre tiene ${v.difference[0]} donde se dio ${v.difference[1]})` : ""),
  out_of_range: (v, h) =>
    `${h.about(v)}el ${h.channel(v.channel)} ${v.value} se sale de ${v.min}..${v.max}`,
  unknown_part: (v, h) =>
    `${h.q(v.part)} no es una parte de un equipo (son ${h.names(v.known)}, o el nombre de un color)`,
  unknown_vision: (v, h) =>
    `${h.q(v.vision)} no es una visión de los colores (son ${v.known.join(", ")})`,
  unknown_palette_format: (v, h) =>
    `${h.given(v.value)} no es un formato de paleta (son ${v.known.join(", ")})`,
  bad_keep: (v, h) => `${h.about(v)}${h.q(v.field)} debe ser ${h.q("file")} o ${h.q("studio")}`,
  unknown_finding: (v, h) =>
    `${h.given(v.kind)} no es un tipo de choque (son bit15, shirt-and-pants y shirts-of-two-kits)`,
  query_out_of_range: (v) => `${v.field} ${v.value} se sale de ${v.min}..${v.max}`,
  no_team: () => "no se dio ningún equipo",
  empty_part: (v, h) => `la lista de equipos ${h.q(v.list)} tiene una parte vacía`,
  range_needs_two_ends: (v, h) =>
    `el rango de equipos ${h.q(v.range)} necesita dos extremos, como 1-36`,
  range_backwards: (v, h) => `el rango de equipos ${h.q(v.range)} va hacia atrás`,
  no_such_name: (v, h) =>
    `ningún equipo se llama ${h.q(v.name)}` +
    (v.nearest.length ? `; ¿quería decir ${h.list(v.nearest)}?` : ""),
  ambiguous_name: (v, h) =>
    `${h.about(v)}${h.q(v.name)} puede ser cualquiera de ${v.candidates.length} equipos: ${h.list(v.candidates)}; dé el nombre entero o el número`,
  not_decimal: (v, h) => `${h.q(v.value)} no es un número en cifras decimales (${h.q(v.field)})`,
  no_code: () => "no hay ningún código de uniformes (PALETAS1-…)",
  code_version: (v) =>
    `un código de uniformes de la versión ${v.version}, más nueva que la que lee el estudio (${v.supported}): la lee un paletas más nuevo`,
  code_damaged: (v) =>
    `la parte ${v.code_part} del código no cuadra: se cambió, se perdió o sobra uno de sus caracteres`,
  code_cut_short: (v) =>
    v.found
      ? `la parte ${v.code_part} del código tiene ${v.found} de sus ${v.expected} caracteres: se perdieron algunos`
      : `el código termina antes de su parte ${v.code_part}: está cortado`,
  codes_many: () => "hay más de un código de uniformes: péguelos de uno en uno",
  save_conflict: (v) =>
    `${v.file} y el estudio cambiaron ${v.count === 1 ? "el mismo color" : `los mismos ${v.count} colores`}; no se escribió nada`,
  file_replaced: (v) => `${v.file} fue sustituido por otro archivo; no se escribió nada`,
  nothing_to_bring_back: () => "ya no quedan cambios sin guardar de la última vez que recuperar",
  bring_back_conflict: (v) =>
    `otro programa cambió en ${v.file} ${v.count === 1 ? "un color" : `${v.count} colores`} que también cambian los cambios sin guardar de la última vez; no se recuperó nada`,
  no_such_clash: (v, h) => h.clashGone(v.kind, v.team, v.other_team, h.slot(v.slot)),
  no_fix: (v, h) => h.noFix(v.kind, v.team, v.other_team),
  not_opened: (v) =>
    `${v.file} no se puede abrir para ${v.access === "write" ? "escribir" : "leer"}: ${v.reason}`,
  locked: (v, h) =>
    `otro programa ${v.holder === "reader" ? "está leyendo" : "tiene bloqueado"} ${v.file}; ${h.seconds(v.seconds)}; ${h.nothing(v.access)}`,
  held_open: (v, h) =>
    `otro programa tiene ${v.file} abierto sin dejar que nadie más lo escriba${h.system(v.reason)}; ` +
    `${h.seconds(v.seconds)}; ${h.nothing(v.access)}`,
  too_short: (v, h) =>
    `${v.file} tiene ${h.n(v.bytes)} bytes, menos de los ${h.n(v.min)} del archivo de datos del juego`,
  not_read: (v) => `${v.file} no se puede leer: ${v.reason}`,
  journal_not_put_back: (v) =>
    `los bloques de antes de un guardado interrumpido no se pueden devolver a ${v.file}: ${v.reason}; ${v.journal} los conserva`,
  journal_not_removed: (v) =>
    `${v.journal}, que dejó un guardado interrumpido de ${v.file}, no se puede borrar: ${v.reason}`,
  journal_needs_write: (v) =>
    `un guardado interrumpido dejó ${v.journal}, y devolver los bloques de antes necesita escribir en ${v.file}: ${v.reason}`,
  journal_returns: (v) =>
    `${v.journal} vuelve a aparecer cada vez que se quita; no se leyó ${v.file}`,
  journal_untrusted: (v, h) =>
    `${v.journal} ${h.standing(v.standing, v)}; se dejó como estaba: mire qué es y apártelo o bórrelo; no se escribió nada en ${v.file}`,
  changed_length: (v) => `${v.file} cambió de longitud mientras se guardaba; no se escribió nada`,
  not_written: (v, h) =>
    `falló una escritura en ${v.file}${h.system(v.reason)} y los bloques se dejaron como estaban; no se escribió nada`,
  write_failed: (v, h) =>
    `${v.file} no se escribió entero${h.system(v.reason)}; puede tener parte del cambio` +
    (v.journal
      ? ` hasta que se abra de nuevo, cuando ${v.journal} devuelva los bloques de antes`
      : ""),
  not_verified: (v) =>
    `${v.file} no devuelve al leerlo lo que se escribió; puede tener parte del cambio`,
  backup_too_long: (v, h) =>
    `${v.file} tiene ${h.n(v.bytes)} bytes, demasiado para copiarlo (se copian archivos de hasta ${h.n(v.max)} bytes); no cambió nada`,
  backup_not_written: (v) => `no se puede escribir la copia ${v.file}: ${v.reason}; no cambió nada`,
  no_backup_name: (v) => `no queda un nombre libre para la copia de ${v.file}; no cambió nada`,
  template_not_read: (v) => `${v.file} no se puede leer como imagen de plantilla: ${v.reason}`,
  template_odd: (v) =>
    `${v.file} no es un BMP de 56 x 62 de 8 bits por píxel; se dibuja con él de todos modos, como haría el editor`,
};

// --- English -------------------------------------------------------------------------------------
const en = {
  failed: () => "the studio could not do it",
  http: (v) => `the studio refused the request (HTTP ${v.status})`,
  stopping: () => "the studio is stopping; nothing changes any more",
  bad_host: () => "the request has no well-formed Host header",
  wrong_host: (v) => `the studio answers only at 127.0.0.1:${v.port}`,
  bad_target: () => "the request's target is not a path",
  signed_out: () => "this page is not signed in to the studio: open the address the studio printed",
  no_such_page: (v) => `there is no page ${v.path}`,
  wrong_method: (v) => `${v.method} is not for ${v.path}`,
  wrong_content_type: () => "a change must be sent as application/json",
  wrong_origin: () => "a change from another site is refused",
  body_too_large: (v, h) => `the request is over ${h.n(v.max)} bytes, the most it may have`,
  body_not_object: () => "the request's body must be a JSON object",
  too_long: (v, h) => `${v.file} is ${h.n(v.bytes)} bytes, more than the ${h.n(v.max)} allowed`,
  nul_byte: (v) => `byte ${v.byte} is a NUL, which a kit pack cannot hold`,
  not_utf8: (v) => `byte ${v.byte} is not UTF-8`,
  number_too_large: (v) =>
    v.found
      ? `malformed JSON: the number ${v.found} is too large`
      : "malformed JSON: a number too large",
  malformed_json: (v) => `malformed JSON: unexpected ${v.found}`,
  json_ends_early: () => "malformed JSON: the text ends before its JSON does",
  too_deep: (v) => `malformed JSON: nesting deeper than ${v.max} levels of arrays and objects`,
  given_twice: (v, h) => `${h.about(v)}${h.q(v.field)} is given twice`,
  coalesce_too_long: (v) => `the gesture's key ("coalesce") is longer than ${v.max} characters`,
  missing_field: (v, h) => `${h.about(v)}${h.q(v.field)} is missing`,
  unknown_field: (v, h) => `${h.about(v)}${h.q(v.field)} is not a field of a kit pack`,
  wrong_type: (v, h) => {
    const subject = v.channel
      ? h.channel(v.channel)
      : v.slot && v.field === v.slot
        ? "the colour"
        : h.q(v.field);
    return (
      `${h.about(v)}${subject} must be ${h.expected[v.expected] || v.expected}` +
      (v.value !== undefined ? `, not ${h.given(v.value)}` : "")
    );
  },
  pack_not_object: () => "a kit pack is a JSON object",
  wrong_format: (v, h) => `${h.q("format")} must be ${h.q(v.format)}`,
  version_unsupported: (v, h) =>
    `version ${h.given(v.version)} is not supported (the studio reads version ${v.supported})`,
  unknown_team: (v) => `there is no team ${v.value} (teams are ${v.min}..${v.max})`,
  team_twice: (v) => `team ${v.team} appears twice`,
  unknown_slot: (v, h) =>
    `${h.about(v, false)}${h.q(v.slot)} is not a slot` +
    (v.nearest ? `; did you mean ${h.list(v.nearest)}?` : "") +
    (v.known ? ` Slots are ${h.names(v.known)}` : ""),
  name_mismatch: (v, h) =>
    `team ${v.team} is ${h.q(v.name)}, not ${h.given(v.given)}` +
    (v.difference ? ` (${v.difference[0]} vs ${v.difference[1]})` : ""),
  out_of_range: (v, h) =>
    `${h.about(v)}${h.channel(v.channel)} ${v.value} is out of ${v.min}..${v.max}`,
  unknown_part: (v, h) =>
    `${h.q(v.part)} is not a part of a team (parts are ${h.names(v.known)}, or a slot's name)`,
  unknown_vision: (v, h) =>
    `${h.q(v.vision)} is not a vision of the colours (visions are ${v.known.join(", ")})`,
  unknown_palette_format: (v, h) =>
    `${h.given(v.value)} is not a palette file's format (they are ${v.known.join(", ")})`,
  bad_keep: (v, h) => `${h.about(v)}${h.q(v.field)} must be ${h.q("file")} or ${h.q("studio")}`,
  unknown_finding: (v, h) =>
    `${h.given(v.kind)} is not a kind of clash (kinds are bit15, shirt-and-pants and shirts-of-two-kits)`,
  query_out_of_range: (v) => `${v.field} ${v.value} is out of ${v.min}..${v.max}`,
  no_team: () => "no team given",
  empty_part: (v, h) => `the team list ${h.q(v.list)} has an empty part`,
  range_needs_two_ends: (v, h) => `the team range ${h.q(v.range)} needs two ends, as in 1-36`,
  range_backwards: (v, h) => `the team range ${h.q(v.range)} runs backwards`,
  no_such_name: (v, h) =>
    `no team is called ${h.q(v.name)}` +
    (v.nearest.length ? `; did you mean ${h.list(v.nearest)}?` : ""),
  ambiguous_name: (v, h) =>
    `${h.about(v)}${h.q(v.name)} may be any of ${v.candidates.length} teams: ${h.list(v.candidates)}; give the whole name or the number`,
  not_decimal: (v, h) => `${v.field} ${h.q(v.value)} is not a decimal number`,
  no_code: () => "no kit code (PALETAS1-…) here",
  code_version: (v) =>
    `a kit code of version ${v.version}, newer than the studio reads (version ${v.supported}): a newer paletas reads it`,
  code_damaged: (v) =>
    `part ${v.code_part} of the code does not check: one of its characters was changed, lost or added`,
  code_cut_short: (v) =>
    v.found
      ? `part ${v.code_part} of the code has ${v.found} of its ${v.expected} characters: some were lost`
      : `the code ends before its part ${v.code_part}: it was cut short`,
  codes_many: () => "more than one kit code: give one at a time",
  save_conflict: (v) =>
    `${v.file} and the studio changed the same ${v.count === 1 ? "colour" : `${v.count} colours`}; nothing written`,
  file_replaced: (v) => `${v.file} was replaced by another file; nothing written`,
  nothing_to_bring_back: () =>
    "there are no unsaved changes of the last run to bring back (any more)",
  bring_back_conflict: (v) =>
    `another program changed ${v.count === 1 ? "a colour" : `${v.count} colours`} of ${v.file} that the unsaved changes of the last run change too; nothing brought back`,
  no_such_clash: (v, h) => h.clashGone(v.kind, v.team, v.other_team, h.slot(v.slot)),
  no_fix: (v, h) => h.noFix(v.kind, v.team, v.other_team),
  not_opened: (v) =>
    `${v.file} cannot be opened for ${v.access === "write" ? "writing" : "reading"}: ${v.reason}`,
  locked: (v, h) =>
    `${v.file} ${v.holder === "reader" ? "is being read" : "is held"} by another program; ${h.seconds(v.seconds)}; ${h.nothing(v.access)}`,
  held_open: (v, h) =>
    `${v.file} is held open by another program that lets nobody else write it${h.system(v.reason)}; ` +
    `${h.seconds(v.seconds)}; ${h.nothing(v.access)}`,
  too_short: (v, h) =>
    `${v.file} is ${h.n(v.bytes)} bytes, shorter than the ${h.n(v.min)} of the game's data file`,
  not_read: (v) => `${v.file} cannot be read: ${v.reason}`,
  journal_not_put_back: (v) =>
    `the blocks from before an interrupted save cannot be put back into ${v.file}: ${v.reason}; ${v.journal} keeps them`,
  journal_not_removed: (v) =>
    `${v.journal}, left by an interrupted save of ${v.file}, cannot be removed: ${v.reason}`,
  journal_needs_write: (v) =>
    `an interrupted save left ${v.journal}, and putting back the blocks from before it needs to write ${v.file}: ${v.reason}`,
  journal_returns: (v) => `${v.journal} keeps coming back; ${v.file} was not read`,
  journal_untrusted: (v, h) =>
    `${v.journal} ${h.standing(v.standing, v)}; it was left as it is: see what it is, then move it away or remove it; nothing written to ${v.file}`,
  changed_length: (v) => `${v.file} changed length while being saved; nothing written`,
  not_written: (v, h) =>
    `a write into ${v.file} failed${h.system(v.reason)} and the blocks were put back as they were; nothing written`,
  write_failed: (v, h) =>
    `${v.file} was not written in full${h.system(v.reason)}; it may hold part of the change` +
    (v.journal
      ? ` until it is next opened, when ${v.journal} puts back the blocks from before`
      : ""),
  not_verified: (v) =>
    `${v.file} does not read back what was written; it may hold part of the change`,
  backup_too_long: (v, h) =>
    `${v.file} is ${h.n(v.bytes)} bytes, too long to back up (a backup is made of files up to ${h.n(v.max)} bytes); nothing changed`,
  backup_not_written: (v) => `the backup ${v.file} cannot be written: ${v.reason}; nothing changed`,
  no_backup_name: (v) => `no free name for a backup of ${v.file}; nothing changed`,
  template_not_read: (v) => `${v.file} cannot be read as a template image: ${v.reason}`,
  template_odd: (v) =>
    `${v.file} is not a 56 x 62 BMP of 8 bits a pixel; drawn from it all the same, as the editor would`,
};

const wordings = { es, en };

// A refusal's answer (or the template's notice) as one sentence in the page's language: its place
// in a text when it has one, then what its code says with its values.
export function describeRefusal(json, language) {
  const lang = (language || "").toLowerCase().startsWith("es") ? "es" : "en";
  const v = json || {};
  const wording = Object.hasOwn(wordings[lang], v.code) ? wordings[lang][v.code] : null;
  if (!wording) return words[lang].unknown;
  const h = helpers(lang);
  let text;
  try {
    text = wording(v, h);
  } catch {
    text = "undefined";
  }
  // A value the code should carry is missing: better nothing of it than a hole in the sentence.
  if (text.includes("undefined")) return words[lang].unknown;
  // A value keeps its case; a sentence that starts with the page's own words starts with a capital.
  let valueFirst = Object.entries(v).some(
    ([key, value]) =>
      !["error", "code", "place"].includes(key) &&
      typeof value === "string" &&
      value &&
      text.startsWith(value),
  );
  const at = typeof v.place === "string" && v.place.match(/^(.*):(\d+):(\d+)$/);
  if (at) {
    const body = at[1] === "request body";
    text = `${h.place(body ? h.requestBody : at[1], at[2], at[3])}: ${text}`;
    valueFirst = !body;
  }
  if (!valueFirst) text = text.charAt(0).toLocaleUpperCase(h.locale) + text.slice(1);
  return /[.?!…]$/.test(text) ? text : `${text}.`;
}
