#!/usr/bin/python3
"""test.sh's closing line, made from what real ctest and unittest runs print: a test that skipped
itself is counted as skipped, not passed, and every test that failed is named by the name it is
found by."""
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
UNITTEST_SUITE = """
import unittest
class Suite(unittest.TestCase):
    def test_passes(self):
        pass
    def test_fails(self):
        self.fail("as it should")
    @unittest.skip("as it should")
    def test_skips(self):
        pass
unittest.main()
"""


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

    def unittest_suite(self):
        """A suite's script, run as test.sh runs it, with its log beside test.sh's others."""
        script = os.path.join(self.at, "suite_test.py")
        with open(script, "w") as f:
            f.write(UNITTEST_SUITE)
        with open(os.path.join(self.at, "build", "suite.log"), "w") as log:
            subprocess.run(["/usr/bin/python3", script], stdout=log, stderr=subprocess.STDOUT)
        return script

    def tally(self, steps):
        """What test.sh prints at its end after `steps` (bash, with the tally's functions)."""
        script = f"source '{ROOT}/scripts/tally.sh'\n{steps}\nclosing_line"
        run = subprocess.run(["bash", "-c", script], cwd=self.at, capture_output=True, text=True,
                             check=True)
        return run.stdout

    def test_skipped_and_failed_tests_are_said_apart_and_the_failed_by_name(self):
        log, script = self.ctest_log(), self.unittest_suite()
        said = self.tally(f"count '{log}'\ntally_python_suite suite '{script}' > /dev/null")
        self.assertEqual(textwrap.dedent("""\
            Failed:
              Fails.WithItsName
              test_fails (__main__.Suite.test_fails)
            2 passed, 2 failed, 2 skipped
            """), said)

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
