#!/usr/bin/env python3
"""The search over the pages' text in a real browser, opened from the disk.

Writes the pages of text-queries.json, gives their records (what the page reader finds in them,
the navigation left out) to SearchTextFixture, which writes the tree's search page over their
text, and checks in the headless browser named from file:// (the table from a web server on 127.0.0.1
too) that each query of the table finds its page first (or nothing), that a result's description marks the query's words, that results come 20 at
a time, that the page's script splits words as the shared table search-words.tsv says, and that
a change to one page is found through the delta that a second run writes.

Usage: SearchTextTest.py chromium|firefox SEARCH_TEXT_FIXTURE
Exit status 77 (a skip for CTest) only when the browser, Node.js or puppeteer-core is not
installed.
"""

import json
import os
import pathlib
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing written into the source tree

from browsing import arguments, fail, results, start_browser, start_server, wait_for_answer

HERE = pathlib.Path(__file__).resolve().parent
TABLE = json.loads((HERE / "text-queries.json").read_text(encoding="utf-8"))
WORDS = HERE.parent / "data" / "search-words.tsv"
MANY = 30  # pages of one word, more than a step of results


def html_page(page):
    def elements(tag, texts):
        return "".join("<%s>%s</%s>\n" % (tag, text, tag) for text in texts)
    refresh = ('<meta http-equiv="refresh" content="0;URL=%s">' % page["redirect"]
               if "redirect" in page else "")
    return ("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">%s<title>%s</title></head>\n"
            "<body><nav>%s</nav>\n<main>\n%s%s</main></body></html>\n" % (
                refresh, page["title"], " ".join(page.get("nav", [])),
                elements("h2", page.get("headings", [])), elements("p", page.get("body", []))))


def record_line(relative, page):
    """What the reader gives of the page: no words for a redirect, nothing of its navigation."""
    redirect = page.get("redirect", "")
    headings = "" if redirect else "".join(h + "\\n" for h in page.get("headings", []))
    body = "" if redirect else "".join(b + "\\n" for b in page.get("body", []))
    description = "" if redirect else page.get("description",
                                               " ".join(page.get("body", []))[:200])
    return "\t".join([relative, page["title"], "en", redirect, headings, body, description])


def make_tree(root, changes=None):
    pages = dict(TABLE["pages"], **(changes or {}))
    pages.update({"many/n%02d.html" % n: {"title": "Many %d" % n, "body": ["plentiful"]}
                  for n in range(MANY)})
    lines = []
    for relative in sorted(pages, key=lambda path: (os.path.dirname(path), path)):
        path = root / relative
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(html_page(pages[relative]), encoding="utf-8")
        lines.append(record_line(relative, pages[relative]))
    records = root.parent / "records.tsv"
    records.write_text("\n".join(lines) + "\n", encoding="utf-8")
    return records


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


def check_change(browser, page_url, root_url, fixture, root):
    """A second run after a change to one page keeps the word files and gives the change in a
    delta, which the queries take in place of the word files' lines."""
    before = browser.execute_script("return document.body.dataset.words")
    records = make_tree(root, {"notes/two.html": {"title": "Second notes long",
                                                  "body": ["What we wrote today."]}})
    write_search_page(fixture, root, records)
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


def write_search_page(fixture, root, records):
    run = subprocess.run([fixture, str(root), str(records)], capture_output=True, text=True,
                         timeout=60)
    if run.returncode != 0:
        fail("the fixture exited with %d: %s" % (run.returncode, run.stderr))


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
    name, fixture = arguments(__doc__, 1)
    with tempfile.TemporaryDirectory() as work:
        root = pathlib.Path(work) / "tree"
        write_search_page(fixture, root, make_tree(root))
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
            check_description(browser, page_url)
            check_steps(browser, page_url)
            check_words(browser)
            check_change(browser, page_url, root_url, fixture, root)
        finally:
            browser.quit()
    print("ok")


if __name__ == "__main__":
    main()
