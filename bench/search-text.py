#!/usr/bin/env python3
"""Measures the search over the pages' text on a tree of HTML pages, from file:// in Chromium.

Reads each page's text as the page reader gives it (title, headings <h1> to <h3>, the rest of
the visible text, navigation, scripts and styles left out, the description), hands the records
to SearchTextFixture, which writes the search page and its data into a temporary folder (the
tree itself is never written), and prints:
  - the search data against the bytes of the text (aims: 15% for the Python docs, 20% for the
    Rust docs);
  - the bytes of the data files read for a cold one-word query before its first results, until
    its answer is whole, and of the text data among them (aims: 200 KB Python, 400 KB Rust);
  - the time from opening _search.htm#q=... to the first results (aim: 200 ms) and the 95th
    percentile of later answers, typed one character at a time (aim: 20 ms);
  - the time and peak memory of writing the data from the records, against a raw read of the
    pages, and again for an unchanged tree;
  - the bytes written for a change to one page (aim: at most 256 KB).

Usage: bench/search-text.py SEARCH_TEXT_FIXTURE [TREE] [QUERY]
TREE defaults to the documentation of the rustc on the PATH, QUERY to "iterator". Build the
fixture for release: cmake -S . -B build-bench-text -G Ninja -DCMAKE_BUILD_TYPE=Release &&
cmake --build build-bench-text --target SearchTextFixture. Run with /usr/bin/python3.
"""

import html.parser
import importlib.util
import os
import pathlib
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.parse

sys.dont_write_bytecode = True  # nothing written into the source tree
HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "tests" / "browser"))
from browsing import start_browser  # noqa: E402

_spec = importlib.util.spec_from_file_location("search_page", HERE / "search-page.py")
search_page = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(search_page)

RUNS = int(os.environ.get("BENCH_RUNS", "3"))
SILENT = {"script", "style", "template", "nav", "header", "footer", "aside", "noscript"}
SILENT_ROLES = {"navigation", "search", "banner", "contentinfo", "complementary"}
HEADINGS = {"h1", "h2", "h3"}
BLOCKS = {"p", "div", "li", "tr", "pre", "section", "article", "dt", "dd", "td", "th", "br"}
VOID = {"br", "img", "meta", "link", "input", "hr", "wbr", "area", "base", "col", "source"}


class PageText(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack, self.title, self.headings, self.body = [], "", [""], [""]
        self.description, self.silent, self.in_title, self.in_heading = None, 0, False, 0

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "meta" and (attrs.get("name") or "").lower() == "description":
            self.description = attrs.get("content") or ""
        if tag in VOID:
            if tag == "br":
                self.body.append("")
            return
        quiet = tag in SILENT or (attrs.get("role") or "") in SILENT_ROLES
        self.stack.append((tag, quiet))
        self.silent += quiet
        self.in_title = self.in_title or tag == "title"
        if tag in HEADINGS:
            self.in_heading += 1
            self.headings.append("")
        elif tag in BLOCKS:
            self.body.append("")

    def handle_endtag(self, tag):
        while self.stack:
            open_tag, quiet = self.stack.pop()
            self.silent -= quiet
            if open_tag == "title":
                self.in_title = False
            if open_tag in HEADINGS:
                self.in_heading -= 1
            if open_tag == tag:
                break

    def handle_data(self, data):
        if self.in_title:
            self.title += data
        elif not self.silent:
            (self.headings if self.in_heading else self.body)[-1] += data

    def record(self):
        def lines(blocks):
            return "".join(" ".join(b.split()) + "\\n" for b in blocks if b.strip())
        body = lines(self.body)
        description = self.description
        if description is None:
            description = " ".join(" ".join(self.body).split())[:200]
        return " ".join(self.title.split()) or "No title", lines(self.headings), body, \
            " ".join(description.split())


def records_of(tree, out):
    """Writes the records of the pages below tree; returns pages, text bytes, raw read time."""
    pages, text_bytes, read_seconds = 0, 0, 0.0
    with open(out, "w", encoding="utf-8") as records:
        for directory, dirs, files in os.walk(tree):
            dirs.sort()
            for name in sorted(files):
                if not name.lower().endswith((".htm", ".html")) or name.startswith("_"):
                    continue
                path = os.path.join(directory, name)
                start = time.perf_counter()
                with open(path, "rb") as page:
                    raw = page.read()
                read_seconds += time.perf_counter() - start
                parser = PageText()
                parser.feed(raw.decode("utf-8", "replace"))
                title, headings, body, description = parser.record()
                text_bytes += len((headings + body).replace("\\n", "\n").encode("utf-8"))
                fields = [os.path.relpath(path, tree), title, "", "", headings, body, description]
                records.write("\t".join(f.replace("\t", " ") for f in fields) + "\n")
                pages += 1
    return pages, text_bytes, read_seconds


def write_data(fixture, top, records):
    """Seconds and peak memory (KiB) of writing the search page from records."""
    # By time(1): a child's own peak, never that of the Python process it was forked from.
    start = time.perf_counter()
    run = subprocess.run(["/usr/bin/time", "-f", "%M", fixture, str(top), records],
                         capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit("the fixture failed: %d %s" % (run.returncode, run.stderr))
    return time.perf_counter() - start, int(run.stderr.split()[-1])


def changed_one_page(records, out):
    """Records with one word more in the body of the middle page."""
    with open(records, encoding="utf-8") as lines:
        all_lines = lines.readlines()
    fields = all_lines[len(all_lines) // 2].rstrip("\n").split("\t")
    fields[5] += "sarnabybenchword\\n"
    all_lines[len(all_lines) // 2] = "\t".join(fields) + "\n"
    with open(out, "w", encoding="utf-8") as changed:
        changed.writelines(all_lines)


def cold_query(top, work, query):
    browser = start_browser(work)
    try:
        search_page.watch_first_results(browser)
        firsts, before = [], []
        for _ in range(RUNS):
            browser.get("about:blank")
            browser.get((top / "_search.htm").as_uri() + "#q=" + urllib.parse.quote(query))
            firsts.append(search_page.first_results_time(browser))
            before.append(search_page.read_before_results(browser))
        search_page.wait_until_loaded(browser)
        scripts = browser.execute_script(
            "return Array.from(document.querySelectorAll('script[src]'), s => s.src)")
        text_names = set(browser.execute_script(
            "var b = document.body.dataset; return (b.words + ' ' + b.records).split(' ')"))
        text_read = sum(search_page.file_size(s) for s in scripts
                        if s.rsplit("/", 1)[-1] in text_names)
        return (statistics.median(firsts), max(before),
                sum(search_page.file_size(s) for s in scripts), text_read,
                search_page.later_answers_p95(browser))
    finally:
        browser.quit()


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    fixture = os.path.abspath(sys.argv[1])
    tree = sys.argv[2] if len(sys.argv) > 2 else search_page.docs_dir()
    query = sys.argv[3] if len(sys.argv) > 3 else "iterator"
    with tempfile.TemporaryDirectory() as work:
        top = pathlib.Path(work, "top")
        top.mkdir()
        records = os.path.join(work, "records.tsv")
        if os.environ.get("BENCH_RECORDS"):  # records of an earlier measure, kept
            records = os.environ["BENCH_RECORDS"]
            pages, text_bytes, read_seconds = map(float, os.environ["BENCH_RECORDS_FIGURES"].split())
        else:
            pages, text_bytes, read_seconds = records_of(tree, records)
        write_seconds, peak = write_data(fixture, top, records)
        data = sum(f.stat().st_size for f in top.iterdir() if f.name.endswith(".js"))
        first, read_first, read, text_read, later = cold_query(top, work, query)
        rerun_seconds, rerun_peak = write_data(fixture, top, records)
        before = {f.name for f in top.iterdir()}
        changed = os.path.join(work, "changed.tsv")
        changed_one_page(records, changed)
        write_data(fixture, top, changed)
        written = sum(f.stat().st_size for f in top.iterdir()
                      if f.name not in before or f.name == "_search.htm")
        print("pages: %d, text: %d bytes, search data: %d bytes" % (pages, text_bytes, data))
        print("data against the text:  %6.1f%%  (aims <= 15%% Python, 20%% Rust)" % (
            100.0 * data / max(text_bytes, 1)))
        print("cold query %r: %d KB read before its first results, %d KB until whole, %d KB"
              " of them text data" % (query, read_first / 1000, read / 1000, text_read / 1000))
        print("first results:          %6.0f ms (aim <= 200)" % first)
        print("later answers, p95:     %6.1f ms (aim <= 20)" % later)
        print("data written from the records: %.2f s, peak %d KiB; raw read of the pages %.2f s"
              % (write_seconds, peak, read_seconds))
        print("again, unchanged:       %.2f s, peak %d KiB" % (rerun_seconds, rerun_peak))
        print("a change to one page:   %6d KB written (aim <= 256)" % (written / 1000))
    return 0


if __name__ == "__main__":
    sys.exit(main())
