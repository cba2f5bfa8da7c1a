"""paletas.exe studio under Wine answers a native client on 127.0.0.1, and keeps unsaved changes
when it is stopped. Run as: studio_smoke.py PALETAS_EXE"""
import json
import os
import re
import signal
import socket
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.request

tool = sys.argv[1]
folder = tempfile.mkdtemp(prefix="paletas-wine-studio-")
subprocess.run(["wine", tool, "demo", "."], cwd=folder, check=True, capture_output=True)
studio = subprocess.Popen(["wine", tool, "studio", "tizal.1", "--no-open"], cwd=folder,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
try:
    line = studio.stdout.readline()
    assert line.startswith("Studio: http://127.0.0.1:"), f"the first line was {line!r}"
    url = line.split(" ", 1)[1].strip()
    base, token = url.split("/?")[0], url.split("token=")[1]

    # The printed address answers a page of the studio's origin that keeps the page's key, and
    # sets no cookie; the key is then the credential, sent as a header.
    with urllib.request.urlopen(url) as answer:
        assert answer.status == 200 and "Set-Cookie" not in answer.headers, answer.headers
        key = re.search(r'name="paletas-key" content="([0-9a-f]{32})"', answer.read().decode())
    assert key and key.group(1) != token, "the sign-in gives a key of its own"

    def call(path, body=None, credential=key.group(1)):
        request = urllib.request.Request(base + path, headers={"Authorization": "Bearer " + credential})
        if body is not None:
            request.data = json.dumps(body).encode()
            request.add_header("Content-Type", "application/json")
        with urllib.request.urlopen(request) as response:
            return json.loads(response.read())

    assert len(call("/api/state", credential=token)["teams"]) == 89, "the token, for scripts"
    state = call("/api/state")
    assert len(state["teams"]) == 89 and state["teams"][5]["name"] == "España 1", state["teams"][5]
    edit = {"edits": [{"team": 6, "slot": "shirt1", "red": 31, "green": 0, "blue": 0}]}
    assert call("/api/edit", edit)["unsaved"] == [6]
    try:
        urllib.request.urlopen(base + "/api/state")
        raise AssertionError("answered without the token")
    except urllib.error.HTTPError as answer:
        assert answer.code == 403
    # A client that asks and asks and reads nothing: Ctrl+C must not wait for it.
    host, port = base.split("//")[1].split(":")
    deaf = socket.create_connection((host, int(port)))
    deaf.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
    ask = (f"GET /api/template HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\n"
           f"Authorization: Bearer {token}\r\n\r\n").encode()
    deaf.sendall(ask * 200)
    # Ctrl+C, as Wine hands it to the console program: the unsaved change goes into a pack.
    asked = time.monotonic()
    studio.send_signal(signal.SIGINT)
    out, err = studio.communicate(timeout=30)
    stopped = time.monotonic() - asked
    assert stopped < 10, f"the studio took {stopped:.1f} s to stop beside a client that reads nothing"
    deaf.close()
    # Kept as a kill would leave it, for the next run to offer back; the commands as cmd.exe and
    # PowerShell take them, the exe by its name there (not in the game's folder, here).
    exe = "Z:" + os.path.abspath(tool).replace("/", "\\")
    assert (f"Unsaved changes of 1 team are kept in tizal.1.studio-unsaved.json: the next {exe} "
            f"studio tizal.1 offers them back, or {exe} import tizal.1 "
            "tizal.1.studio-unsaved.json brings them in\n") in out, (out, err)
    assert os.path.exists(os.path.join(folder, "tizal.1.studio-unsaved.json"))

    # The next run takes the pack as its own (a file of this user's, opened without following a
    # link) and offers it back where it is.
    studio = subprocess.Popen(["wine", tool, "studio", "tizal.1", "--no-open"], cwd=folder,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    line = studio.stdout.readline()
    base, token = line.split(" ", 1)[1].strip().split("/?token=")
    offered = studio.stdout.readline().strip()
    assert re.fullmatch(r"Unsaved changes of 1 team that a run left at \d{4}-\d\d-\d\d \d\d:\d\d "
                        r"are kept in tizal\.1\.studio-unsaved\.json: the page offers to bring "
                        r"them back", offered), offered
    request = urllib.request.Request(base + "/api/state", headers={"Authorization": "Bearer " + token})
    with urllib.request.urlopen(request) as response:
        assert [t["team"] for t in json.loads(response.read())["last_run"]["teams"]] == [6]
    studio.send_signal(signal.SIGINT)
    studio.communicate(timeout=30)
    print("paletas.exe studio answered under Wine, kept the unsaved change and offered it back")
finally:
    if studio.poll() is None:
        studio.kill()
        studio.communicate()
    shutil.rmtree(folder, ignore_errors=True)
