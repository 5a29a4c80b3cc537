#!/usr/bin/env python3
"""One search page over the text of every tree of an output folder, in a real browser.

Indexes two trees with --search-text into one output folder (-o) with --relative, then a third
tree into the same folder without it. The output's search page "_search.htm" must find, from
file:// and over HTTP (python3 -m http.server on 127.0.0.1), a word that lies only in a page's
body in each tree that searches the text, the pages of both when both bodies hold it, the third
tree's pages by their titles, and nothing by the words of the third tree's bodies.

Usage: OutputTextSearchTest.py BROWSER SARNABY_EXE
BROWSER is chromium or firefox. Exit status 77 (a skip for CTest) only when the browser, Node.js
or puppeteer-core is not installed.
"""

import os
import pathlib
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing written into the source tree

from browsing import (arguments, fail, index_tree, missing_clients, relative_results, search,
                      skip_unless_installed, start_browser, start_server, write_pages)


def page(title, text):
    return "<title>%s</title>\n<body><p>%s</p></body>\n" % (title, text)


RUST = {
    "std/fs/fn.read.html": page("read in std::fs - Rust", "Reads a zephyrine file whole."),
    "std/index.html": page("std - Rust", "The lanternfish of the standard library."),
}
PYTHON = {
    "library/os.html": page("os \u2014 Miscellaneous interfaces", "A quillwort of calls."),
    "library/pathlib.html": page("pathlib \u2014 Paths", "Paths as lanternfish objects."),
}
# Indexed without the text: its pages are found by their titles alone.
PLAIN = {
    "notes/readme.html": page("Plain notes", "Every zephyrine quillwort lanternfish here."),
}

# A query, and every page it finds, relative to the root of the output and the trees.
CASES = [
    ("zephyrine", ["rust/std/fs/fn.read.html"]),
    ("quillwort", ["python/library/os.html"]),
    ("lanternfish", {"rust/std/index.html", "python/library/pathlib.html"}),
    ("plain notes", ["plain/notes/readme.html"]),
]


def index_all(exe, root, work):
    write_pages(os.path.join(root, "rust"), RUST)
    write_pages(os.path.join(root, "python"), PYTHON)
    write_pages(os.path.join(root, "plain"), PLAIN)
    output = os.path.join(root, "index")
    options = ["-o", output, "--relative", "--search-page"]
    index_tree(exe, os.path.join(root, "rust"), work,
               options + ["--search-text", os.path.join(root, "python")])
    index_tree(exe, os.path.join(root, "plain"), work, options)


def check_results(browser, page_url, root_url):
    for query, expected in CASES:
        search(browser, page_url, query)
        found = relative_results(browser, root_url)
        if (set(found) if isinstance(expected, set) else found) != expected:
            fail("%s: %r finds %s, not %s" % (browser.name, query, found, expected))


def main():
    name, exe = arguments(__doc__, 1)
    skip_unless_installed(missing_clients(name))
    with tempfile.TemporaryDirectory() as work:
        root = os.path.join(work, "root")
        index_all(exe, root, work)
        with start_browser(name, work) as browser:
            check_results(browser, pathlib.Path(root, "index", "_search.htm").as_uri(),
                          pathlib.Path(root).as_uri() + "/")
            server, base = start_server(root)
            try:
                check_results(browser, base + "index/_search.htm", base)
            finally:
                server.terminate()
                server.wait()
        print("%s: one search page finds the text of every tree that has it" % name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
