#!/usr/bin/python3
"""test.sh's closing line, made from what real ctest and unittest runs print (the suites' output
buffered, as Python buffers a file's when PYTHONUNBUFFERED is unset): a test that skipped itself is
counted as skipped, not passed, every test that failed is named by the name it is found by, and a
suite that failed is never counted as passed, whatever it prints after unittest's own lines."""
import os
import subprocess
import tempfile
import textwrap
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))

# A project of three tests, one that passes, one that fails and one that skips itself, in each of
# the two kinds of suite test.sh runs.
CMAKE_PROJECT = """
cmake_minimum_required(VERSION 3.16)
project(tally NONE)
enable_testing()
add_test(NAME Passes COMMAND ${CMAKE_COMMAND} -E true)
add_test(NAME Fails.WithItsName COMMAND ${CMAKE_COMMAND} -E false)
add_test(NAME SkipsItself COMMAND sh -c "exit 77")
set_tests_properties(SkipsItself PROPERTIES SKIP_RETURN_CODE 77)
"""
# The failing test prints, as the README's suite does: run with its output buffered (as Python
# buffers a file's), the print lands in the log after unittest's own FAILED line.
UNITTEST_SUITE = """
import unittest
class Suite(unittest.TestCase):
    def test_passes(self):
        pass
    def test_fails(self):
        print("not run: a line of its own")
        self.fail("as it should")
    @unittest.skip("as it should")
    def test_skips(self):
        pass
unittest.main()
"""
# Suites whose ends have fooled a tally that reads the log's last line, or that would: each with
# the closing line it makes alone.
ENDS = [
    ("a pass that prints after unittest's OK", """
import unittest
class Suite(unittest.TestCase):
    def test_passes(self):
        print("FAILED (failures=1)")
unittest.main()
""", "1 passed, 0 failed\n"),
    ("a failure that prints a whole passing summary of its own after unittest's", """
import unittest
class Suite(unittest.TestCase):
    def test_fails(self):
        print("Ran 1 test in 0.000s\\n\\nOK")
        self.fail("as it should")
unittest.main()
""", "Failed:\n  test_fails (__main__.Suite.test_fails)\n0 passed, 1 failed\n"),
    ("a test whose two subtests fail, and an unexpected success", """
import unittest
class Suite(unittest.TestCase):
    def test_passes(self):
        pass
    def test_fails_twice(self):
        for n in (1, 2):
            with self.subTest(n=n):
                self.fail("as it should")
    @unittest.expectedFailure
    def test_passes_unexpectedly(self):
        pass
unittest.main()
""", "Failed:\n  test_fails_twice (__main__.Suite.test_fails_twice) (n=1)\n"
     "  test_fails_twice (__main__.Suite.test_fails_twice) (n=2)\n"
     "  test_passes_unexpectedly (__main__.Suite.test_passes_unexpectedly)\n"
     "1 passed, 2 failed\n"),
    ("tests that pass in a program that then exits 3", """
import sys
import unittest
class Suite(unittest.TestCase):
    def test_passes(self):
        pass
unittest.main(exit=False)
sys.exit(3)
""", "Failed:\n  suite_test.py (exit 3)\n1 passed, 1 failed\n"),
    ("a program killed in its first test", """
import os
import signal
import unittest
class Suite(unittest.TestCase):
    def test_is_killed(self):
        print("started")
        os.kill(os.getpid(), signal.SIGKILL)
unittest.main()
""", "Failed:\n  suite_test.py (it ran no test)\n0 passed, 1 failed\n"),
    ("a program with no test", """
import unittest
unittest.main()
""", "Failed:\n  suite_test.py (it ran no test)\n0 passed, 1 failed\n"),
]


class ClosingLine(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        self.at = self.folder.name
        os.mkdir(os.path.join(self.at, "build"))

    def ctest_log(self):
        """The log of a real ctest run of the three tests, as test.sh keeps it."""
        source = os.path.join(self.at, "project")
        os.mkdir(source)
        with open(os.path.join(source, "CMakeLists.txt"), "w") as f:
            f.write(CMAKE_PROJECT)
        binary = os.path.join(self.at, "project-build")
        subprocess.run(["cmake", "-S", source, "-B", binary], check=True, capture_output=True)
        run = subprocess.run(["ctest", "--test-dir", binary], capture_output=True, text=True)
        log = os.path.join(self.at, "build", "ctest.log")
        with open(log, "w") as f:
            f.write(run.stdout + run.stderr)
        return log

    def unittest_suite(self, source=UNITTEST_SUITE):
        """A suite's script, run as test.sh runs it but with its output buffered as Python buffers
        a file's (PYTHONUNBUFFERED unset), its log beside test.sh's others: the script's name
        and the steps that count it."""
        script = os.path.join(self.at, "suite_test.py")
        with open(script, "w") as f:
            f.write(source)
        env = {k: v for k, v in os.environ.items() if k != "PYTHONUNBUFFERED"}
        with open(os.path.join(self.at, "build", "suite.log"), "w") as log:
            status = subprocess.run(["/usr/bin/python3", script], stdout=log,
                                    stderr=subprocess.STDOUT, env=env).returncode
        return script, f"tally_python_suite suite suite_test.py {status} > /dev/null"

    def log(self):
        with open(os.path.join(self.at, "build", "suite.log")) as f:
            return f.read().split("\n")

    def tally(self, steps):
        """What test.sh prints at its end after `steps` (bash, with the tally's functions)."""
        script = f"source '{ROOT}/scripts/tally.sh'\n{steps}\nclosing_line"
        run = subprocess.run(["bash", "-c", script], cwd=self.at, capture_output=True, text=True,
                             check=True)
        return run.stdout

    def test_skipped_and_failed_tests_are_said_apart_and_the_failed_by_name(self):
        log, (_, steps) = self.ctest_log(), self.unittest_suite()
        lines = self.log()
        self.assertGreater(lines.index("not run: a line of its own"),
                           lines.index("FAILED (failures=1, skipped=1)"), "the print comes last")
        said = self.tally(f"count '{log}'\n{steps}")
        self.assertEqual(textwrap.dedent("""\
            Failed:
              Fails.WithItsName
              test_fails (__main__.Suite.test_fails)
            2 passed, 2 failed, 2 skipped
            """), said)

    def test_a_suite_is_counted_from_unittest_s_own_lines_and_its_exit_whatever_it_prints(self):
        for what, source, closing in ENDS:
            with self.subTest(what):
                _, steps = self.unittest_suite(source)
                self.assertEqual(closing, self.tally(steps), "\n".join(self.log()))

    def test_a_run_without_skips_or_failures_says_so_and_a_log_without_its_end_is_a_failure(self):
        cases = [
            ("passed=3", "3 passed, 0 failed\n"),
            ("echo 'no closing line here' > build/cut.log; count build/cut.log",
             "Failed:\n  ctest of build/cut.log (no closing line)\n0 passed, 1 failed\n"),
            ("echo 'Traceback' > build/broken.log; tally_python_suite broken broken_test.py "
             "> /dev/null",
             "Failed:\n  broken_test.py (it ran no test)\n0 passed, 1 failed\n"),
        ]
        for steps, closing in cases:
            with self.subTest(steps=steps):
                self.assertEqual(closing, self.tally(steps))


if __name__ == "__main__":
    unittest.main()
