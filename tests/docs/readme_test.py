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
import shlex
import shutil
import subprocess
import tempfile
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
    command = re.sub(r"\s*\[[^]]*\]", "", command)
    # Any of its stages, too: a run of test.sh inside its own would start another, and so on.
    if command.split()[:1] == ["./test.sh"]:
        return None, "the run this check is part of"
    if command.startswith("apt install") and os.geteuid() != 0:
        return None, "installing a package needs root"
    return command.replace("TARGET", "game_file").replace("SECONDS", "2"), None


def line_script(n, command):
    """The lines of bash that run README line n's command and, should it fail, say which line and
    with what exit status, then stop."""
    said = shlex.quote(f"README line {n} failed (exit %s): " + command.replace("%", "%%") + "\n")
    return [f"echo {shlex.quote(f'== {n}: {command}')}",
            f"{command} || {{ printf {said} $?; exit 1; }}"]


class Commands(unittest.TestCase):
    def test_a_line_is_run_with_its_optional_words_left_out_and_test_sh_never(self):
        cases = [
            ("./test.sh", None),
            ("./test.sh [STAGE...]     # set up, build, run every test", None),
            ("./test.sh unit cli", None),
            ("./test.sh --list [STAGE...]", None),
            ("./run.sh [GAME_FOLDER]   # set up, build, start the editor", "./run.sh"),
            ("./fuzz.sh TARGET SECONDS   # one target for longer", "./fuzz.sh game_file 2"),
            ("bench/studio_bench.py [SCREENSHOT.png]  # the studio", "bench/studio_bench.py"),
            ("# a comment", None),
            ("", None),
        ]
        for line, command in cases:
            with self.subTest(line=line):
                self.assertEqual(command, runnable(line)[0])

    def test_a_line_that_fails_is_said_with_its_number_and_exit_status(self):
        cases = [
            (["true", "sh -c 'exit 3'", "true"], "README line 2 failed (exit 3): sh -c 'exit 3'"),
            (["no-such-command-here 100%"],
             "README line 1 failed (exit 127): no-such-command-here 100%"),
        ]
        for commands, said in cases:
            with self.subTest(commands=commands):
                script = [line for n, command in enumerate(commands, 1)
                          for line in line_script(n, command)]
                done = subprocess.run(["bash", "-c", "\n".join(script)], capture_output=True,
                                      text=True)
                self.assertEqual(1, done.returncode)
                self.assertEqual(said, done.stdout.split("\n")[-2])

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
            script += line_script(n, command)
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


class InstructionCounts(unittest.TestCase):
    """bench/instruction_cost.sh, a line of the README's, says by name what it lacks or what failed
    under it, and stops with that status rather than with nothing said."""

    def test_what_is_missing_or_fails_is_said_by_name_with_its_exit_status(self):
        with tempfile.TemporaryDirectory() as at:
            # A PATH of the few tools the script uses, and a valgrind only where a case puts one.
            path = os.path.join(at, "bin")
            os.mkdir(path)
            for tool in ("mktemp", "rm", "sed", "tail"):
                os.symlink(shutil.which(tool), os.path.join(path, tool))
            build = os.path.join(at, "build")
            os.makedirs(os.path.join(build, "bench"))
            reader = os.path.join(build, "bench", "reader_cost")

            def program(name, text):
                with open(name, "w") as f:
                    f.write("#!/bin/sh\n" + text)
                os.chmod(name, 0o755)

            valgrind = os.path.join(path, "valgrind")
            cases = [
                ("no valgrind", False, True, 127,
                 "instruction_cost.sh: valgrind not found (the package valgrind; scripts/setup.sh "
                 "lists it)\n"),
                ("no build", True, False, 1,
                 f"instruction_cost.sh: no {reader} (cmake --build --preset native --target "
                 "reader_cost)\n"),
                ("valgrind fails", True, True, 5,
                 "instruction_cost.sh: reader_cost one under callgrind exited 5:\nit went wrong\n"),
            ]
            for what, has_valgrind, has_build, status, said in cases:
                with self.subTest(what):
                    for name in (valgrind, reader):
                        if os.path.exists(name):
                            os.remove(name)
                    if has_valgrind:
                        program(valgrind, "echo 'it went wrong' >&2\nexit 5\n")
                    if has_build:
                        program(reader, "echo one\n")
                    done = subprocess.run(
                        ["/bin/sh", os.path.join(ROOT, "bench", "instruction_cost.sh"), build],
                        env=dict(os.environ, PATH=path), capture_output=True, text=True)
                    self.assertEqual((status, said, ""),
                                     (done.returncode, done.stderr, done.stdout))


if __name__ == "__main__":
    unittest.main(verbosity=2)
