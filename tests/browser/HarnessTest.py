#!/usr/bin/env python3
"""The browser tests' harness in one browser: what a check hands the browser and gets back,
and that nothing passes silently, neither a script that fails nor a browser that is missing.

Usage: HarnessTest.py BROWSER
BROWSER is chromium or firefox. Exit status 77 (a skip for CTest) only when the browser, Node.js
or puppeteer-core is not installed.
"""

import os
import pathlib
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing written into the source tree

from browsing import BROWSERS, HERE, NODE, arguments, fail, start_browser

PAGE = "<!DOCTYPE html><html><head><title>Harness</title></head><body><p id=p>Stra\u00dfe</p>" \
       "<input id=q></body></html>"

# A script, its arguments, whether it answers through its last argument, and its answer.
SCRIPTS = [
    ("return [arguments[0] + 1, arguments[1], null, true]", [41, "\u6771\u4eac"], False,
     [42, "\u6771\u4eac", None, True]),
    ("return document.getElementById('p').textContent", [], False, "Stra\u00dfe"),
    ("return undefined", [], False, None),
    # An answer that comes later, as axe-core's does.
    ("var value = arguments[0], done = arguments[arguments.length - 1];"
     " setTimeout(function () { done([value, 'late']); }, 100)", ["x"], True, ["x", "late"]),
]


def check_scripts(browser):
    for body, args, answers_later, wanted in SCRIPTS:
        run = browser.execute_async_script if answers_later else browser.execute_script
        got = run(body, *args)
        if got != wanted:
            fail("%s: %r answers %r, not %r" % (browser.name, body, got, wanted))


def check_typing(browser):
    browser.type("caf\u00e9 x", "#q")
    browser.press("Backspace", 2)
    typed = browser.execute_script("return document.getElementById('q').value")
    if typed != "caf\u00e9":
        fail("%s: the box reads %r after typing" % (browser.name, typed))


def child(name, work, code, path=None):
    """Runs code in a Python of its own with the harness imported and the browser's name as its
    argument; returns its exit status and what it wrote."""
    env = dict(os.environ, PATH=path or os.environ["PATH"])
    run = subprocess.run([sys.executable, "-c", "import sys; sys.path.insert(0, %r);"
                          " sys.dont_write_bytecode = True; from browsing import *;"
                          " name, = arguments('usage', 0); work = %r; %s" % (HERE, work, code),
                          name], env=env, capture_output=True, text=True, timeout=120)
    return run.returncode, run.stdout + run.stderr


def check_failures_end_the_test(name, work):
    status, said = child(name, work, "start_browser(name, work).execute_script("
                                     "\"throw new Error('boom')\"); print('passed')")
    if status != 1 or "FAIL: %s: run: " % name not in said or "boom" not in said:
        fail("a script that throws ends with %d: %s" % (status, said))


def check_missing_browser_skips(name, work):
    # A PATH with Node.js alone: the harness must say which browser is missing.
    bare = os.path.join(work, "bare-path")
    os.makedirs(bare)
    os.symlink(NODE, os.path.join(bare, "node"))
    status, said = child(name, work, "print('passed')", path=bare)
    if status != 77 or "SKIP: not installed: " + BROWSERS[name][1] not in said:
        fail("without %s the test ends with %d: %s" % (BROWSERS[name][1], status, said))


def main():
    name, = arguments(__doc__, 0)
    with tempfile.TemporaryDirectory() as work:
        page = os.path.join(work, "page.htm")
        with open(page, "w", encoding="utf-8") as out:
            out.write(PAGE)
        with start_browser(name, work) as browser:
            browser.get(pathlib.Path(page).as_uri())
            check_scripts(browser)
            check_typing(browser)
        if not os.path.isdir(os.path.join(work, "profile-" + name)):
            fail("%s left no profile in the test's folder: %s" % (name, os.listdir(work)))
        check_failures_end_the_test(name, work)
        check_missing_browser_skips(name, work)
        print("%s: the harness checked" % name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
