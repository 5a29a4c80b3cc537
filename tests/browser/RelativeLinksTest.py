#!/usr/bin/env python3
"""Index pages with relative links, in a real browser.

Indexes a tree with --relative, moves it, serves it with python3 -m http.server on 127.0.0.1,
and checks in a headless browser that every link of every index page reaches its file, that
every picture loads, and that the pages read as UTF-8. Then indexes a copy of the tree into an
output folder (-o) with --relative, serves the output and the tree under one root, and checks
every link of the output's pages the same way.

Usage: RelativeLinksTest.py BROWSER SARNABY_EXE SAMPLE_SITE_DIR
BROWSER is chromium or firefox. Exit status 77 (a skip for CTest) only when the browser, Node.js
or puppeteer-core is not installed.
"""

import os
import shutil
import sys
import tempfile
import urllib.parse

sys.dont_write_bytecode = True  # nothing written into the source tree

from browsing import (arguments, check_links, fail, index_tree, index_pages, move_and_serve,
                      start_browser, start_server, write_pages)

# Directory and page names that an address must carry encoded, and a chain of directories
# without pages, so that the deepest index's up row leads three levels up.
HARD_PAGES = {
    "a b/caf\u00e9 #1 50%&more/page one.htm": "<title>Caf\u00e9 page</title><p>x</p>",
    "gap/none/deeper/x.htm": "<title>Deep page</title>",
    "gap/none/deeper/form.htm": "<title>Form</title><form></form>",
}


def make_tree(root, sample_site):
    shutil.copytree(sample_site, root)
    write_pages(root, HARD_PAGES)


def check_page(browser, root, base, page):
    """Checks one index page; returns the index pages that it links."""
    browser.get(base + urllib.parse.quote(page))
    links, linked_indexes = check_links(browser, root, base, page)
    pictures = browser.execute_script(
        "return Array.from(document.images, i => [i.src.slice(0, 22), i.complete,"
        " i.naturalWidth])")
    if len(pictures) != len(links):
        fail("%s: %d pictures for %d links" % (page, len(pictures), len(links)))
    for source, complete, width in pictures:
        if source != "data:image/gif;base64," or not complete or width <= 0:
            fail("%s: a picture does not load (%s, %s, %s)" % (page, source, complete, width))
    return linked_indexes


def check_tree(name, root, base, work):
    with start_browser(name, work) as browser:
        expected = index_pages(root)
        linked = set()
        for page in expected:
            linked.update(check_page(browser, root, base, page))
        # Every index page but the top one is reached through a link, and every one links back.
        if linked != set(expected):
            fail("index pages linked %s, written %s" % (sorted(linked), expected))
        # The page reads as UTF-8: the heading shows the name as it is.
        cafe = "a b/caf\u00e9 #1 50%&more/_dir.htm"
        browser.get(base + urllib.parse.quote(cafe))
        heading = browser.execute_script("return document.querySelector('h1').innerText")
        if heading != "Directory: caf\u00e9 #1 50%&more":
            fail("heading reads %r" % heading)
        deep = "gap/none/deeper/_dir.htm"
        browser.get(base + urllib.parse.quote(deep))
        up = browser.execute_script("return document.links[0].href")
        if up != base + "_dir.htm":
            fail("the up row of %s leads to %s" % (deep, up))
        print("%s: checked %d index pages" % (name, len(expected)))


def check_output(name, served, base, work):
    """Checks the pages of the output folder "index" in served, beside the tree "tree"."""
    with start_browser(name, work) as browser:
        expected = ["index/" + page for page in index_pages(os.path.join(served, "index"))]
        linked = set()
        for page in expected:
            linked.update(check_page(browser, served, base, page))
        # The top page lists the tree; each page but the top page is reached through a link.
        if linked != set(expected) - {"index/_dir.htm"}:
            fail("output pages linked %s, written %s" % (sorted(linked), expected))
        print("%s: checked %d index pages of an output folder" % (name, len(expected)))


def main():
    name, exe, sample_site = arguments(__doc__, 2)
    with tempfile.TemporaryDirectory() as work:
        tree = os.path.join(work, "tree")
        make_tree(tree, sample_site)
        index_tree(exe, tree, work, ["--relative"])
        moved, server, base = move_and_serve(tree, work)
        try:
            check_tree(name, moved, base, work)
        finally:
            server.terminate()
            server.wait()
        served = os.path.join(work, "served")
        make_tree(os.path.join(served, "tree"), sample_site)
        index_tree(exe, os.path.join(served, "tree"), work,
                   ["--relative", "-o", os.path.join(served, "index")])
        server, base = start_server(served)
        try:
            check_output(name, served, base, work)
        finally:
            server.terminate()
            server.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main())
