#!/usr/bin/python3
"""Signing in, in headless Chromium: nothing shown without the token, a fresh browser signed in
through the private page the studio opens, and another server of this machine collecting nothing
usable."""
import http.server
import json
import os
import shutil
import sys
import tempfile
import threading
import unittest
import urllib.error
import urllib.request

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

sys.path.insert(0, os.path.dirname(__file__))
from browser import DEADLINE, PageTest, Studio, chromium, recording_browser, until  # noqa: E402


# What a page of another origin of this machine tries, reporting to its own server: the studio's
# state with the browser's cookies, and with a header of its making (which needs a preflight), and
# the storage of the studio's page in a frame.
OTHER_SERVERS_PAGE = """<!doctype html><meta charset="utf-8"><title>another server</title>
<script>
(async () => {
  const report = {cookies: document.cookie};
  try {
    const r = await fetch("STUDIO/api/state", {credentials: "include", mode: "no-cors"});
    report.with_cookies = r.status;
  } catch (e) { report.with_cookies = "failed"; }
  try {
    const r = await fetch("STUDIO/api/state", {headers: {Authorization: "Bearer guess"}});
    report.with_header = r.status;
  } catch (e) { report.with_header = "failed"; }
  const frame = document.createElement("iframe");
  frame.src = "STUDIO/";
  document.body.append(frame);
  await new Promise((done) => { frame.onload = done; setTimeout(done, 3000); });
  try { report.framed_storage = JSON.stringify(frame.contentWindow.sessionStorage); }
  catch (e) { report.framed_storage = "blocked"; }
  await fetch("/report", {method: "POST", body: JSON.stringify(report)});
})();
</script>"""


class TheSignIn(PageTest):
    def test_without_the_token_nothing_is_shown(self):
        other = chromium()
        try:
            other.get(self.studio.base + "/")
            WebDriverWait(other, DEADLINE).until(
                lambda b: "not signed in" in b.find_element(By.ID, "problem").text)
            self.assertEqual(0, len(other.find_elements(By.CSS_SELECTOR, ".team .label")))
            other.get(self.studio.base + "/?token=" + "0" * 32)
            self.assertIn("wrong token", other.find_element(By.TAG_NAME, "body").text)
            self.assertEqual(403, self.studio.api("/api/state", token=False)[0])
        finally:
            other.quit()

    def test_a_fresh_browser_signs_in_through_the_private_page_the_studio_opens(self):
        stub_folder = tempfile.mkdtemp(prefix="paletas-browser-")
        script, record = recording_browser(stub_folder)
        opened = Studio(browser=script)
        fresh = chromium()
        try:
            until(lambda: os.path.exists(record), what="the browser's start")
            with open(record) as f:
                page = f.read().splitlines()[1]
            # The form posts the token, and the page it answers keeps the page's key for the
            # studio's own origin and sends the browser on to "/".
            fresh.get("file://" + page)
            WebDriverWait(fresh, DEADLINE).until(
                lambda b: b.find_element(By.TAG_NAME, "body").get_attribute("data-ready"))
            self.assertEqual(opened.base + "/", fresh.current_url)
            self.assertEqual(89, len(fresh.find_elements(By.CSS_SELECTOR, ".team .label")))
        finally:
            fresh.quit()
            opened.stop()
            shutil.rmtree(stub_folder, ignore_errors=True)

    def test_a_page_of_another_origin_that_opens_the_studio_gets_no_signed_in_studio(self):
        """The tab held the studio, then went to a page of another origin, which opens the studio
        in a window of its own: Chromium gives that window a copy of the tab's session storage,
        the studio's key among them, which the studio's page does not use. Signing in there with
        the studio's address still works."""
        page = (b'<!doctype html><html lang="en"><meta charset="utf-8"><title>another page</title>'
                b'<button id="open" onclick="window.open(\'' + self.studio.base.encode() +
                b'/\', \'studio\')">open</button></html>')

        class Opener(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                self.send_response(200)
                self.send_header("Content-Type", "text/html")
                self.send_header("Content-Length", str(len(page)))
                self.end_headers()
                self.wfile.write(page)

            def log_message(self, *arguments):
                pass

        other = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Opener)
        threading.Thread(target=other.serve_forever, daemon=True).start()
        said = {"en": "not signed in", "es": "no tiene sesión en el estudio"}
        try:
            for language in ("en", "es"):
                with self.subTest(language=language), self.in_language(language):
                    self.browser.get(self.studio.url)
                    self.until_ready()
                    self.assertTrue(self.js("return sessionStorage.getItem('paletas-studio-key')"))
                    tab = self.browser.current_window_handle
                    self.browser.get(f"http://127.0.0.1:{other.server_address[1]}/")
                    self.element("open").click()
                    self.wait.until(lambda b: len(b.window_handles) == 2)
                    self.browser.switch_to.window(next(h for h in self.browser.window_handles if h != tab))
                    try:
                        self.wait.until(lambda b: said[language] in self.element("problem").text)
                        self.assertEqual(0, len(self.browser.find_elements(By.CSS_SELECTOR, ".team .label")))
                        self.assertIsNone(self.js("return sessionStorage.getItem('paletas-studio-key')"))
                        self.assertIsNone(self.js("return window.opener"))
                        self.assertEqual([], self.axe_violations(), "the page opened by a stranger")
                        # The studio's own address signs that window in, as any other.
                        self.browser.get(self.studio.url)
                        self.until_ready()
                        self.assertEqual(89, len(self.browser.find_elements(By.CSS_SELECTOR, ".team .label")))
                    finally:
                        self.leave_the_page()
                        self.browser.close()
                        self.browser.switch_to.window(tab)
        finally:
            other.shutdown()
            other.server_close()

    def test_another_server_of_this_machine_collects_nothing_usable(self):
        """A server on another port of 127.0.0.1 (another local user's, say) that the user's
        browser visits once, with a page that tries what a page of its origin can: it collects
        nothing that lets anyone into the studio."""
        secrets = [self.studio.token] + list(filter(None, [self.js(
            "return sessionStorage.getItem('paletas-studio-key')")]))
        before = self.studio.api("/api/state")[1]
        collected = []  # (path, headers, body) of every request the other server got
        page = OTHER_SERVERS_PAGE.replace("STUDIO", self.studio.base).encode()

        class Collector(http.server.BaseHTTPRequestHandler):
            def handle_one(self, body=b""):
                collected.append((self.path, dict(self.headers.items()), body.decode(errors="replace")))
                self.send_response(200)
                self.send_header("Content-Type", "text/html")
                self.send_header("Content-Length", str(len(page)))
                self.end_headers()
                self.wfile.write(page)

            def do_GET(self):
                self.handle_one()

            def do_POST(self):
                self.handle_one(self.rfile.read(int(self.headers.get("Content-Length", 0))))

            def log_message(self, *arguments):
                pass

        other = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Collector)
        threading.Thread(target=other.serve_forever, daemon=True).start()
        first = self.browser.current_window_handle
        self.browser.switch_to.new_window("tab")
        try:
            self.browser.get(f"http://127.0.0.1:{other.server_address[1]}/")
            report = until(lambda: [json.loads(b) for p, _, b in collected if p == "/report"],
                           what="the other page's report")[0]
        finally:
            self.browser.close()
            self.browser.switch_to.window(first)
            other.shutdown()
            other.server_close()
        # Nothing it collected opens the studio: its cookies sent back as they came, and every
        # value among them as a key.
        tries = [("Cookie", headers["Cookie"]) for _, headers, _ in collected if "Cookie" in headers]
        values = {v for _, headers, _ in collected for v in headers.values()}
        values |= {part.split("=", 1)[-1].strip() for v in list(values) for part in v.split(";")}
        tries += [("Authorization", "Bearer " + value) for value in values]
        for header, value in tries:
            request = urllib.request.Request(self.studio.base + "/api/state")
            request.add_header(header, value)
            try:
                with urllib.request.urlopen(request, timeout=20) as answer:
                    status = answer.status
            except urllib.error.HTTPError as error:
                status = error.code
            self.assertEqual(403, status, f"{header}: {value}")
        everything = json.dumps(collected)
        for secret in secrets:
            self.assertNotIn(secret, everything)
        self.assertEqual("failed", report["with_header"], "the studio refused the preflight")
        self.assertEqual("blocked", report["framed_storage"])
        self.assertEqual(before["version"], self.studio.api("/api/state")[1]["version"])


if __name__ == "__main__":
    unittest.main(verbosity=2)
