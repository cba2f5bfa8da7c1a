// A refusal of the studio in the page's language, never in the server's English. Until each
// refusal carries a code and its values, one sentence says that the studio refused, and where.
const kRefused = {
  es: "El estudio no lo aceptó",
  en: "The studio refused it",
};

export function describeRefusal(json, language) {
  const sentence = kRefused[language === "es" ? "es" : "en"];
  return json && json.place ? `${sentence} (${json.place}).` : `${sentence}.`;
}
