#!/usr/bin/env python3
"""The search over the pages' text in a real browser, opened from the disk.

Writes the pages of text-queries.json as documentation trees write them (a Sphinx sidebar,
rustdoc's <nav class="sidebar">, an element of the role navigation; a description, a charset, a
redirect), indexes them with the program (sarnaby --console --search-text, with a home, settings
and page cache of the test's own), and checks in the headless browser named from file:// (the
table from a web server on 127.0.0.1 too) that each query of the table finds its page first (or
nothing) and, typed a character at a time, what it finds when opened, that a result's
description marks the query's words, that results come 20 at a time, that the page's script
splits words as the shared table search-words.tsv says, and that a second run after a change to
one page keeps the word files and gives the change in a small delta.

Usage: SearchTextTest.py chromium|firefox SARNABY
Exit status 77 (a skip for CTest) only when the browser, Node.js or puppeteer-core is not
installed.
"""

import json
import pathlib
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing written into the source tree

from browsing import (arguments, fail, index_tree, results, start_browser, start_server,
                      wait_for_answer)

HERE = pathlib.Path(__file__).resolve().parent
TABLE = json.loads((HERE / "text-queries.json").read_text(encoding="utf-8"))
WORDS = HERE.parent / "data" / "search-words.tsv"
MANY = 30  # pages of one word, more than a step of results


# Where a documentation tree puts its navigation, around the page's main text.
LAYOUTS = {
    "nav": ("<nav>%s</nav>\n<main>\n", "</main>"),
    "sphinx": ('<div class="sphinxsidebar" role="navigation" aria-label="Main">'
               '<div class="sphinxsidebarwrapper"><h3>Navigation</h3><ul><li>%s</li></ul>'
               "</div></div>\n<div class=\"body\" role=\"main\">\n", "</div>"),
    "rustdoc": ('<nav class="sidebar"><div class="sidebar-crate"><h2>%s</h2></div></nav>\n'
                '<main><section id="main-content" class="content">\n', "</section></main>"),
    "role": ('<div class="toc" role="navigation"><p>%s</p></div>\n<div role="main">\n',
             "</div>"),
}


def html_page(page):
    """The page's bytes, in its charset."""
    def elements(tag, texts):
        return "".join("<%s>%s</%s>\n" % (tag, text, tag) for text in texts)
    charset = page.get("charset", "utf-8")
    head = '<meta charset="%s">' % charset
    if "redirect" in page:
        head += '<meta http-equiv="refresh" content="0;URL=%s">' % page["redirect"]
    if "description" in page:
        head += '<meta name="description" content="%s">' % page["description"]
    before, after = LAYOUTS[page.get("layout", "nav")]
    return ("<!DOCTYPE html>\n<html><head>%s<title>%s</title></head>\n<body>%s%s%s%s</body>"
            "</html>\n" % (head, page["title"], before % " ".join(page.get("nav", [])),
                            elements("h2", page.get("headings", [])),
                            elements("p", page.get("body", [])), after)).encode(charset)


def make_tree(root, changes=None):
    pages = dict(TABLE["pages"], **(changes or {}))
    pages.update({"many/n%02d.html" % n: {"title": "Many %d" % n, "body": ["plentiful"]}
                  for n in range(MANY)})
    for relative, page in pages.items():
        path = root / relative
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(html_page(page))


def search(browser, page_url, query):
    browser.execute_script("var c = document.getElementById('count'); if (c) c.textContent = ''")
    browser.get(page_url + "#q=" + query.replace(" ", "%20"))
    return wait_for_answer(browser)


def check_table(browser, page_url, root_url):
    for query, expected, why in TABLE["queries"]:
        status = search(browser, page_url, query)
        found = [href[len(root_url):] for href, _ in results(browser)]
        if expected is None and found:
            fail("%r (%s) finds %s" % (query, why, found[:3]))
        if expected is not None and (not found or found[0] != expected):
            fail("%r (%s) finds first %s, not %s (%s)" % (query, why, found[:3], expected, status))


# Types the query a character at a time, each keystroke answered before the next.
TYPE_QUERY = """
var box = document.getElementById('q');
for (var n = 1; n <= arguments[0].length; ++n) {
  box.value = arguments[0].slice(0, n);
  box.dispatchEvent(new Event('input'));
}
"""


def check_typed(browser, page_url):
    """Typed a character at a time, as the data comes in, each query finds what it finds when
    opened: a longer query looks only at the pages a shorter one matched and those its words'
    text gives."""
    for query, _, why in TABLE["queries"]:
        search(browser, page_url, query)
        opened = results(browser)
        browser.get(page_url)
        browser.execute_script(TYPE_QUERY, query)
        wait_for_answer(browser)
        typed = results(browser)
        if typed != opened:
            fail("%r (%s) typed finds %s, opened %s" % (query, why, typed[:3], opened[:3]))


def check_description(browser, page_url):
    search(browser, page_url, "gather")
    for _ in range(100):
        marks = browser.execute_script(
            "return Array.from(document.querySelectorAll('#results li .description mark'),"
            " m => m.textContent)")
        if marks:
            break
    if marks != ["gather"]:
        fail("the description marks %s" % marks)


def check_steps(browser, page_url):
    search(browser, page_url, "plentiful")
    shown = len(results(browser))
    more = browser.execute_script("return !document.getElementById('more').hidden")
    if shown != 20 or not more:
        fail("plentiful shows %d results, more %s" % (shown, more))


def check_change(browser, page_url, root_url, exe, root, work):
    """A second run after a change to one page keeps the word files and gives the change in a
    delta of at most 256 KB, which the queries take in place of the word files' lines."""
    before = browser.execute_script("return document.body.dataset.words")
    files_before = {f.name for f in root.iterdir()}
    page = dict(TABLE["pages"]["notes/two.html"], body=["What we wrote today."])
    (root / "notes" / "two.html").write_bytes(html_page(page))
    index_tree(exe, str(root), work, ["--search-text", "--relative"])
    written = sum(f.stat().st_size for f in root.iterdir() if f.name not in files_before)
    if written > 256 * 1024:
        fail("a change to one page wrote %d bytes of search data" % written)
    browser.get("about:blank")
    search(browser, page_url, "wrote")
    found = [href[len(root_url):] for href, _ in results(browser)]
    if found[:1] != ["notes/two.html"]:
        fail("after the change, wrote finds %s" % found)
    if browser.execute_script("return document.body.dataset.words") != before:
        fail("a change to one page wrote new word files")
    if not browser.execute_script("return document.body.dataset.wordsDelta"):
        fail("a change to one page wrote no delta")
    search(browser, page_url, "read")
    found = [href[len(root_url):] for href, _ in results(browser)]
    if found[:1] == ["notes/two.html"]:
        fail("after the change, read still finds the word gone first: %s" % found)


def check_words(browser):
    for line in WORDS.read_text(encoding="utf-8").splitlines():
        if not line or line.startswith("#"):
            continue
        form, text, words = line.split("\t")
        expected = [] if words == "-" else words.split(" ")
        got = browser.execute_script("return window.sarnabyTextWords(arguments[0], arguments[1])",
                                     text, form == "compounds")
        if got != expected:
            fail("the script splits %r into %s, not %s" % (text, got, expected))


def main():
    name, exe = arguments(__doc__, 1)
    with tempfile.TemporaryDirectory() as work:
        root = pathlib.Path(work) / "tree"
        make_tree(root)
        index_tree(exe, str(root), work, ["--search-text", "--relative"])
        browser = start_browser(name, work)
        try:
            page_url = (root / "_search.htm").as_uri()
            root_url = root.as_uri() + "/"
            check_table(browser, page_url, root_url)
            server, base = start_server(str(root))
            try:
                check_table(browser, base + "_search.htm", base)  # and from a web server
            finally:
                server.kill()
            check_typed(browser, page_url)
            check_description(browser, page_url)
            check_steps(browser, page_url)
            check_words(browser)
            check_change(browser, page_url, root_url, exe, root, work)
        finally:
            browser.quit()
    print("ok")


if __name__ == "__main__":
    main()
