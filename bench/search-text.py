#!/usr/bin/env python3
"""Measures the search over the pages' text as users run it: the program (a Release build) on
a copy of a tree, the search page from file:// in headless Chromium.

For each tree it prints, each against its aim where the issue gives one:
  - the search data against the bytes of the pages' text (headings and body, taken by the
    bench's own parser with the navigation left out; aims: 15% Python docs, 20% Rust docs);
  - the bytes of the data files a cold one-word query reads before its first results and
    until its answer is whole, the text data among them (aims: 200 KB Python, 400 KB Rust);
  - the time from opening _search.htm#q=... to the first results (aim: 200 ms) and the 95th
    percentile of later answers, typed one character at a time (aim: 20 ms);
  - a full run with --search-text (--no-cache, no index pages) against a raw read of the
    pages (find | xargs cat; aims: 1.5x Python docs, 2x Rust docs), and the same run without
    the text;
  - a rerun of the unchanged tree with the text against the same rerun without it (aim: 1.2x),
    and the search files the rerun wrote (aim: none);
  - the peak memory of the full run with the text (aim: under 64 MiB);
  - the page cache's size with the text and without it, once a run has filled it;
  - the search data written by a run after a change to one page (aim: at most 256 KB).

Usage: bench/search-text.py SARNABY_EXE [TREE [QUERY]]
Without TREE: the documentation of the rustc on the PATH (query "iterator"), then a tree of
bench/make_corpus.py (BENCH_DIRS / BENCH_PAGES directories and pages, default 2000 / 40000;
query "harbour"). BENCH_RUNS timed runs of each (default 3; the median is shown). The copies,
the page caches, the settings and the browser profile all lie in a temporary folder. Build the
program for release (bench/run.sh does: cmake -S . -B build-bench -G Ninja
-DCMAKE_BUILD_TYPE=Release -DSARNABY_TESTS=OFF && cmake --build build-bench --target sarnaby)
and run with /usr/bin/python3; Chromium is Debian's, driven by puppeteer-core from tests/clients.
"""

import html.parser
import importlib.util
import multiprocessing
import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.parse

sys.dont_write_bytecode = True  # nothing written into the source tree
HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "tests" / "browser"))
from browsing import (first_results_time, program_env, start_browser,  # noqa: E402
                      watch_first_results)

_spec = importlib.util.spec_from_file_location("search_page", HERE / "search-page.py")
search_page = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(search_page)

RUNS = int(os.environ.get("BENCH_RUNS", "3"))
MIB = 1024 * 1024
SILENT = {"script", "style", "template", "nav", "header", "footer", "aside", "noscript", "title"}
SILENT_ROLES = {"navigation", "search", "banner", "contentinfo", "complementary"}
VOID = {"br", "img", "meta", "link", "input", "hr", "wbr", "area", "base", "col", "source"}
CHANGED_WORD = "sarnabybenchword"


class PageText(html.parser.HTMLParser):
    """Counts the bytes of a page's visible text outside its navigation."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack, self.silent, self.text = [], 0, []

    def handle_starttag(self, tag, attrs):
        if tag in VOID:
            return
        quiet = tag in SILENT or (dict(attrs).get("role") or "") in SILENT_ROLES
        self.stack.append(quiet)
        self.silent += quiet

    def handle_endtag(self, tag):
        if self.stack:
            self.silent -= self.stack.pop()

    def handle_data(self, data):
        if not self.silent:
            self.text.append(data)


def text_bytes(path):
    parser = PageText()
    with open(path, "rb") as page:
        parser.feed(page.read().decode("utf-8", "replace"))
    return len(" ".join(" ".join(parser.text).split()).encode("utf-8"))


def pages_of(tree):
    return sorted(os.path.join(directory, name) for directory, _, files in os.walk(tree)
                  for name in files
                  if name.lower().endswith((".htm", ".html")) and not name.startswith("_"))


def raw_read(tree):
    """Seconds of reading every page whole, as bench/run.sh reads them."""
    start = time.perf_counter()
    subprocess.run(["/bin/bash", "-c", "find \"$0\" -type f \\( -iname '*.htm' -o -iname '*.html'"
                    " \\) ! -name '_*' -print0 | xargs -0 cat >/dev/null", tree], check=True)
    return time.perf_counter() - start


def reruns(exe, tree, env, options):
    """Median time of reruns of the unchanged tree with options, after a run that fills the
    page cache; the page cache's size."""
    search_page.timed_run(exe, options + [tree], env)
    time.sleep(0.2)  # pages changed under the page cache's settle time are not stored
    return (statistics.median(search_page.timed_run(exe, options + [tree], env)[0]
                              for _ in range(RUNS)),
            directory_bytes(env["SARNABY_CACHE_DIR"]))


def search_files(tree):
    """The search page and its data files in the tree's top, each with its size and time."""
    return {entry.name: (entry.stat().st_size, entry.stat().st_mtime_ns)
            for entry in os.scandir(tree) if entry.name.startswith("_search")}


def written_since(before, tree):
    return sum(size for name, (size, stamp) in search_files(tree).items()
               if before.get(name, (None, None))[1] != stamp)


def change_one_page(tree):
    pages = pages_of(tree)
    with open(pages[len(pages) // 2], "ab") as page:
        page.write(("<p>%s</p>\n" % CHANGED_WORD).encode())


def directory_bytes(directory):
    return sum(os.path.getsize(os.path.join(d, name)) for d, _, files in os.walk(directory)
               for name in files)


def cold_query(tree, work, query):
    browser = start_browser("chromium", work)
    try:
        watch_first_results(browser)
        firsts, before = [], []
        for _ in range(RUNS):
            browser.get("about:blank")
            browser.get(pathlib.Path(tree, "_search.htm").as_uri() + "#q="
                        + urllib.parse.quote(query))
            firsts.append(first_results_time(browser))
            before.append(search_page.read_before_results(browser))
        search_page.wait_until_loaded(browser)
        scripts = browser.execute_script(
            "return Array.from(document.querySelectorAll('script[src]'), s => s.src)")
        text_names = set(browser.execute_script(
            "var b = document.body.dataset; return (b.words + ' ' + b.records).split(' ')"))
        whole = sum(search_page.file_size(s) for s in scripts)
        text = sum(search_page.file_size(s) for s in scripts
                   if s.rsplit("/", 1)[-1] in text_names)
        return (statistics.median(firsts), max(before), whole, text,
                search_page.later_answers_p95(browser))
    finally:
        browser.quit()


def verdict(value, aim):
    return "met" if value <= aim else "NOT met"


def measure(exe, tree, work, query, name):
    text_env = program_env(os.path.join(work, "with-text"))
    plain_env = program_env(os.path.join(work, "without-text"))
    pages = pages_of(tree)
    with multiprocessing.Pool(4) as pool:
        text = sum(pool.map(text_bytes, pages, chunksize=256))
    raw_read(tree)  # warms the system cache
    raw = statistics.median(raw_read(tree) for _ in range(RUNS))

    full, peak = search_page.full_runs(exe, tree, text_env, ["--search-text"])
    data = sum(size for file, (size, _) in search_files(tree).items() if file.endswith(".js"))
    first, read_first, read_whole, read_text, later = cold_query(tree, work, query)
    before = search_files(tree)
    rerun, text_cache = reruns(exe, tree, text_env, ["--search-text"])
    rerun_wrote = written_since(before, tree)
    before = search_files(tree)
    change_one_page(tree)
    search_page.timed_run(exe, ["--search-text", tree], text_env)
    change = written_since(before, tree)

    without = ["--search-page", "--no-search-text"]
    plain_full, plain_peak = search_page.full_runs(exe, tree, plain_env, without)
    plain_rerun, plain_cache = reruns(exe, tree, plain_env, without)

    print("%s: %d pages, %.1f MB of text, %.1f MB of search data" % (
        name, len(pages), text / 1e6, data / 1e6))
    print("  data against the text:      %6.1f%%  (aims: 15%% Python docs, 20%% Rust docs)"
          % (100.0 * data / max(text, 1)))
    print("  cold query %r: %d KB read before its first results (aim: 400 KB Rust docs, %s),"
          " %d KB until whole, %d KB of it text data" % (
              query, read_first / 1000, verdict(read_first, 400_000), read_whole / 1000,
              read_text / 1000))
    print("  first results:              %6.0f ms  (aim: 200 ms, %s)" % (
        first, verdict(first, 200)))
    print("  later answers, p95:         %6.1f ms  (aim: 20 ms, %s)" % (later, verdict(later, 20)))
    print("  full run with the text:     %6.2f s, %.2fx a raw read of the pages (%.2f s;"
          " aim: 2x Rust docs, %s); without the text %.2f s" % (
              full, full / raw, raw, verdict(full / raw, 2), plain_full))
    print("  rerun, unchanged:           %6.3f s with the text, %.3f s without: %.2fx"
          " (aim: 1.2x, %s); %d bytes of search files written" % (
              rerun, plain_rerun, rerun / plain_rerun, verdict(rerun / plain_rerun, 1.2),
              rerun_wrote))
    print("  peak memory, full run:      %6.1f MiB with the text (aim: under 64 MiB, %s),"
          " %.1f MiB without" % (peak / 1024, verdict(peak / 1024, 64), plain_peak / 1024))
    print("  page cache:                 %6.1f MiB with the text, %.1f MiB without" % (
        text_cache / MIB, plain_cache / MIB))
    print("  a change to one page:       %6d KB of search data written (aim: 256 KB, %s)" % (
        change / 1000, verdict(change, 256_000)))
    sys.stdout.flush()


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    exe = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as work:
        tree = os.path.join(work, "tree")
        if len(sys.argv) > 2:
            shutil.copytree(sys.argv[2], tree, symlinks=True)
            measure(exe, tree, work, sys.argv[3] if len(sys.argv) > 3 else "iterator",
                    sys.argv[2])
            return 0
        shutil.copytree(search_page.docs_dir(), tree, symlinks=True)
        measure(exe, tree, os.path.join(work, "rust"), "iterator", "Rust documentation")
        shutil.rmtree(tree)
        dirs, count = os.environ.get("BENCH_DIRS", "2000"), os.environ.get("BENCH_PAGES", "40000")
        subprocess.run([sys.executable, str(HERE / "make_corpus.py"), "--dirs", dirs, "--pages",
                        count, tree], check=True, stdout=subprocess.DEVNULL)
        measure(exe, tree, os.path.join(work, "corpus"), "harbour",
                "make_corpus.py tree (%s directories)" % dirs)
    return 0


if __name__ == "__main__":
    sys.exit(main())
