#!/usr/bin/env python3
"""One search page over every tree of an output folder, in a real browser.

Indexes two trees into one output folder (-o) with --relative, modern pages and search pages,
then the second tree alone after a change, so that its data is written anew while the first
tree's stays. The output and the trees lie under one root: the output's search page
"_search.htm" must find pages of both trees, from file:// and over HTTP (python3 -m http.server
on 127.0.0.1), each result leading to its page; a tree's modern page leads its search box there.
axe-core and the Nu HTML Checker report nothing on the output's top page and its search page.

Usage: OutputSearchTest.py BROWSER SARNABY_EXE
BROWSER is chromium or firefox. Exit status 77 (a skip for CTest) only when the browser, Node.js,
puppeteer-core, Java or a checker is not installed.
"""

import os
import pathlib
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing written into the source tree

from browsing import (arguments, check_first_results, check_links, checkers, fail, index_tree,
                      search, search_from_box, start_browser, start_server, write_pages)
from ModernPagesTest import check_with_axe, check_with_vnu

RUST = {
    "std/fs/fn.read.html": "<title>read in std::fs - Rust</title>",
    "std/fs/struct.File.html": "<title>File in std::fs - Rust</title>",
    "std/index.html": "<title>std - Rust</title>",
    # The tree's start page, whose title its row on the output's top page shows.
    "index.html": "<title>Rust documentation</title>",
}
PYTHON = {
    "library/os.html": "<title>os \u2014 Miscellaneous operating system interfaces</title>",
    "library/pathlib.html": "<title>pathlib \u2014 Object-oriented filesystem paths</title>",
}
# Written before the second run, of the second tree alone.
PYTHON_LATER = {"library/shutil.html": "<title>shutil \u2014 High-level file operations</title>"}

# A query, and the pages it finds first, relative to the root of the output and the trees.
CASES = [
    ("read", "rust/std/fs/fn.read.html"),
    ("pathlib", "python/library/pathlib.html"),
    ("shutil", "python/library/shutil.html"),
    ("file", ["rust/std/fs/struct.File.html", "python/library/shutil.html"]),
]
OPTIONS = ["--relative", "--style", "modern", "--search-page"]


def index_both(exe, root, work):
    write_pages(os.path.join(root, "rust"), RUST)
    write_pages(os.path.join(root, "python"), PYTHON)
    output = os.path.join(root, "index")
    index_tree(exe, os.path.join(root, "rust"), work,
               ["-o", output] + OPTIONS + [os.path.join(root, "python")])
    write_pages(os.path.join(root, "python"), PYTHON_LATER)
    index_tree(exe, os.path.join(root, "python"), work, ["-o", output] + OPTIONS)


def check_served(browser, root, base, axe_source):
    """Over HTTP: the results, their links, the box of a tree's page and axe on both pages."""
    page = base + "index/_search.htm"
    check_first_results(browser, page, base, CASES)
    search(browser, page, "fs")
    check_links(browser, root, base, "index/_search.htm#q=fs")
    check_with_axe(browser, axe_source, "index/_search.htm#q=fs")
    address, found = search_from_box(browser, base + "index/python/library/_dir.htm", "read")
    if not address.startswith(page) or not found or not found[0][0].endswith("fn.read.html"):
        fail("the box of a tree's page opens %s, finding %s" % (address, found))
    browser.get(base + "index/_dir.htm")
    check_with_axe(browser, axe_source, "index/_dir.htm")


def main():
    name, exe = arguments(__doc__, 1)
    vnu_jar, axe_source = checkers()
    with tempfile.TemporaryDirectory() as work:
        root = os.path.join(work, "root")
        index_both(exe, root, work)
        with start_browser(name, work) as browser:
            check_first_results(browser, pathlib.Path(root, "index", "_search.htm").as_uri(),
                                pathlib.Path(root).as_uri() + "/", CASES)
            server, base = start_server(root)
            try:
                check_served(browser, root, base, axe_source)
            finally:
                server.terminate()
                server.wait()
        check_with_vnu(vnu_jar, os.path.join(root, "index"), [])
        print("%s: one search page finds the pages of both trees" % name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
