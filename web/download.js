// A file offered to the user as a download, made in the page from text it holds: a link to the
// studio would need the credential in an address, and what the page holds is there while the
// studio does not answer.
export function offerDownload(text, name, type = "application/json") {
  const url = URL.createObjectURL(new Blob([text], { type }));
  const link = document.createElement("a");
  link.href = url;
  link.download = name;
  link.hidden = true;
  document.body.append(link);
  link.click();
  link.remove();
  // The download has taken what it needs by the next turn of the event loop; a minute is ample.
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

// The file name a Content-Disposition header offers ("attachment; filename*=UTF-8''tizal.1.json").
export function offeredName(disposition, fallback) {
  const encoded = /filename\*=UTF-8''([^;]+)/i.exec(disposition || "");
  if (encoded) return decodeURIComponent(encoded[1]);
  const plain = /filename="([^"]+)"/i.exec(disposition || "");
  return plain ? plain[1] : fallback;
}
