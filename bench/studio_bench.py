"""The studio's costs, measured in one run (not a timed test): an edit's round trip on loopback
against a bare GET of a tiny resource from the same server; the page's load until the overview
shows 89 players; and, in the browser with performance.now(), the time from a slider's input
event to the redrawn preview, over 100 moves. Also saves a screenshot of the team view.
Usage: bench/studio_bench.py [SCREENSHOT.png]"""
import http.client
import json
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "studio"))
from browser import Studio, chromium  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402


def round_trips(studio, rounds=500):
    host, port = studio.base.split("//")[1].split(":")
    connection = http.client.HTTPConnection(host, int(port))
    headers = {"Authorization": "Bearer " + studio.token, "Host": f"127.0.0.1:{port}"}

    def timed(method, path, body=None):
        start = time.perf_counter()
        extra = {"Content-Type": "application/json"} if body is not None else {}
        connection.request(method, path, body=body, headers={**headers, **extra})
        response = connection.getresponse()
        data = response.read()
        spent = time.perf_counter() - start
        assert response.status == 200, (response.status, data)
        return spent, data

    _, data = timed("GET", "/api/state")
    version = json.loads(data)["version"]
    gets, edits = [], []
    for i in range(rounds):
        spent, data = timed("GET", f"/api/state?since={version}")
        if len(data) > 40:  # the version moved on: ask with the new one
            version = json.loads(data)["version"]
        gets.append(spent)
        body = json.dumps({"edits": [{"team": 1 + i % 89, "slot": "shirt2", "red": i % 32,
                                      "green": 3, "blue": 4}]})
        spent, data = timed("POST", "/api/edit", body)
        version = json.loads(data)["version"]
        edits.append(spent)
    connection.close()
    return statistics.median(gets), statistics.median(edits)


def page_load(browser, studio, loads=5):
    times = []
    for _ in range(loads):
        browser.get(studio.url)
        WebDriverWait(browser, 15).until(lambda b: b.find_element(By.TAG_NAME, "body").get_attribute("data-ready"))
        assert len(browser.find_elements(By.CSS_SELECTOR, ".team canvas")) == 89
        times.append(float(browser.find_element(By.TAG_NAME, "body").get_attribute("data-ready-at")))
    return statistics.median(times)


SLIDER = """
const done = arguments[arguments.length - 1];
const red = document.getElementById('red');
const drawn = [], shown = [];
let start = 0;
// Before the page's own listener, and after it: the page draws the picture in its listener.
document.addEventListener('input', () => { start = performance.now(); }, {capture: true});
red.addEventListener('input', () => { drawn.push(performance.now() - start); });
let i = 0;
function move() {
  if (i === 100) { done([drawn, shown]); return; }
  red.value = String((Number(red.value) + 1) % 32);
  red.dispatchEvent(new Event('input', {bubbles: true}));
  // The frame that shows it.
  requestAnimationFrame(() => { shown.push(performance.now() - start); i++; setTimeout(move, 20); });
}
move();
"""


def main():
    studio = Studio()
    browser = chromium()
    try:
        load = page_load(browser, studio)
        browser.find_element(By.ID, "team-6").click()
        WebDriverWait(browser, 10).until(lambda b: b.find_element(By.ID, "team-view").is_displayed())
        if len(sys.argv) > 1:
            browser.save_screenshot(sys.argv[1])
        browser.set_script_timeout(60)
        drawn, shown = browser.execute_async_script(SLIDER)
        get, edit = round_trips(studio)
    finally:
        browser.quit()
        studio.stop()
    print(f"bare GET of a tiny resource:        {get * 1e6:8.0f} us (median of 500)")
    print(f"an edit's round trip:               {edit * 1e6:8.0f} us = {edit / get:.2f} x the GET (target <= 2)")
    print(f"page load until 89 players show:    {load:8.0f} ms (median of 5)")
    print(f"slider input to redrawn preview:    {statistics.median(drawn):8.2f} ms median, "
          f"{max(drawn):.2f} ms at most, over 100 moves (target: within one 60 Hz frame, 16.7 ms)")
    print(f"slider input to the frame showing it:{statistics.median(shown):7.1f} ms median, "
          f"{max(shown):.1f} ms at most")


if __name__ == "__main__":
    main()
