"""Thirty paletas.exe set under Wine at once, each its own wine process started together from
here (writers started from inside one Wine process rarely meet, so they would prove little), each
on another team and slot across the three blocks: every one exits 0, every change is in the file
and nothing else of it moved. Run as: thirty_writers.py PALETAS_EXE"""
import os
import random
import shutil
import subprocess
import sys
import tempfile

from game_blocks import word_at

tool = os.path.abspath(sys.argv[1])
SLOTS = ["hair", "footwear", "skin1", "skin2", "skin3", "skin4", "shirt1", "shirt2", "shirt3",
         "pants1", "pants2", "pants3", "socks1", "socks2", "socks3"]

folder = tempfile.mkdtemp(prefix="paletas-wine-thirty-")
try:
    fixture = random.Random(30).randbytes(300246)
    with open(os.path.join(folder, "tizal.1"), "wb") as out:
        out.write(fixture)
    want = bytearray(fixture)
    writers = []
    for k in range(30):
        team, slot = 1 + 3 * k, k % 15  # teams 1..88: all three blocks
        red, green, blue = k, 31 - k, (7 * k) % 32
        word = red | green << 5 | blue << 10
        want[word_at(team, slot)] = word & 0xFF
        want[word_at(team, slot) + 1] = word >> 8
        command = ["wine", tool, "set", "tizal.1", str(team), SLOTS[slot], str(red), str(green),
                   str(blue)]
        writers.append((team, SLOTS[slot], subprocess.Popen(
            command, cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)))
    failed = []
    for team, slot, writer in writers:
        out, _ = writer.communicate(timeout=90)
        if writer.returncode != 0:
            failed.append(f"team {team} {slot}: exit {writer.returncode}: {out.strip()}")
    with open(os.path.join(folder, "tizal.1"), "rb") as got:
        after = got.read()
    lost = [f"team {1 + 3 * k} {SLOTS[k % 15]}" for k in range(30)
            if after[word_at(1 + 3 * k, k % 15):][:2] != want[word_at(1 + 3 * k, k % 15):][:2]]
    moved = sum(1 for a, b in zip(after, want) if a != b) if len(after) == len(want) else -1
    print(f"{30 - len(failed)} of 30 writers exited 0; {30 - len(lost)} of 30 changes are in")
    assert not failed, "\n".join(failed)
    assert not lost, "lost: " + ", ".join(lost)
    assert moved == 0, f"{moved} bytes differ from the fixture with the 30 changes"
    assert not os.path.exists(os.path.join(folder, "tizal.1-journal"))
finally:
    shutil.rmtree(folder, ignore_errors=True)
