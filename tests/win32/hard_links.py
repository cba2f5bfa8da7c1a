"""A game file with names in two folders, a/ and b/, saved through both by paletas.exe under Wine
and by the Linux tool: a Linux save through a/ stopped half-way through its blocks holds off
paletas.exe's save and read through b/, and twenty writers of the two kinds through the two names
at once all land. Run as: hard_links.py PALETAS_EXE NATIVE_PALETAS"""
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from game_blocks import word_at

tool, native = (os.path.abspath(name) for name in sys.argv[1:3])


def word(data, team, slot):
    return data[word_at(team, slot)] | data[word_at(team, slot) + 1] << 8


def read(name):
    with open(name, "rb") as file:
        return file.read()


def stopped():
    return os.path.exists("first.trace") and "stopped by SIGSTOP" in open("first.trace").read()


def saver():
    """The Linux save itself, strace's child, as the log names it once it stopped."""
    line = next(line for line in open("first.trace") if "stopped by SIGSTOP" in line)
    return int(line.split()[0])


folder = tempfile.mkdtemp(prefix="paletas-wine-links-")
first = None
try:
    os.chdir(folder)
    os.mkdir("a")
    os.mkdir("b")
    with open("a/t.1", "wb") as out:
        out.write(random.Random(45).randbytes(300246))
    os.link("a/t.1", "b/t.1")
    env = dict(os.environ, PALETAS_LOCK_SECONDS="1")

    # strace stops the Linux save as it enters its second block write, and says so in its log.
    first = subprocess.Popen(
        ["strace", "-f", "-o", "first.trace", "-P", os.path.realpath("a/t.1"), "-e", "trace=write",
         "-e", "inject=write:signal=STOP:when=2", native, "set", "a/t.1", "all", "hair", "1", "2",
         "3"], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    deadline = time.monotonic() + 120
    while not stopped() and first.poll() is None and time.monotonic() < deadline:
        time.sleep(0.01)
    assert stopped(), "the Linux save never stopped"
    half = read("a/t.1")
    assert word(half, 1, 0) == 1 | 2 << 5 | 3 << 10 and word(half, 89, 0) != word(half, 1, 0)
    for args in (["set", "b/t.1", "1", "shirt1", "9", "9", "9"], ["show", "b/t.1", "89"]):
        run = subprocess.run(["wine", tool] + args, env=env, capture_output=True, text=True,
                             timeout=90)
        assert run.returncode == 1, f"{args}: exit {run.returncode}: {run.stdout}{run.stderr}"
        assert "is held by another program" in run.stderr, f"{args}: {run.stderr}"
    assert read("a/t.1") == half, "paletas.exe wrote or read through b/ during the save"
    os.kill(saver(), signal.SIGCONT)
    _, said = first.communicate(timeout=90)
    assert first.returncode == 0, said
    after = read("b/t.1")
    assert all(word(after, team, 0) == 1 | 2 << 5 | 3 << 10 for team in range(1, 90))

    env["PALETAS_LOCK_SECONDS"] = "240"
    writers = []
    for k in range(20):
        command = ([native] if k % 2 else ["wine", tool]) + [
            "set", "ab"[k % 4 // 2] + "/t.1", str(k + 1), "shirt2", str(k), "7", "9"]
        writers.append((command, subprocess.Popen(command, env=env, stdout=subprocess.PIPE,
                                                  stderr=subprocess.STDOUT, text=True)))
    failed = []
    for command, writer in writers:
        out, _ = writer.communicate(timeout=240)
        if writer.returncode != 0:
            failed.append(f"{' '.join(command[-7:])}: exit {writer.returncode}: {out.strip()}")
    after = read("a/t.1")
    lost = [f"team {k + 1}" for k in range(20) if word(after, k + 1, 7) != k | 7 << 5 | 9 << 10]
    print(f"{20 - len(failed)} of 20 writers exited 0; {20 - len(lost)} of 20 changes are in")
    assert not failed, "\n".join(failed)
    assert not lost, "lost: " + ", ".join(lost)
finally:
    if first and first.poll() is None:  # a check failed while the save was stopped
        if stopped():
            os.kill(saver(), signal.SIGKILL)
        first.kill()
        first.wait()
    os.chdir("/")
    shutil.rmtree(folder, ignore_errors=True)
