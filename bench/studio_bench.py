#!/usr/bin/python3
"""The studio's costs, measured in one run (not a timed test): an edit's round trip on loopback
against a bare GET of a tiny resource from the same server, by two clients (Python's http.client,
whose own work of about 100 us a request hides much of the server's, and one raw kept-alive
socket that writes each request's bytes and reads its answer to its length), for this build and,
given one, an earlier build of the tool, taking turns; an edit's round trip (raw) against the GETs
between them, and each studio's memory, once 10, 10,000 and 100,000 edits are in its history; the
page's load until the overview's 89 players are on screen (the page marks it just after the frame
they were drawn for) against a 404 page of the same server to its first paint, in turns; in the browser with
performance.now(), a slider's move to after the frame that shows it against a bare slider in the
same page, in turns, over 100 pairs, on one slot and on a whole garment; the game's palette of all 89 teams as the studio answers it
(its round trip, and the page's time from asking to it drawn again), and the clash list with a
fix for each of three clashes. Also saves screenshots of the team view at 1366x768 and on a
phone's 390x844, and of every clash and the palette at 1366x768.
Usage: bench/studio_bench.py [--before EARLIER_PALETAS] [--clashes PNG] [--palette PNG]
                             [SCREENSHOT.png [PHONE_SCREENSHOT.png]]"""
import argparse
import http.client
import json
import os
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "studio"))
from browser import TOOL, Studio, chromium  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402
from selenium.webdriver.support.ui import Select, WebDriverWait  # noqa: E402


class RawConnection:
    """One kept-alive socket to the studio: a request's bytes are made before its time starts, and
    its answer is read to the end its Content-Length gives."""

    def __init__(self, port):
        self.socket = socket.create_connection(("127.0.0.1", port))
        self.socket.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.pending = b""

    def exchange(self, request):
        """(seconds, status, body) of sending `request`, a whole request's bytes."""
        start = time.perf_counter()
        self.socket.sendall(request)
        while b"\r\n\r\n" not in self.pending:
            self.receive()
        head, self.pending = self.pending.split(b"\r\n\r\n", 1)
        length = 0
        for line in head.split(b"\r\n")[1:]:
            name, _, value = line.partition(b":")
            if name.strip().lower() == b"content-length":
                length = int(value)
        while len(self.pending) < length:
            self.receive()
        body, self.pending = self.pending[:length], self.pending[length:]
        spent = time.perf_counter() - start
        return spent, int(head.split(b" ", 2)[1]), body

    def receive(self):
        """More of the answer; the studio closes a connection after a refusal, and an end of
        the stream is an error, never read again."""
        data = self.socket.recv(65536)
        if not data:
            raise ConnectionError("the studio closed the connection; read so far: "
                                  + repr(self.pending[:200]))
        self.pending += data

    def close(self):
        self.socket.close()


class Plain:
    """The studio of the tool at `tool` on a demo folder of its own, without a browser."""

    def __init__(self, tool):
        self.folder = tempfile.mkdtemp(prefix="paletas-studio-bench-")
        subprocess.run([tool, "demo", self.folder], check=True, capture_output=True)
        self.process = subprocess.Popen([tool, "studio", "tizal.1", "--no-open"], cwd=self.folder,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        line = self.process.stdout.readline()
        assert line.startswith("Studio: http://127.0.0.1:"), line
        url = line.split(" ", 1)[1].strip()
        self.port = int(url.split("/?")[0].rsplit(":", 1)[1])
        self.token = url.split("token=")[1]
        self.connection = http.client.HTTPConnection("127.0.0.1", self.port)
        self.raw = RawConnection(self.port)
        self.edits = 0
        self.version = json.loads(self.call("GET", "/api/state")[1])["version"]

    def headers(self, body):
        headers = {"Authorization": "Bearer " + self.token, "Host": f"127.0.0.1:{self.port}"}
        if body is not None:
            headers["Content-Type"] = "application/json"
        return headers

    def call(self, method, path, body=None):
        start = time.perf_counter()
        self.connection.request(method, path, body=body, headers=self.headers(body))
        response = self.connection.getresponse()
        data = response.read()
        spent = time.perf_counter() - start
        assert response.status == 200, (response.status, data)
        return spent, data

    def raw_call(self, method, path, body=None):
        lines = [f"{method} {path} HTTP/1.1"]
        lines += [f"{name}: {value}" for name, value in self.headers(body).items()]
        payload = (body or "").encode()
        if body is not None:
            lines.append(f"Content-Length: {len(payload)}")
        spent, status, data = self.raw.exchange(("\r\n".join(lines) + "\r\n\r\n").encode() + payload)
        assert status == 200, (status, data)
        return spent, data

    def bare_get(self, raw=False):
        spent, data = (self.raw_call if raw else self.call)("GET", f"/api/state?since={self.version}")
        if len(data) > 40:  # the version moved on: ask with the new one
            self.version = json.loads(data)["version"]
        return spent

    def edit(self, raw=False):
        """An edit that changes a word, and so is a step of the history of its own."""
        i = self.edits
        self.edits += 1
        body = json.dumps({"edits": [{"team": 1 + i % 89, "slot": "shirt2", "red": i % 32,
                                      "green": (i // 89) % 32, "blue": 4}]})
        spent, data = (self.raw_call if raw else self.call)("POST", "/api/edit", body)
        self.version = json.loads(data)["version"]
        return spent

    def memory(self):
        """(VmRSS, VmHWM) of the studio's process, in MB."""
        with open(f"/proc/{self.process.pid}/status") as status:
            fields = dict(line.split(":", 1) for line in status)
        return tuple(int(fields[key].split()[0]) / 1024 for key in ("VmRSS", "VmHWM"))

    def stop(self):
        self.connection.close()
        self.raw.close()
        self.process.send_signal(2)
        self.process.communicate(timeout=30)
        shutil.rmtree(self.folder, ignore_errors=True)


CLIENTS = ("http.client", "raw socket")


def median_trip(studio, path, times=200):
    """The median round trip of a GET of `path`, in seconds."""
    return statistics.median(studio.call("GET", path)[0] for _ in range(times))


# Three clashes, as a modder finds them: a team's shirt and shorts alike, and two sides whose kits
# are alike: (team, slot, [red, green, blue]).
CLASHES = [(6, "pants1", [26, 4, 4]), (48, "shirt1", [30, 30, 30]), (80, "shirt1", [26, 4, 4])]


def make_clashes(post):
    """The clashes made through `post(path, body)`."""
    edits = [{"team": team, "slot": slot, "red": r, "green": g, "blue": b}
             for team, slot, (r, g, b) in CLASHES]
    post("/api/edit", {"edits": edits})


def round_trips(studios, rounds=20, per_round=50):
    """Medians of the bare GET and the edit of each studio by each client; the studios and the
    clients take turns in blocks."""
    gets = {(name, client): [] for name in studios for client in CLIENTS}
    edits = {(name, client): [] for name in studios for client in CLIENTS}
    names = list(studios)
    for r in range(rounds):
        for name in names if r % 2 == 0 else reversed(names):
            for client in CLIENTS if r % 4 < 2 else reversed(CLIENTS):
                raw = client == "raw socket"
                for _ in range(per_round):
                    gets[name, client].append(studios[name].bare_get(raw))
                    edits[name, client].append(studios[name].edit(raw))
    return {key: (statistics.median(gets[key]), statistics.median(edits[key])) for key in gets}


HISTORY_MARKS = (10, 10000, 100000)


def by_history(studios, block=500, warm_up=2000):
    """For each studio, at 10, 10,000 and 100,000 edits in its history (the history keeps the last
    10,000 steps): the medians of `block` edits and of as many bare GETs by the raw socket, taking
    turns, from there, and its memory. The studios take turns; each starts afresh, is warmed up by
    GETs, and has every team unsaved from its first step on, so that the answers and the pack kept
    on disk are as large at each mark and only the history differs."""
    results = {name: [] for name in studios}
    every_team = json.dumps({"edits": [{"team": team, "slot": "shirt3", "red": 1, "green": 2,
                                        "blue": 3} for team in range(1, 90)]})
    for studio in studios.values():
        for _ in range(warm_up):
            studio.bare_get(raw=True)
        studio.raw_call("POST", "/api/edit", every_team)
        studio.edits += 1
    for mark in HISTORY_MARKS:
        for name, studio in studios.items():
            while studio.edits < mark:
                studio.edit(raw=True)
            gets, edits = [], []
            for _ in range(block):
                gets.append(studio.bare_get(raw=True))
                edits.append(studio.edit(raw=True))
            results[name].append((mark, statistics.median(edits), statistics.median(gets),
                                  studio.memory()))
    return results


FIRST_PAINT = """
const paint = performance.getEntriesByName('first-contentful-paint')[0];
return paint ? paint.startTime : null;
"""


def page_load(browser, studio, loads=5):
    """Over `loads` pairs, each in turns first: (median of the page's times, median of a 404 page's
    of the same server, median of the pairs' ratios), in ms from the start of the navigation.
    The page's time ends where the page marks its overview ready, in a task just after the frame
    its 89 players were drawn for (a build before this one marked it two frames later, and its
    figure held that frame of waiting). The 404 page's ends at its first contentful paint, which
    the browser times itself."""
    pages, missing, ratios = [], [], []
    # Ending on the page, which the slider's moves go on with.
    for i in range(loads):
        times = {}
        for which in ("404", "page") if i % 2 == 0 else ("page", "404"):
            if which == "page":
                browser.get(studio.url)
                body = WebDriverWait(browser, 15).until(
                    lambda b: b.find_element(By.TAG_NAME, "body").get_attribute("data-ready") and
                    b.find_element(By.TAG_NAME, "body"))
                assert len(browser.find_elements(By.CSS_SELECTOR, ".team canvas")) == 89
                times[which] = float(body.get_attribute("data-ready-at"))
            else:
                browser.get(studio.base + "/no-such-page")
                times[which] = WebDriverWait(browser, 15).until(
                    lambda b: b.execute_script(FIRST_PAINT))
        pages.append(times["page"])
        missing.append(times["404"])
        ratios.append(times["page"] / times["404"])
    if loads % 2 == 0:
        browser.get(studio.url)
        WebDriverWait(browser, 15).until(
            lambda b: b.find_element(By.TAG_NAME, "body").get_attribute("data-ready"))
    return statistics.median(pages), statistics.median(missing), statistics.median(ratios)


SLIDER = """
const done = arguments[arguments.length - 1];
const page = document.getElementById('red');
// A bare slider in the same page, over it, that nothing of the page's listens to: what a move
// costs the browser alone, measured the same way.
const bare = document.createElement('input');
bare.type = 'range';
bare.min = '0';
bare.max = '31';
bare.setAttribute('aria-label', 'bare');
bare.style.cssText = 'position: fixed; left: 0; top: 0; width: 120px; z-index: 9';
document.body.append(bare);
const times = {page: {listeners: [], shown: []}, bare: {listeners: [], shown: []}};
// After the frame: a task posted from the frame's callback runs once that frame's rendering
// (style, layout, paint) is done.
const channel = new MessageChannel();
let afterFrame = null;
channel.port1.onmessage = () => afterFrame();
function move(slider, into, next) {
  slider.value = String((Number(slider.value) + 1) % 32);
  const start = performance.now();
  slider.dispatchEvent(new Event('input', {bubbles: true}));
  into.listeners.push(performance.now() - start);
  requestAnimationFrame(() => {
    afterFrame = () => {
      into.shown.push(performance.now() - start);
      setTimeout(next, 20);
    };
    channel.port2.postMessage(0);
  });
}
// A move of each a pair, each in turns first.
let i = 0;
function pair() {
  if (i === 100) {
    bare.remove();
    done(times);
    return;
  }
  const order = i % 2 === 0 ? [page, bare] : [bare, page];
  const of = (slider) => (slider === page ? times.page : times.bare);
  i++;
  move(order[0], of(order[0]), () => move(order[1], of(order[1]), pair));
}
pair();
"""


def slider_moves(browser):
    """Of 100 pairs of moves, the page's slider and a bare one in turns first: the medians of the
    page's listeners, of the page's move to after its frame, of the bare one's, and the median
    of the pairs' ratios, in ms; and the page's slowest move to after its frame."""
    times = browser.execute_async_script(SLIDER)
    page, bare = times["page"], times["bare"]
    ratios = [p / b for p, b in zip(page["shown"], bare["shown"])]
    return {"listeners": statistics.median(page["listeners"]),
            "shown": statistics.median(page["shown"]), "slowest": max(page["shown"]),
            "bare": statistics.median(bare["shown"]), "ratio": statistics.median(ratios)}


PALETTE = """
const done = arguments[arguments.length - 1];
const view = document.getElementById('palette-view');
const times = [];
// From asking the studio to the palette drawn again, the view open: the page's own request and
// drawing (its near groups are made again each time; its list of colours when they changed).
function once() {
  if (times.length === 21) { done(times); return; }
  const start = performance.now();
  new MutationObserver((_, observer) => {
    observer.disconnect();
    times.push(performance.now() - start);
    setTimeout(once, 20);
  }).observe(view, {childList: true, subtree: true});
  document.getElementById('near-levels').dispatchEvent(new Event('input', {bubbles: true}));
}
once();
"""


def palette_in_the_page(browser):
    """Medians of 21: the page's time from asking for the palette to it drawn again, in ms."""
    browser.find_element(By.ID, "to-palette").click()
    WebDriverWait(browser, 10).until(lambda b: b.find_elements(By.CSS_SELECTOR, ".palette-colour"))
    return statistics.median(browser.execute_async_script(PALETTE))


def fixtures_in_the_page(browser, vision, sixteen=range(1, 17), times=7):
    """Medians of `times`: the page's time from choosing the fixtures of sixteen teams to their grid
    drawn (240 fixtures, 480 players), in `vision`, in ms."""
    Select(browser.find_element(By.ID, "vision")).select_by_value(vision)
    for team in sixteen:
        if not browser.find_element(By.ID, f"pick-{team}").is_selected():
            browser.execute_script(f"document.getElementById('pick-{team}').click()")
    drawn = []
    for _ in range(times):
        browser.execute_script("delete document.body.dataset.fixturesDrawnAt")
        browser.find_element(By.ID, "to-fixtures").click()
        WebDriverWait(browser, 30).until(lambda b: len(b.find_elements(
            By.CSS_SELECTOR, "#fixtures-grid .fixture")) == 240)
        data = browser.execute_script("return [document.body.dataset.fixturesAskedAt, "
                                      "document.body.dataset.fixturesDrawnAt]")
        drawn.append(float(data[1]) - float(data[0]))
        browser.find_element(By.ID, "fixtures-back").click()
        WebDriverWait(browser, 10).until(lambda b: b.find_element(By.ID, "overview").is_displayed())
    return statistics.median(drawn)


def view_screenshot(browser, studio, path, opener, ready, then=None):
    """A view of the whole table at 1366x768, opened by the button `opener`, once `ready`."""
    browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": 1366, "height": 768, "deviceScaleFactor": 1, "mobile": False})
    browser.execute_script("window.onbeforeunload = null;")
    browser.get(studio.url)
    WebDriverWait(browser, 15).until(lambda b: b.find_element(By.TAG_NAME, "body").get_attribute("data-ready"))
    browser.find_element(By.ID, opener).click()
    WebDriverWait(browser, 10).until(lambda b: b.find_elements(By.CSS_SELECTOR, ready))
    if then:
        then(browser)
    browser.execute_script("scrollTo(0, 0)")
    browser.save_screenshot(path)
    browser.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})


def screenshot(browser, studio, path, width, height):
    """The team view of 6 España 1 at `width` x `height`, its shirt picked and a colour typed."""
    browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": width, "height": height, "deviceScaleFactor": 1, "mobile": width < 600})
    browser.execute_script("window.onbeforeunload = null;")
    browser.get(studio.url)
    WebDriverWait(browser, 15).until(lambda b: b.find_element(By.TAG_NAME, "body").get_attribute("data-ready"))
    browser.find_element(By.ID, "team-6").click()
    WebDriverWait(browser, 10).until(lambda b: b.find_element(By.ID, "team-view").is_displayed())
    field = browser.find_element(By.ID, "hex")
    field.send_keys(Keys.CONTROL, "a")
    field.send_keys("#C81E1E")
    browser.execute_script("scrollTo(0, 0)")
    browser.save_screenshot(path)
    browser.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--before", help="an earlier build of paletas to measure beside this one")
    parser.add_argument("--clashes", help="a screenshot of every clash, to write")
    parser.add_argument("--palette", help="a screenshot of the game's palette, to write")
    parser.add_argument("--fixtures", help="a screenshot of eight teams' fixtures, to write")
    parser.add_argument("screenshot", nargs="?")
    parser.add_argument("phone_screenshot", nargs="?")
    arguments = parser.parse_args()

    tools = {"this build": TOOL}
    if arguments.before:
        tools["before"] = os.path.abspath(arguments.before)
    plain = {name: Plain(tool) for name, tool in tools.items()}
    try:
        trips = round_trips(plain)
        # The palette and the clash list, whose fix search keeps a table of every colour seen,
        # on the studio the round trips were measured on; the memory is measured on studios of
        # their own (by_history).
        ours = plain["this build"]
        bare = median_trip(ours, f"/api/state?since={ours.version}")
        palette = median_trip(ours, "/api/palette?near=2")
        make_clashes(lambda path, body: ours.call("POST", path, json.dumps(body)))
        clashes = median_trip(ours, "/api/clashes", 50)
    finally:
        for studio in plain.values():
            studio.stop()
    fresh = {name: Plain(tool) for name, tool in tools.items()}
    try:
        history = by_history(fresh)
    finally:
        for studio in fresh.values():
            studio.stop()

    studio = Studio()
    browser = chromium()
    try:
        load, missing, load_ratio = page_load(browser, studio)
        browser.find_element(By.ID, "team-6").click()
        WebDriverWait(browser, 10).until(lambda b: b.find_element(By.ID, "team-view").is_displayed())
        browser.set_script_timeout(60)
        one_slot = slider_moves(browser)
        # The same with "apply to the whole part" on: each step sets the shirt's three slots.
        browser.execute_script("document.getElementById('whole-part').click()")
        whole = slider_moves(browser)
        # Both runs were one gesture, so one step: the screenshots show the kit as it was.
        browser.find_element(By.ID, "undo").click()
        WebDriverWait(browser, 10).until(lambda b: not b.find_element(By.ID, "undo").is_enabled())
        browser.find_element(By.ID, "back").click()
        palette_page = palette_in_the_page(browser)
        browser.find_element(By.ID, "palette-back").click()
        fixtures_page = {vision: fixtures_in_the_page(browser, vision)
                         for vision in ("normal", "deutan", "all")}
        Select(browser.find_element(By.ID, "vision")).select_by_value("normal")
        for path, (width, height) in ((arguments.screenshot, (1366, 768)),
                                      (arguments.phone_screenshot, (390, 844))):
            if path:
                screenshot(browser, studio, path, width, height)
        # The views of the whole table on a table of their own, as the demo has it but for the
        # clashes made: not the kit the slider moved.
        fresh = Studio()
        try:
            if arguments.palette:
                choose = lambda b: b.find_elements(By.CSS_SELECTOR, ".palette-colour")[1].click()
                view_screenshot(browser, fresh, arguments.palette, "to-palette", ".palette-colour",
                                choose)
            if arguments.fixtures:
                def eight(b):
                    for team in range(1, 9):
                        b.execute_script(f"document.getElementById('pick-{team}').click()")
                    b.find_element(By.ID, "to-fixtures").click()
                    WebDriverWait(b, 10).until(lambda d: d.find_elements(By.CSS_SELECTOR, "#fixtures-grid .fixture"))
                view_screenshot(browser, fresh, arguments.fixtures, "filter", "#teams", eight)
            if arguments.clashes:
                make_clashes(fresh.api)
                view_screenshot(browser, fresh, arguments.clashes, "clash-count",
                                "#clash-list .apply-fix")
        finally:
            fresh.stop()
    finally:
        browser.quit()
        studio.stop()

    for name in tools:
        for client in CLIENTS:
            get, edit = trips[name, client]
            print(f"{name}, {client + ':':12} bare GET of a tiny resource {get * 1e6:6.0f} us, "
                  f"an edit's round trip {edit * 1e6:6.0f} us = {edit / get:.2f} x the GET "
                  "(medians of 1000; goal <= 1.1)")
    if "before" in tools:
        for client in CLIENTS:
            (get, edit), (get0, edit0) = trips["this build", client], trips["before", client]
            print(f"this build against before, {client}: the GET {get / get0:.2f} x, "
                  f"the edit {edit / edit0:.2f} x")
    for name, marks in history.items():
        for mark, edit, get, (rss, peak) in marks:
            print(f"{name}: an edit after {mark:>7,} in the history {edit * 1e6:5.0f} us = "
                  f"{edit / get:.2f} x the GET beside it (raw socket, medians of 500); "
                  f"{rss:.1f} MB resident, {peak:.1f} MB at most")
    print(f"page load to its overview marked ready: {load:6.0f} ms, a 404 page of the same "
          f"server to its first paint {missing:.0f} ms: {load_ratio:.2f} x (medians of 5 pairs; "
          "goal <= 3); the page's figure ends just after the frame its 89 players are drawn for, "
          "the 404's at its first contentful paint")
    for what, moves in (("one slot", one_slot), ("a whole garment", whole)):
        print(f"a slider move on {what}: {moves['shown']:.2f} ms to after the frame showing it "
              f"(slowest {moves['slowest']:.2f}), against {moves['bare']:.2f} ms for a bare slider "
              f"in the same page: {moves['ratio']:.2f} x (medians of 100 pairs; goal <= 2.5); "
              f"{moves['listeners']:.2f} ms in the input event's listeners")
    print(f"the palette of all 89 teams, near groups too: {palette * 1e3:.2f} ms a round trip "
          f"(median of 200; {palette / bare:.1f} x the bare GET); {palette_page:.2f} ms in the page "
          "from asking to it drawn again (median of 21; goal <= 5)")
    print(f"every clash with its fix, three clashes: {clashes * 1e3:.2f} ms a round trip (median of 50)")
    print("the fixtures of sixteen teams, from choosing them to their grid drawn in the page: " +
          ", ".join(f"{ms:.0f} ms in {vision} vision" for vision, ms in fixtures_page.items()) +
          " (medians of 7; goal <= 100)")


if __name__ == "__main__":
    main()
