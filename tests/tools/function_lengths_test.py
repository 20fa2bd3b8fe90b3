#!/usr/bin/env python3
"""scripts/function_lengths against function_lengths_sample.txt with a limit of ten lines: the
functions over it are listed with their place, name and length; tables of data, braces in
literals and comments, default arguments and members' initializers do not confuse it; an
allow-list leaves its functions out; the exit status tells whether anything was listed."""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
CHECKER = os.path.join(ROOT, "scripts", "function_lengths")
SAMPLE = os.path.join(HERE, "function_lengths_sample.txt")
SHOWN = os.path.relpath(SAMPLE, ROOT)

# (the text its line starts with, the name reported, its lines)
TOO_LONG = [
    ("int LongFunction(int x) {", "LongFunction", 11),
    ("void AfterTheBraces(char c) {", "AfterTheBraces", 12),
    ("void WithDefault(", "WithDefault", 11),
    ("Widget() : a_{1}", "Widget::Widget", 11),
    ("void Paint() {", "Widget::Inner::Paint", 12),
    ("void Legacy::Old() {", "Legacy::Old", 12),
    ("TEST_F(SampleTest, ALongTestBody) {", "TEST_F(SampleTest, ALongTestBody)", 12),
]


def line_of(start):
    with open(SAMPLE, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if line.strip().startswith(start):
                return number
    raise AssertionError("not in the sample: " + start)


def run(*args):
    result = subprocess.run([sys.executable, CHECKER, "--max", "10", *args],
                            capture_output=True, text=True, check=False)
    return result.returncode, result.stdout.splitlines(), result.stderr


def report(rows):
    return [f"{SHOWN}:{line_of(start)}: {name}: {lines} lines" for start, name, lines in rows]


class FunctionLengths(unittest.TestCase):
    def test_lists_exactly_the_functions_over_the_limit(self):
        status, out, err = run(SAMPLE)
        self.assertEqual(err, "")
        self.assertEqual(out, report(TOO_LONG))
        self.assertEqual(status, 1)

    def test_an_allow_list_leaves_out_its_functions(self):
        with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as allow:
            allow.write("# comments and blank lines are skipped\n\n"
                        "Legacy::*\nTEST_F(SampleTest, *)  # a test body\n")
        try:
            status, out, _ = run("--allow", allow.name, SAMPLE)
        finally:
            os.unlink(allow.name)
        self.assertEqual(out, report(TOO_LONG[:5]))
        self.assertEqual(status, 1)

    def test_nothing_over_the_limit_passes_silently(self):
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "short.cpp"), "w", encoding="utf-8") as f:
                f.write("int Short() {\n    return 1;\n}\n")
            # Folders are searched for .cpp and .h files only: the sample is left alone.
            with open(os.path.join(folder, "sample.txt"), "w", encoding="utf-8") as f, \
                    open(SAMPLE, encoding="utf-8") as sample:
                f.write(sample.read())
            status, out, err = run(folder)
        self.assertEqual((status, out, err), (0, [], ""))


if __name__ == "__main__":
    unittest.main()
