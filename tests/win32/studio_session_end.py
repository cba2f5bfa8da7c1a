"""paletas.exe studio under Wine keeps its unsaved changes when the session ends (wineboot
--end-session tells every window of the session, as logging off or shutting down does on Windows).
Run as: studio_session_end.py PALETAS_EXE"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import urllib.request

tool = sys.argv[1]
folder = tempfile.mkdtemp(prefix="paletas-wine-session-")
subprocess.run(["wine", tool, "demo", "."], cwd=folder, check=True, capture_output=True)
studio = subprocess.Popen(["wine", tool, "studio", "tizal.1", "--no-open"], cwd=folder,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
try:
    line = studio.stdout.readline()
    assert line.startswith("Studio: http://127.0.0.1:"), f"the first line was {line!r}"
    base, token = line.split(" ", 1)[1].strip().split("/?token=")
    edit = {"edits": [{"team": 6, "slot": "shirt1", "red": 31, "green": 0, "blue": 0}]}
    request = urllib.request.Request(base + "/api/edit", data=json.dumps(edit).encode(),
                                     headers={"Authorization": "Bearer " + token,
                                              "Content-Type": "application/json"})
    with urllib.request.urlopen(request, timeout=30) as response:
        assert json.loads(response.read())["unsaved"] == [6]
    subprocess.run(["wine", "wineboot", "--end-session"], check=True, capture_output=True,
                   timeout=60)
    out, err = studio.communicate(timeout=30)
    assert "tizal.1.studio-unsaved.json" in out, (out, err)
    with open(os.path.join(folder, "tizal.1.studio-unsaved.json")) as pack:
        assert '"team": 6' in pack.read()
    print("paletas.exe studio kept the unsaved change when the session ended")
finally:
    if studio.poll() is None:
        studio.kill()
        studio.communicate()
    shutil.rmtree(folder, ignore_errors=True)
