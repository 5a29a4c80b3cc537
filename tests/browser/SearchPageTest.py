#!/usr/bin/env python3
"""The search page in a real browser, opened from the disk.

Indexes a tree with --search-page and --relative, moves it, and checks in a headless browser,
from file:// addresses (and the table again from a web server on 127.0.0.1), that each query of
a table finds its page first (accents, the sharp s, CJK text, separators, the ranking), that the
rest of the ranking holds, that titles and names cannot add markup or script, and that the page
works by keyboard and keeps the query in its address. A second tree with titles as the Rust docs
give them, copies in other languages and redirect pages checks the ranking by words, by the
reader's language (an English and a Spanish browser) and the redirects' place and arrow. A third
tree, of many shards, checks that the first answer comes from the shards the query needs before
the rest is in, leads with the pages it must, stays as more data comes, and ends as the answer
with all data; and that nothing is said not to be found before all data is in.

Usage: SearchPageTest.py BROWSER SARNABY_EXE
BROWSER is chromium or firefox. Exit status 77 (a skip for CTest) only when the browser, Node.js
or puppeteer-core is not installed.
"""

import os
import pathlib
import subprocess
import sys
import tempfile
import time
import urllib.parse

sys.dont_write_bytecode = True  # nothing written into the source tree

from browsing import (arguments, check_first_results, fail, first_results_time, moved_tree,
                      program_env, relative_results, results, search, start_browser,
                      start_server, stop_watching, wait_for_answer, watch_first_results)

EVIL_TITLE = ("`${document.title='pwned'}` <img src=x onerror=\"document.title='pwned'\">"
              " \\ onerror & end")

# Relative path: title. A title given as (title, body) has a body of its own.
PAGES = {
    "cafe/au-lait.htm": "Caf\u00e9 au lait",
    "cafe/menu.htm": "Cafe menu",
    "de/strasse.htm": "Hauptstra\u00dfe 5",
    "ja/map.htm": "\u6771\u4eac\u306e\u5730\u56f3",
    "zh/guide.htm": "\u4e2d\u6587\u6307\u5357",
    "ru/moscow.htm": "\u041c\u043e\u0441\u043a\u0432\u0430 \u2014 \u0441\u0442\u043e\u043b\u0438\u0446\u0430",
    "el/greek.htm": "\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac \u03bd\u03ad\u03b1",
    "ko/guide.htm": "\ud55c\uad6d\uc5b4 \uc548\ub0b4",
    "std/collections/hash_map/enum.Entry.html": "Entry in std::collections::hash_map - Rust",
    "std/collections/hash_map/struct.HashMap.html": "HashMap in std::collections::hash_map - Rust",
    "std/collections/btree_map/enum.Entry.html": "Entry in std::collections::btree_map - Rust",
    "r/a1.htm": "Vec",
    "r/a2.htm": "Vector graphics",
    "r/a3.htm": "The vec macro",
    "r/a4.htm": "Devectorize",
    "r/vec-notes.htm": "Notes",
    "r/vec/x.htm": "Other",
    "r/b1.htm": "Boat house long title",
    "r/b2.htm": "Boat house",
    "t/x/same.htm": "Same name",
    "t/a/same.htm": "Same name",
    "f/form.htm": ("Vec form", "<form></form>"),
    "x/evil.htm": EVIL_TITLE,
    "x/javascript:alert(1).htm": "Colon name",
    "x/50% #1.htm": "Percent page",
}
PAGES.update({"many/oar%d.htm" % n: "Oar %d" % n for n in range(60)})

# Query (as the address carries it) -> the page found first.
FIRST_RESULTS = [
    ("cafe au", "cafe/au-lait.htm"),            # an accent in the title
    ("CAF\u00c9 AU", "cafe/au-lait.htm"),       # and in the query, in capitals
    ("hauptstrasse", "de/strasse.htm"),         # the sharp s as ss
    ("stra\u00dfe", "de/strasse.htm"),
    ("\u5730\u56f3", "ja/map.htm"),             # CJK inside a title
    ("\u6307\u5357", "zh/guide.htm"),
    ("\u043c\u043e\u0441\u043a\u0432\u0430", "ru/moscow.htm"),     # other scripts, their case
    ("\u03b5\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03b1", "el/greek.htm"),  # and accents
    ("\uad6d\uc5b4", "ko/guide.htm"),
    ("hashmap entry", "std/collections/hash_map/enum.Entry.html"),  # separators, path
    ("entry hash_map", "std/collections/hash_map/enum.Entry.html"),  # any order
    ("btree entry", "std/collections/btree_map/enum.Entry.html"),
    ("std::collections::hash_map::Entry", "std/collections/hash_map/enum.Entry.html"),  # a path
    ("vec", "r/a1.htm"),                        # exact title first
    ("vec graphics", "r/a2.htm"),               # every word must match
    ("boat", "r/b2.htm"),                       # the shorter title of a tie
    ("same name", "t/a/same.htm"),              # then the path
    ("vec&kind=F", "f/form.htm"),               # the kind filter
    ("onerror", "x/evil.htm"),
    ("colon", "x/javascript:alert(1).htm"),
    ("percent", "x/50% #1.htm"),
]

# The leading name, then a whole word of the title (the shorter title first), a title word's
# start, inside the title, the file name, the path.
VEC_ORDER = ["r/a1.htm", "f/form.htm", "r/a3.htm", "r/a2.htm", "r/a4.htm", "r/vec-notes.htm",
             "r/vec/x.htm"]

# A tree of its own with titles as the Rust docs give them: relative path -> (title, language,
# redirect target). The shorter titles that begin with the query, the sources, the copies in
# other languages and the redirect pages must not come before the page the query names.
RUST_PAGES = {
    "std/vec/struct.Vec.html": ("Vec in std::vec", "en", None),
    "alloc/vec/struct.Vec.html": ("Vec in alloc::vec", "en", None),
    "book/ch08-01-vectors.html": ("Vectors", "en", None),
    "src/alloc/vec/vector.rs.html": ("vector.rs - source", "en", None),
    "src/core/arch.rs.html": ("arch.rs - source", "en", None),
    "std/sync/struct.Arc.html": ("Arc in std::sync", "en", None),
    "std/string/struct.String.html": ("String in std::string", "en", None),
    "alloc/string/struct.String.html": ("String in alloc::string", "en", None),
    "book/ch08-02-strings.html": ("Strings", "en", None),
    "src/alloc/string.rs.html": ("string.rs - source", "en", None),
    "std/option/enum.Option.html": ("Option in std::option", "en", None),
    "src/core/option.rs.html": ("option.rs - source", "en", None),
    "std/result/enum.Result.html": ("Result in std::result", "en", None),
    # Shorter, but not in the folder the query names.
    "std/io/type.Result.html": ("Result in std::io", "en", None),
    "src/core/result.rs.html": ("result.rs - source", "en", None),
    "notes/plain.html": ("Vec notes without a language", None, None),
    # A redirect whose title alone would put it first.
    "std/vec/Vec.html": ("Vec", "en", "struct.Vec.html"),
}
for language in ("es", "zh", "ja", "ko"):
    RUST_PAGES["rbe/%s/std/option.html" % language] = ("Option", language, None)
    RUST_PAGES["rbe/%s/std/result.html" % language] = ("Result", language, None)
for name in ("Vec", "String", "Option", "Result", "Arc"):
    module = name.lower() if name != "Arc" else "sync"
    RUST_PAGES["std/%s/%s.t.html" % (module, name)] = ("Redirection", "en",
                                                      "struct.%s.html" % name)
RUST_PAGES.update({"core/arch/x86/fn.vec_%d.html" % n:
                   ("Redirection", "en", "../x86_64/fn.vec_%d.html" % n) for n in range(40)})

RUST_FIRST_RESULTS = [
    ("vec", "std/vec/struct.Vec.html"),
    ("ARC", "std/sync/struct.Arc.html"),
    ("string", "std/string/struct.String.html"),
    ("Option", "std/option/enum.Option.html"),
    ("Result", "std/result/enum.Result.html"),
]
# The same queries from a reader whose browser asks for Spanish alone.
SPANISH_FIRST_RESULTS = [
    ("Option", "rbe/es/std/option.html"),
    ("Result", "rbe/es/std/result.html"),
    ("vec", "std/vec/struct.Vec.html"),
]

# A tree of many shards, one for each first letter or digit of its titles: relative path ->
# (title, language, redirect target). The pages whose leading name is "vec" (the full-width one
# folds to it, in the shard of other characters) must lead the first answer as they lead the
# last; the others that match come later, the redirect among them.
VEC_LEADS = ["std/vec/struct.Vec.html", "alloc/vec/struct.Vec.html", "wide/vec.html"]
SHARD_PAGES = {
    "std/vec/struct.Vec.html": ("Vec in std::vec", None, None),
    "alloc/vec/struct.Vec.html": ("Vec in alloc::vec", None, None),
    "wide/vec.html": ("\uff36\uff45\uff43", None, None),
    "book/vectors.html": ("Vectors", None, None),
    "book/macro.html": ("The vec macro", None, None),
    "words/devectorize.html": ("Devectorize", None, None),
    "notes/vec-notes.html": ("Notes", None, None),
    "std/vec/Vec.html": ("Vec", None, "struct.Vec.html"),
}
SHARD_PAGES.update({"filler/%s%d.html" % (first, n): ("%s%d filler" % (first.upper(), n), None,
                                                      None)
                    for first in "abcdefghijklmnopqrstuwxyz0123456789" for n in range(3)})


def make_tree(root):
    for relative, page in PAGES.items():
        title, body = page if isinstance(page, tuple) else (page, "<p>text</p>")
        path = os.path.join(root, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        escaped = title.replace("&", "&amp;").replace("<", "&lt;")
        with open(path, "w", encoding="utf-8") as out:
            out.write("<html><head><meta charset=\"utf-8\"><title>%s</title></head>\n<body>%s"
                      "</body></html>\n" % (escaped, body))


def make_titled_tree(root, pages):
    for relative, (title, language, target) in pages.items():
        path = os.path.join(root, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        refresh = '<meta http-equiv="refresh" content="0;URL=%s">' % target if target else ""
        with open(path, "w", encoding="utf-8") as out:
            out.write("<!DOCTYPE html>\n<html%s>\n<head>\n<meta charset=\"utf-8\">\n%s\n"
                      "<title>%s</title>\n</head>\n<body><p>text</p></body></html>\n" % (
                          ' lang="%s"' % language if language else "", refresh, title))


def index_tree(exe, root, work):
    run = subprocess.run([exe, "--console", "--search-page", "--relative", root],
                         env=program_env(work), capture_output=True, text=True, timeout=120)
    if run.returncode != 0:
        fail("indexing exited with %d: %s %s" % (run.returncode, run.stdout, run.stderr))
    if "search page: " + os.path.join(root, "_search.htm") not in run.stdout:
        fail("no search page line in: " + run.stdout)


def check_table(browser, page_url, root_url):
    check_first_results(browser, page_url, root_url, FIRST_RESULTS)
    search(browser, page_url, "vec")
    found = relative_results(browser, root_url)
    if found[:len(VEC_ORDER)] != VEC_ORDER:
        fail("vec ranks %s" % found)


def check_redirects(browser, page_url, root_url):
    """A redirect shows its target and comes after every page that is none."""
    search(browser, page_url, "vec")
    shown = browser.execute_script(
        "return Array.from(document.querySelectorAll('#results li'), li => ["
        " decodeURIComponent(li.querySelector('a').href),"
        " (li.querySelector('.redirect') || {}).textContent || null])")
    redirects = [target is not None for _, target in shown]
    if True not in redirects or redirects != sorted(redirects):
        fail("redirects rank among the other pages: %s" % shown)
    targets = {href[len(root_url):]: target for href, target in shown}
    if targets.get("std/vec/Vec.html") != "\u2192 struct.Vec.html":
        fail("the redirect shows %r" % targets.get("std/vec/Vec.html"))
    if targets.get("std/vec/struct.Vec.html") is not None:
        fail("a page that is no redirect shows an arrow")
    search(browser, page_url, "vec_17")
    shown = browser.execute_script("return document.querySelector('#results .redirect').textContent")
    if shown != "\u2192 ../x86_64/fn.vec_17.html":
        fail("the redirect of vec_17 shows %r" % shown)


def open_watched(browser, page_url, allowed_shards=None):
    """Opens page_url with the first results watched; returns what stop_watching takes."""
    watch = watch_first_results(browser, allowed_shards)
    browser.get("about:blank")
    browser.get(page_url)
    return watch


def check_first_answer(browser, page_url, root_url):
    search(browser, page_url, "vec")
    full = relative_results(browser, root_url)
    shards = browser.execute_script("return document.body.dataset.shards")
    files = browser.execute_script("return document.body.dataset.files").split(" ")
    if len(set(shards)) < 30 or len(files) != len(shards):
        fail("the data comes in %r for %d files" % (shards, len(files)))

    # As the data loads: the first results show once the shards of the query are in.
    watch = open_watched(browser, page_url + "#q=vec")
    first_results_time(browser)
    before = [shards[files.index(src.rsplit("/", 1)[1])]
              for src in browser.execute_script("return window.loadedBeforeResults")]
    stop_watching(browser, watch)
    if not before or set(before) - {"*", "v"} or len(before) >= len(files):
        fail("the first results waited for the shards %s" % before)
    wait_for_answer(browser)
    if relative_results(browser, root_url) != full:
        fail("loaded as it comes, vec ends as %s, not %s" % (relative_results(browser, root_url),
                                                             full))

    # The other shards held back: the first answer leads with what the last one leads with,
    # and more data leaves those results where they are.
    watch = open_watched(browser, page_url + "#q=vec", "*v")
    first_results_time(browser)
    first = relative_results(browser, root_url)
    status = browser.execute_script("return document.getElementById('count').textContent")
    if full[:len(VEC_LEADS)] != first[:len(VEC_LEADS)] or sorted(first[:3]) != sorted(VEC_LEADS) \
            or "still loading" not in status or "std/vec/Vec.html" in first:
        fail("the first answer %s (%r) does not lead as %s" % (first, status, full))
    browser.execute_script("document.querySelector('#results a').focus()")
    browser.execute_script("window.releaseShards()")
    wait_for_answer(browser)
    if relative_results(browser, root_url) != full or not browser.execute_script(
            "return document.activeElement === document.querySelector('#results a')"):
        fail("with all data vec shows %s, not %s with the first kept in focus" % (
            relative_results(browser, root_url), full))

    # Nothing is said not to be found while data is missing.
    browser.get("about:blank")
    browser.get(page_url + "#q=qqzz")
    time.sleep(0.3)  # long enough for the shards that are let through
    status = browser.execute_script("return document.getElementById('count').textContent")
    browser.execute_script("window.releaseShards()")
    if status != "Loading" or wait_for_answer(browser) != "No page found":
        fail("a query matching nothing says %r while data is held back" % status)
    stop_watching(browser, watch)


def check_page_rules(browser, page_url):
    search(browser, page_url, "onerror")
    if browser.title == "pwned" or browser.execute_script(
            "return document.querySelectorAll('#results img').length") != 0:
        fail("a title added markup or ran script")
    shown = results(browser)[0][1]
    if shown != EVIL_TITLE:
        fail("the title shows as %r" % shown)
    first_input = browser.execute_script(
        "return document.querySelector('input, textarea').id")
    if first_input != "q":
        fail("the first text input is " + first_input)
    before = browser.execute_script(
        "var r = document.getElementById('results'); return Array.from(document.links)"
        ".filter(a => r.compareDocumentPosition(a) & Node.DOCUMENT_POSITION_PRECEDING &&"
        " !a.closest('nav')).length")
    if before != 0:
        fail("links other than the breadcrumbs stand before the results")
    status = search(browser, page_url, "oar")
    if len(results(browser)) != 50 or "60 pages" not in status:
        fail("oar shows %d results, says %r" % (len(results(browser)), status))
    browser.click("#more")
    if len(results(browser)) != 60 or browser.is_displayed("#more"):
        fail("more shows %d results" % len(results(browser)))


def focused_link(browser):
    return browser.execute_script("return document.activeElement.href || null")


def check_keyboard(browser, page_url, root_url):
    browser.get(page_url)
    wait_for_answer(browser, empty_query=True)
    browser.type("entry", "#q")
    wait_for_answer(browser)
    browser.press("ArrowDown")
    first = focused_link(browser)
    browser.press("ArrowDown")
    second = focused_link(browser)
    browser.press("ArrowUp")
    if first is None or second == first or focused_link(browser) != first:
        fail("down and up do not go from result to result")
    browser.press("ArrowUp")
    browser.type(" hashmap")
    if browser.execute_script("return document.getElementById('q').value") != "entry hashmap":
        fail("up from the first result does not lead back to the query")
    wait_for_answer(browser)
    hash_part = browser.execute_script("return location.hash")
    if hash_part != "#q=entry%20hashmap":
        fail("the address keeps %r" % hash_part)
    browser.press("Enter")
    for _ in range(100):
        if browser.current_url.endswith("enum.Entry.html"):
            break
        time.sleep(0.02)
    if urllib.parse.unquote(browser.current_url) != root_url + \
            "std/collections/hash_map/enum.Entry.html":
        fail("Enter opened " + browser.current_url)
    browser.back()
    wait_for_answer(browser)
    if browser.execute_script("return document.getElementById('q').value") != "entry hashmap" \
            or not results(browser):
        fail("back does not bring the search back")
    browser.click("#q")
    browser.press("End")
    browser.press("Backspace", len("entry hashmap"))
    browser.type("boat", "#q")
    browser.press("Backspace", 4)
    browser.type("vec")
    wait_for_answer(browser)
    if relative_results(browser, root_url)[:len(VEC_ORDER)] != VEC_ORDER:
        fail("typed again, vec ranks %s" % relative_results(browser, root_url))


def main():
    name, exe = arguments(__doc__, 1)
    with tempfile.TemporaryDirectory() as work:
        tree = os.path.join(work, "tree")
        make_tree(tree)
        index_tree(exe, tree, work)
        moved = moved_tree(work, tree)
        root_url = pathlib.Path(moved).as_uri() + "/"
        page_url = root_url + "_search.htm"
        rust = os.path.join(work, "rust")
        make_titled_tree(rust, RUST_PAGES)
        index_tree(exe, rust, work)
        rust_url = pathlib.Path(rust).as_uri() + "/"
        sharded = os.path.join(work, "sharded")
        make_titled_tree(sharded, SHARD_PAGES)
        index_tree(exe, sharded, work)
        sharded_url = pathlib.Path(sharded).as_uri() + "/"
        with start_browser(name, work, "en-US,en") as browser:
            check_first_results(browser, rust_url + "_search.htm", rust_url, RUST_FIRST_RESULTS)
            check_first_answer(browser, sharded_url + "_search.htm", sharded_url)
            check_redirects(browser, rust_url + "_search.htm", rust_url)
            check_table(browser, page_url, root_url)
            check_page_rules(browser, page_url)
            check_keyboard(browser, page_url, root_url)
            server, base = start_server(moved)  # the same page from a web server
            try:
                check_table(browser, base + "_search.htm", base)
            finally:
                server.terminate()
                server.wait()
        with start_browser(name, os.path.join(work, "es"), "es") as spanish:
            check_first_results(spanish, rust_url + "_search.htm", rust_url,
                                SPANISH_FIRST_RESULTS)
        print("%s: checked %d queries" % (name, len(FIRST_RESULTS) + len(RUST_FIRST_RESULTS) +
                                          len(SPANISH_FIRST_RESULTS)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
