// The studio's first answers (the template and the whole state), asked for as soon as the page's
// credential can be read. The page loads this module on its own as well, first of all, so that the
// two requests go out while the others still load: a module is one instance in a page, so the
// page's code finds them under way, or answered.
import { api } from "./api.js";

export const firstTry = api.first();
