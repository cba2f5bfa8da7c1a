#!/usr/bin/python3
"""The README as a newcomer reads it: the packages it names are the scripts' own, and every command
line in its code blocks (the ```sh ones) runs on a fresh clone, in the order shown.

Of those lines, `./test.sh` is not run (it is the run this check is part of), and `apt install` of
the package only as root; `./run.sh` runs without a display, as the README describes that run (with
one it starts the editor for a person to close). Optional arguments ([...]) are left out and
TARGET and SECONDS are a fuzz target and two seconds. Each line must end with status 0 before
PALETAS_README_SECONDS (default 3600) are up for the whole: a line that hangs (a shell script run
where a Python one was meant, waiting for a click) fails the test rather than the run."""
import os
import re
import shutil
import subprocess
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
README = os.path.join(ROOT, "README.md")


def code_blocks():
    """(info string, lines) of every fenced block of the README, in order."""
    blocks, kind, lines = [], None, []
    with open(README, encoding="utf-8") as f:
        for line in f.read().split("\n"):
            if line.startswith("```"):
                if kind is None:
                    kind, lines = line[3:].strip(), []
                else:
                    blocks.append((kind, lines))
                    kind = None
            elif kind is not None:
                lines.append(line)
    return blocks


def setup_lists():
    """The two package lists of scripts/setup.sh, as bash reads them."""
    script = ('source scripts/setup.sh && echo "${PALETAS_RUN_PACKAGES[*]}" && '
              'echo "${PALETAS_TEST_PACKAGES[*]}"')
    out = subprocess.run(["bash", "-c", script], cwd=ROOT, check=True, capture_output=True,
                         text=True).stdout.split("\n")
    return out[0].split(), out[1].split()


def readme_list(heading):
    """The packages named in backticks in the README's bullet that starts with `heading`, leaving
    out the scripts it names."""
    with open(README, encoding="utf-8") as f:
        text = f.read()
    bullet = re.search(r"^- \*\*" + heading + r"\*\*(.*?)(?=^\S|^- |\Z)", text, re.M | re.S)
    assert bullet, heading
    return [name for name in re.findall(r"`([^`]+)`", bullet.group(1))
            if not name.startswith("./")]


class Packages(unittest.TestCase):
    def test_the_readme_names_each_package_of_the_scripts_once(self):
        run, test = setup_lists()
        for heading, listed in (("Running", run), ("Testing", test)):
            named = readme_list(heading)
            self.assertEqual(len(named), len(set(named)), f"{heading}: a package named twice")
            self.assertEqual(sorted(listed), sorted(named), heading)


def runnable(line):
    """The command a README line stands for, or (None, why) when it is not run."""
    command = line.split("  #")[0].strip()
    if not command or command.startswith("#"):
        return None, "no command"
    if command == "./test.sh":
        return None, "the run this check is part of"
    if command.startswith("apt install") and os.geteuid() != 0:
        return None, "installing a package needs root"
    command = re.sub(r"\s*\[[^]]*\]", "", command)
    return command.replace("TARGET", "game_file").replace("SECONDS", "2"), None


class Commands(unittest.TestCase):
    def test_every_command_line_runs_on_a_fresh_clone_in_the_order_shown(self):
        blocks = code_blocks()
        for kind, _ in blocks:
            self.assertIn(kind, ("sh", "text", "json"), "a block that says what it holds")
        lines = [line for kind, block in blocks if kind == "sh" for line in block]
        clone = os.path.join(ROOT, "build", "readme-clone")
        shutil.rmtree(clone, ignore_errors=True)
        subprocess.run(["git", "clone", "--quiet", ROOT, clone], check=True)
        # A Wine session a failing line leaves open is ended with the script.
        script = ["cd " + clone, "trap 'type stop_wine >/dev/null 2>&1 && stop_wine' EXIT"]
        installed = subprocess.run(["dpkg", "-s", "paletas"], capture_output=True).returncode == 0
        for n, line in enumerate(lines, 1):
            command, why = runnable(line)
            if command is None:
                if why != "no command":
                    print(f"not run: {line.strip()} ({why})")
                continue
            script.append(f"echo '== {n}: {command}'")
            script.append(f"{command} || {{ echo 'README line {n} failed ($?): {command}'; exit 1; }}")
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WINEPREFIX")}
        # apt waits for another apt or dpkg to let go of the lock, as the scripts' installs do,
        # rather than fail the line at once.
        apt_config = os.path.join(ROOT, "build", "readme-apt.conf")
        with open(apt_config, "w") as f:
            f.write('DPkg::Lock::Timeout "600";\n')
        env["APT_CONFIG"] = apt_config
        try:
            done = subprocess.run(["bash", "-c", "\n".join(script)], env=env,
                                  stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT, text=True,
                                  timeout=float(os.environ.get("PALETAS_README_SECONDS", 3600)))
            self.assertEqual(0, done.returncode, done.stdout[-4000:])
        finally:
            # What the lines left running or installed goes with the clone.
            subprocess.run(["bash", "-c", "source scripts/setup.sh && use_private_prefix && "
                            "stop_wineserver"], cwd=clone, capture_output=True)
            if not installed and os.geteuid() == 0:
                subprocess.run(["apt-get", "-o", "DPkg::Lock::Timeout=600", "remove", "-y", "-q",
                                "paletas"], capture_output=True)
            shutil.rmtree(clone, ignore_errors=True)

    def test_the_fuzz_targets_the_readme_lists_are_fuzz_shs(self):
        listed = next(line for _, block in code_blocks() for line in block
                      if line.startswith("./fuzz.sh ") and "one a line:" in line)
        named = [name.strip() for name in listed.split("one a line:")[1].split(",")]
        targets = subprocess.run([os.path.join(ROOT, "fuzz.sh")], check=True, capture_output=True,
                                 text=True).stdout.split()
        self.assertEqual(targets, named)


if __name__ == "__main__":
    unittest.main(verbosity=2)
