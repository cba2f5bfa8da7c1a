// The page's credential for the studio: a key that the sign-in gives this origin, kept in its
// session storage and sent as a request header. Storage is kept by origin, port and all, so that
// no other server of this machine can read it, and no cookie carries it, since a browser sends
// cookies to every port of 127.0.0.1; a page of another origin cannot add the header without asking
// the studio first, and the studio refuses.
const name = "paletas-studio-key";

export const storedKey = () => sessionStorage.getItem(name);

export function keepKey(key) {
  sessionStorage.setItem(name, key);
}

// The headers that carry the credential, none when the page has no key.
export function credentialHeaders() {
  const key = storedKey();
  return key ? { Authorization: `Bearer ${key}` } : {};
}
