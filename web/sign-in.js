// The sign-in's last step, on the page the studio answers the token with: the key that page
// carries is kept for this origin, and the browser goes on to the studio's page, leaving the
// address with the token out of its history.
import { keepKey } from "./credential.js";

const key = document.querySelector('meta[name="paletas-key"]')?.getAttribute("content");
if (key) keepKey(key);
location.replace("/");
