#!/usr/bin/env python3
"""Modern index pages, checked by real clients.

Indexes the sample site and a tree of hard cases with --style modern --relative --search-page,
and a folder shaped like the Rust docs' std/, then:
- the tree is moved and served on 127.0.0.1, and in a headless browser axe-core (WCAG 2 A and
  AA, and best practices) finds no violation on any index page, nor on the search page showing
  results, in light and in dark mode, every link reaches its file, every column sorts both ways
  with aria-sort, the one box of each page filters the rows that do not match (case and accents
  ignored) and offers to search all pages for what is typed, which opens the search page with
  the query, from the server and from file:// alike, a narrow window scrolls nothing sideways,
  and the search page leads back to the top index page and shows sizes as the index pages do;
- on std/ the first row starts at y <= 200 at 1280x900 and at y <= 300 at 390x844;
- the Nu HTML Checker (vnu.jar, on Java) reports no error on any index page, on the search page,
  nor on the search page with its results and an index page as the browser shows them;
- a second run without flags keeps the pages modern and relative, with their search, and a
  run with --no-search-page takes the search out of every page;
- the sample site indexed with --page-language de: every index page and the search page say
  lang="de" and show German texts, axe finds no violation on them, nor vnu an error.

Usage: ModernPagesTest.py BROWSER SARNABY_EXE SAMPLE_SITE_DIR
BROWSER is chromium or firefox. The checkers are the npm packages of tests/clients/package.json
(node_modules/vnu-jar, node_modules/axe-core). Exit status 77 (a skip for CTest) only when the
browser, Node.js, puppeteer-core, Java or a checker is not installed.
"""

import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unicodedata
import urllib.parse

sys.dont_write_bytecode = True  # nothing written into the source tree

from browsing import (arguments, check_links, checkers, fail, index_pages, index_tree,
                      move_and_serve, search_from_box, start_browser, start_server,
                      wait_for_answer, write_pages)

# Names and titles that must stay text, whatever they hold, and every kind of page.
HARD_PAGES = {
    "kinds/a-form.htm": "<title>Zebra form</title><form action=\"send\"><input name=\"q\"></form>",
    "kinds/b-jpeg.htm": "<title>apple pictures</title><img src=\"apple.jpg\">",
    "kinds/c-gif.htm": "<title>Mango &amp; \"GIF\" > all</title><img src=\"mango.gif\">",
    "kinds/d-other.htm": "<title>Kiwi</title><img src=\"kiwi.png\">" + "." * 3000,
    "kinds/e-notitle.htm": "Only text",
    "kinds/p10.htm": "<title>Same</title>",
    "kinds/p2.htm": "<title>Same</title>",
    "names/a&b.htm": "<title>Fish &amp; chips</title>",
    "names/less<than.htm": "<title>1 > 0</title>",
    "names/quote\"d.htm": "<title>\"Quoted\"</title>",
    "names/100%.htm": "<title>100%</title>",
    "names/hash#tag.htm": "<title>#tag</title>",
    "names/with space.htm": "<title>With space</title>",
    "names/moved.htm": "<head><meta http-equiv=\"refresh\" content=\"0;url=with%20space.htm\">"
                       "<title>Moved</title></head>",
    # python3 -m http.server serves UTF-8 names only: a Latin-1 title stands in for them.
    "names/latin.htm": b"<title>Caf\xe9 in Latin-1</title>",
    "names/javascript:alert(1).htm": "<title>A scheme-like name</title>",
    "names/<script>alert(1)<\\script>/page.htm": "<title>Inside the odd directory</title>",
    "a b/caf\u00e9 #1 50%&more/page one.htm": "<title>Caf\u00e9 page</title>",
    "gap/none/deeper/x.htm": "<title>Deep page</title>",
}

# A query typed into the search box, and the page it finds first.
BOX_QUERIES = [("fish chips", "names/a&b.htm"),
               ("caf\u00e9 page", "a b/caf\u00e9 #1 50%&more/page one.htm")]
SEARCH_BOX = b'<a class="all" '

AXE_TAGS = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "best-practice"]


def folded(text):
    return "".join(c for c in unicodedata.normalize("NFD", text)
                   if not unicodedata.combining(c)).lower()


def make_tree(root, sample_site):
    shutil.copytree(sample_site, root)
    write_pages(root, HARD_PAGES)


def check_with_vnu(vnu_jar, root, shown):
    """The index pages and the search page of root, and the pages as the browser showed them."""
    pages = [os.path.join(root, page) for page in index_pages(root) + ["_search.htm"]] + shown
    run = subprocess.run(["java", "-jar", vnu_jar, "--errors-only", "--also-check-svg"] + pages,
                         capture_output=True, text=True, timeout=240)
    if run.returncode != 0 or run.stderr.strip():
        fail("the Nu HTML Checker reports:\n" + run.stderr + run.stdout)
    print("vnu: no error on %d pages" % len(pages))


def check_with_axe(browser, axe_source, page):
    browser.execute_script(axe_source)
    result = browser.execute_async_script(
        "var done = arguments[arguments.length - 1];"
        "axe.run(document, {runOnly: {type: 'tag', values: arguments[0]}})"
        ".then(r => done(r.violations.map(v => v.id + ' (' + v.impact + '): ' +"
        " v.nodes.map(n => n.target.join(' ')).join(', '))), e => done(['error: ' + e]));",
        AXE_TAGS)
    if result:
        fail("%s: axe-core reports %s" % (page, result))


def column_keys(browser, column):
    return browser.execute_script(
        "return Array.from(document.querySelector('main tbody').rows, r => {"
        " const c = r.cells[arguments[0]], t = c.querySelector('time');"
        " return c.hasAttribute('data-sort') ? c.getAttribute('data-sort') :"
        " t ? t.dateTime : c.textContent; })", column)


def check_sorting(browser, page):
    kinds = browser.execute_script(
        "return Array.from(document.querySelectorAll('main thead th'),"
        " h => h.getAttribute('data-kind') || 'name')")
    for column, kind in enumerate(kinds):
        for direction in ("ascending", "descending"):
            browser.execute_script(
                "document.querySelectorAll('main thead th')[arguments[0]]"
                ".querySelector('button').click()", column)
            keys = column_keys(browser, column)
            if kind == "bytes":
                wanted = sorted(keys, key=int)
            elif kind == "time":
                wanted = sorted(keys)
            else:
                wanted = browser.execute_script(
                    "const c = new Intl.Collator(document.documentElement.lang,"
                    " {numeric: true, sensitivity: 'base'});"
                    " return arguments[0].slice().sort(c.compare)", keys)
            if direction == "descending":
                wanted.reverse()
            same = browser.execute_script(
                "const c = new Intl.Collator(document.documentElement.lang,"
                " {numeric: true, sensitivity: 'base'});"
                " return arguments[0].every((k, i) => arguments[2] === 'bytes' ?"
                " Number(k) === Number(arguments[1][i]) : c.compare(k, arguments[1][i]) === 0)",
                keys, wanted, kind)
            if not same:
                fail("%s: column %d sorted %s reads %s" % (page, column, direction, keys))
            sorts = browser.execute_script(
                "return Array.from(document.querySelectorAll('main thead th'),"
                " h => h.getAttribute('aria-sort'))")
            if sorts[column] != direction or sorts.count(None) != len(sorts) - 1:
                fail("%s: aria-sort reads %s after sorting column %d" % (page, sorts, column))


def check_filter(browser, page, word):
    if browser.execute_script("return document.querySelector('input').id") != "filter" or \
            not browser.is_displayed("input"):
        fail("%s: the filter box is not the first text input shown" % page)
    label = browser.execute_script("return document.getElementById('filter').labels[0].textContent")
    if not label:
        fail("%s: the filter box has no label" % page)
    browser.type(word.upper(), "#filter")
    shown = browser.execute_script(
        "return Array.from(document.querySelector('main tbody').rows)"
        ".filter(r => getComputedStyle(r).display !== 'none').map(r => r.textContent)")
    every = browser.execute_script(
        "return Array.from(document.querySelector('main tbody').rows, r => r.textContent)")
    wanted = [text for text in every if folded(word) in folded(text)]
    if not shown or shown != wanted:
        fail("%s: filtering %r shows %s of %s" % (page, word, shown, every))
    browser.execute_script("document.getElementById('filter').value = ''")
    browser.type(" ", "#filter")
    if browser.execute_script("return Array.from(document.querySelector('main tbody').rows)"
                              ".filter(r => getComputedStyle(r).display === 'none').length") != 0:
        fail("%s: an empty filter hides rows" % page)


def check_narrow(browser, base, page):
    browser.set_window_size(360, 800)
    browser.get(base + urllib.parse.quote(page))
    wide, room = browser.execute_script(
        "return [document.documentElement.scrollWidth, document.documentElement.clientWidth]")
    hidden = browser.execute_script(
        "return Array.from(document.querySelectorAll('main thead th'))"
        ".filter(h => getComputedStyle(h).display === 'none').length")
    browser.set_window_size(1280, 900)
    if wide > room:
        fail("%s scrolls sideways at 360 pixels (%d > %d)" % (page, wide, room))
    if hidden != 2:
        fail("%s: %d columns hide at 360 pixels, not the size and the date" % (page, hidden))


def shown_page(browser, work, name):
    """The page open in browser as it shows now, its script's changes too, saved in work."""
    path = os.path.join(work, name)
    with open(path, "w", encoding="utf-8") as out:
        out.write("<!DOCTYPE html>\n" + browser.execute_script(
            "return document.documentElement.outerHTML"))
    return path


def check_search_box(browser, page):
    """The page's one box, labelled, shown by the script, with its offer to search all pages,
    which takes the query typed."""
    boxes = browser.execute_script(
        "return Array.from(document.querySelectorAll('form'), f => [f.className, f.hidden,"
        " f.querySelectorAll('input').length, f.querySelector('#filter') !== null,"
        " f.querySelector('input').labels[0].textContent, !!f.querySelector('a.all')])")
    if boxes != [["find", False, 1, True, "Filter", True]]:
        fail("%s: the box reads %s (one, shown, labelled, with its search)" % (page, boxes))
    browser.type("x y", "#filter")
    offer = browser.execute_script(
        "const a = document.querySelector('a.all'); return [a.textContent, a.href]")
    browser.execute_script("document.getElementById('filter').value = ''")
    if offer[0] != "Search all pages for \u201cx y\u201d" or not offer[1].endswith(
            "_search.htm#q=x%20y"):
        fail("%s: typing offers %s" % (page, offer))


def check_box_opens_search(browser, root_url, page):
    """The box of page opens the search page of root_url with the query, which finds its page."""
    for query, first in BOX_QUERIES:
        url, found = search_from_box(browser, root_url + urllib.parse.quote(page), query)
        wanted = root_url + "_search.htm#q=" + urllib.parse.quote(query, safe="")
        if url != wanted:
            fail("the search box of %s opened %s, not %s" % (page, url, wanted))
        if not found or found[0][0] != root_url + first:
            fail("%r from the search box of %s finds first %s" % (query, page, found[:3]))


def check_search_page(browser, base, root, work, axe_source):
    """The search page showing results: its links, its count in a live region, and axe; returns
    it as shown, for vnu."""
    browser.get(base + "_search.htm#q=page")
    status = wait_for_answer(browser)
    live = browser.execute_script(
        "const c = document.getElementById('count');"
        " return c.getAttribute('aria-live') || c.getAttribute('role')")
    if "found" not in status or not live:
        fail("the search page's count %r is not announced (%r)" % (status, live))
    check_links(browser, root, base, "_search.htm")
    check_with_axe(browser, axe_source, "_search.htm#q=page")
    top = browser.execute_script("return document.querySelector('nav a').href")
    if top != base + "_dir.htm":
        fail("the search page's breadcrumbs lead to %s" % top)
    shown = shown_page(browser, work, "shown-search.htm")
    browser.set_window_size(390, 844)
    wide, room = browser.execute_script(
        "return [document.documentElement.scrollWidth, document.documentElement.clientWidth]")
    browser.set_window_size(1280, 900)
    if wide > room:
        fail("the search page scrolls sideways at 390 pixels (%d > %d)" % (wide, room))
    for query in ("page", "kiwi"):
        check_sizes_as_on_index_pages(browser, base, query)
    return shown


def check_sizes_as_on_index_pages(browser, base, query):
    """Each result's size for query reads as its index page's size cell reads."""
    browser.get(base + "_search.htm#q=" + query)
    wait_for_answer(browser)
    found = browser.execute_script(
        "return Array.from(document.querySelectorAll('#results li'),"
        " li => [li.querySelector('a').href, li.querySelector('.size').textContent])")
    if not found:
        fail("%r finds nothing on the search page" % query)
    print("sizes of %r as on the index pages: %s" % (query, [size for _, size in found[:5]]))
    for href, size in found[:5]:
        browser.get(href.rsplit("/", 1)[0] + "/_dir.htm")
        cells = browser.execute_script(
            "const size = Array.from(document.querySelectorAll('main thead th'))"
            ".findIndex(h => h.getAttribute('data-kind') === 'bytes');"
            " return Array.from(document.querySelectorAll('main tbody tr'), r =>"
            " [r.querySelector('a').href, r.cells[size].textContent])")
        if [href, size] not in cells:
            fail("the search page's size %r of %s is not its index page's: %s"
                 % (size, href, cells))


def std_tree(root):
    """A folder shaped like the Rust docs' std/: 77 folders with a start page each, 157 pages,
    and long titles that share their end."""
    pages = {"index.html": "<title>Rust documentation</title>"}
    for n in range(77):
        pages["std/m%02d/index.html" % n] = "<title>std::m%02d - Rust</title>" % n
        pages["std/m%02d/struct.Item.html" % n] = "<title>Item in std::m%02d - Rust</title>" % n
    for n in range(157):
        pages["std/fn.function_%03d.html" % n] = (
            "<title>function_%03d in std::collections::hash_map - Rust</title>" % n)
    write_pages(root, pages)


def first_row_top(browser, url, width, height):
    browser.set_window_size(width, height)
    browser.get(url)
    return browser.execute_script(
        "return document.querySelector('main tbody tr').getBoundingClientRect().top + scrollY")


def check_std_header(browser, root, axe_source):
    """On the std/ fixture the first row starts high on the screen, on a desktop and a phone."""
    url = pathlib.Path(root, "std", "_dir.htm").as_uri()
    for width, height, highest in ((1280, 900, 200), (390, 844, 300)):
        top = first_row_top(browser, url, width, height)
        print("std/: the first row starts at y=%d at %dx%d" % (top, width, height))
        if top > highest:
            fail("std/: the first row starts at y=%d at %dx%d, below %d"
                 % (top, width, height, highest))
        wide, room = browser.execute_script(
            "return [document.documentElement.scrollWidth, document.documentElement.clientWidth]")
        if wide > room:
            fail("std/ scrolls sideways at %d pixels (%d > %d)" % (width, wide, room))
    check_with_axe(browser, axe_source, "std/_dir.htm")
    browser.set_window_size(1280, 900)


def check_dark(name, root, base, work, axe_source):
    """Every index page and the search page with results pass axe in dark mode too, and show
    dark."""
    with start_browser(name, work, dark=True) as browser:
        for page in index_pages(root) + [None]:
            if page is None:
                page = "_search.htm#q=page"
                browser.get(base + page)
                wait_for_answer(browser)
            else:
                browser.get(base + urllib.parse.quote(page))
            check_with_axe(browser, axe_source, page + " (dark)")
            background = browser.execute_script(
                "return getComputedStyle(document.body).backgroundColor")
            if background in ("rgb(255, 255, 255)", "rgba(0, 0, 0, 0)"):
                fail("%s is not dark in dark mode: %s" % (page, background))
    print("%s: axe in dark mode on %d pages" % (name, len(index_pages(root)) + 1))


def check_tree(name, root, base, work, axe_source, std_root):
    """Returns the pages as the browser showed them, for vnu."""
    with start_browser(name, work) as browser:
        browser.set_window_size(1280, 900)
        expected = index_pages(root)
        linked = set()
        for page in expected:
            browser.get(base + urllib.parse.quote(page))
            _, indexes = check_links(browser, root, base, page)
            linked.update(indexes)
            check_search_box(browser, page)
            check_with_axe(browser, axe_source, page)
            check_sorting(browser, page)
        if linked != set(expected):
            fail("index pages linked %s, written %s" % (sorted(linked), expected))
        names = "names/_dir.htm"
        browser.get(base + urllib.parse.quote(names))
        check_filter(browser, names, "cafe")
        shown = [shown_page(browser, work, "shown-index.htm")]
        check_box_opens_search(browser, base, names)
        deep = "gap/none/deeper/_dir.htm"
        check_box_opens_search(browser, pathlib.Path(root).as_uri() + "/", deep)
        shown.append(check_search_page(browser, base, root, work, axe_source))
        check_narrow(browser, base, "a b/caf\u00e9 #1 50%&more/_dir.htm")
        check_std_header(browser, std_root, axe_source)
        browser.get(base + urllib.parse.quote(deep))
        up = browser.execute_script("return document.querySelector('.up a').href")
        if up != base + "_dir.htm":
            fail("the up link of %s leads to %s" % (deep, up))
        print("%s: axe, links, sorting, filter and search box on %d index pages"
              % (name, len(expected)))
        return shown


def check_german_offer(browser):
    """The box of a German page offers the search for what is typed, quoted as German quotes."""
    browser.execute_script(
        "var f = document.getElementById('filter'); f.value = 'x $& y';"
        " f.dispatchEvent(new Event('input'))")
    offer = browser.execute_script("return document.querySelector('a.all').textContent")
    if offer != "Alle Seiten nach \u201ex $& y\u201c durchsuchen":
        fail("the German box offers %r" % offer)


def check_german(name, exe, sample_site, work, axe_source, vnu_jar):
    """The sample site's modern pages and search page in German, checked as the English ones."""
    tree = os.path.join(work, "german")
    shutil.copytree(sample_site, tree)
    index_tree(exe, tree, work, ["--style", "modern", "--relative", "--search-page",
                                 "--page-language", "de"])
    server, base = start_server(tree)
    moved = tree
    shown = []
    try:
        with start_browser(name, work) as browser:
            browser.set_window_size(1280, 900)
            for page in index_pages(moved) + ["_search.htm#q=seite"]:
                browser.get(base + urllib.parse.quote(page, safe="/#="))
                lang, caption = browser.execute_script(
                    "var c = document.querySelector('caption');"
                    " return [document.documentElement.lang, c ? c.textContent : '']")
                if lang != "de":
                    fail("%s: lang is %r, not de" % (page, lang))
                if page == "_dir.htm":
                    check_german_offer(browser)
                if page.endswith("_dir.htm") and not caption.startswith("Seiten und Ordner in "):
                    fail("%s: the caption %r is not German" % (page, caption))
                if page.startswith("_search.htm"):
                    status = wait_for_answer(browser)
                    if "gefunden" not in status:
                        fail("the German search page's count says %r" % status)
                    shown.append(shown_page(browser, work, "shown-german-search.htm"))
                check_with_axe(browser, axe_source, "German " + page)
    finally:
        server.terminate()
        server.wait()
    check_with_vnu(vnu_jar, moved, shown)
    print("%s: German pages: lang, axe and vnu on %d index pages and the search page"
          % (name, len(index_pages(moved))))


def check_rerun_keeps_the_look(exe, root, work):
    index_tree(exe, root, work, [])
    for page in index_pages(root):
        with open(os.path.join(root, page), "rb") as text:
            content = text.read()
        if not content.startswith(b"<!DOCTYPE html>\r\n<!-- Created by Sarnaby -->\r\n"):
            fail("%s is no longer modern after a run without flags" % page)
        if b"FILE:///" in content or b'data-links="relative"' not in content:
            fail("%s no longer has relative links after a run without flags" % page)
        if content.count(SEARCH_BOX) != 1:
            fail("%s lost its search box after a run without flags" % page)


def check_no_search_page_takes_the_box_out(exe, root, work):
    index_tree(exe, root, work, ["--no-search-page"])
    if os.path.exists(os.path.join(root, "_search.htm")):
        fail("--no-search-page left the search page")
    for page in index_pages(root):
        with open(os.path.join(root, page), "rb") as text:
            if SEARCH_BOX in text.read():
                fail("%s keeps a search box without the search page" % page)


def main():
    name, exe, sample_site = arguments(__doc__, 2)
    vnu_jar, axe_source = checkers()
    with tempfile.TemporaryDirectory() as work:
        tree = os.path.join(work, "tree")
        make_tree(tree, sample_site)
        index_tree(exe, tree, work, ["--style", "modern", "--relative", "--search-page"])
        std_root = os.path.join(work, "rustdocs")
        std_tree(std_root)
        index_tree(exe, std_root, work, ["--style", "modern", "--relative", "--search-page"])
        moved, server, base = move_and_serve(tree, work)
        try:
            shown = check_tree(name, moved, base, work, axe_source, std_root)
            check_dark(name, moved, base, work, axe_source)
        finally:
            server.terminate()
            server.wait()
        check_with_vnu(vnu_jar, moved, shown + [os.path.join(std_root, "std", "_dir.htm")])
        check_rerun_keeps_the_look(exe, moved, work)
        check_no_search_page_takes_the_box_out(exe, moved, work)
        check_german(name, exe, sample_site, work, axe_source, vnu_jar)
    return 0


if __name__ == "__main__":
    sys.exit(main())
