// The page's credential for the studio: a key that the sign-in gives this origin, kept in its
// session storage and sent as a request header. Storage is kept by origin, port and all, so that
// no other server of this machine can read it, and no cookie carries it, since a browser sends
// cookies to every port of 127.0.0.1; a page of another origin cannot add the header without asking
// the studio first, and the studio refuses.
//
// A page that another page opens (window.open) gets, in Chromium, a copy of its opener tab's
// session storage, this origin's among them: a tab that held the studio and then went to a
// hostile page would hand that page a signed-in studio. So a page opened by a page of another
// origin forgets the key it finds and lets go of its opener; only a sign-in in it gives it one.
const name = "paletas-studio-key";

function openedByAnotherOrigin() {
  if (!window.opener) return false;
  try {
    return window.opener.location.origin !== location.origin;
  } catch {
    return true; // another origin's page may not even be read
  }
}

if (openedByAnotherOrigin()) {
  sessionStorage.removeItem(name);
  window.opener = null;
}

export const storedKey = () => sessionStorage.getItem(name);

export function keepKey(key) {
  sessionStorage.setItem(name, key);
}

// The headers that carry the credential, none when the page has no key.
export function credentialHeaders() {
  const key = storedKey();
  return key ? { Authorization: `Bearer ${key}` } : {};
}
