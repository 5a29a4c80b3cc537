#!/usr/bin/env python3
"""Measures the search page on a copy of the Rust documentation, from file:// in Chromium.

Prints, each against its aim:
  - the bytes of search data per page (aim: at most 64);
  - the time from opening _search.htm#q=vec to its first results (aim: 200 ms), and the bytes
    of the data files read before them (aim: at most 400 KB);
  - the 95th percentile of the later answers, for queries of 1 to 12 characters typed one
    character at a time (aim: 20 ms);
  - the time and peak memory of a full run with the search page against one without it
    (aims: at most 10% more time, at most 4 MiB more memory).

Usage: bench/search-page.py SARNABY_EXE [DOCS_DIR]
DOCS_DIR defaults to the documentation of the rustc on the PATH. The copy, the page cache, the
settings and the browser profile all lie in a temporary folder; headless Chromium is Debian's
chromium, driven by puppeteer-core from tests/clients (scripts/install-deps.sh installs both).
"""

import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.parse
import urllib.request

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "tests" / "browser"))
from browsing import (first_results_time, program_env, start_browser,  # noqa: E402
                      watch_first_results)

RUNS = int(os.environ.get("BENCH_RUNS", "3"))
QUERIES = ["vec", "hashmap entry", "iter", "string from", "option map", "ptr", "fmt display",
           "arc", "btreemap", "read to end", "thread spawn", "slice sort", "into_iter", "u8",
           "mutex lock", "path buf", "char", "result ok", "async", "box new"]

ANSWER_TIMES = """
var box = document.getElementById('q'), times = [];
for (var q of arguments[0]) {
  for (var n = 1; n <= Math.min(12, q.length); ++n) {
    var start = performance.now();
    box.value = q.slice(0, n);
    box.dispatchEvent(new Event('input'));
    void document.body.offsetHeight;
    times.push(performance.now() - start);
  }
}
return times;
"""


def docs_dir():
    if len(sys.argv) > 2:
        return sys.argv[2]
    sysroot = subprocess.run(["rustc", "--print", "sysroot"], capture_output=True, text=True,
                             check=True).stdout.strip()
    return os.path.join(sysroot, "share", "doc", "rust", "html")


def timed_run(exe, args, env):
    """Wall time and peak memory (KiB) of one run of the program."""
    start = time.perf_counter()
    process = subprocess.Popen([exe, "--console"] + args, env=env, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    if status != 0:
        sys.exit("sarnaby %s failed: %d" % (" ".join(args), status))
    return time.perf_counter() - start, usage.ru_maxrss


def full_runs(exe, tree, env, options):
    """Median time and peak memory of full runs with options: no index pages, no page cache."""
    times, peaks = [], []
    for _ in range(RUNS):
        subprocess.run([exe, "--console", "--remove", tree], env=env, stdout=subprocess.DEVNULL,
                       check=True)
        seconds, peak = timed_run(exe, ["--no-cache"] + options + [tree], env)
        times.append(seconds)
        peaks.append(peak)
    return statistics.median(times), max(peaks)


def page_count(tree):
    return sum(1 for _, _, files in os.walk(tree) for name in files
               if name.lower().endswith((".htm", ".html")) and not name.startswith("_"))


def file_size(url):
    return os.path.getsize(urllib.request.url2pathname(urllib.parse.urlsplit(url).path))


def read_before_results(browser):
    """The bytes of the scripts loaded before the first results (a file:// address gives the
    Performance API no resource entries: they are counted by their files)."""
    return sum(file_size(name) for name in browser.execute_script(
        "return window.loadedBeforeResults"))


def wait_until_loaded(browser):
    while "loading" in browser.execute_script(
            "return document.getElementById('count').textContent"):
        time.sleep(0.05)


def later_answers_p95(browser):
    answers = sorted(browser.execute_script(ANSWER_TIMES, QUERIES))
    return answers[int(len(answers) * 0.95)]


def measure_browser(tree, work):
    browser = start_browser("chromium", work)
    try:
        watch_first_results(browser)
        firsts, read = [], []
        for _ in range(RUNS):
            browser.get("about:blank")
            browser.get(pathlib.Path(tree, "_search.htm").as_uri() + "#q=vec")
            firsts.append(first_results_time(browser))
            read.append(read_before_results(browser))
        wait_until_loaded(browser)
        return statistics.median(firsts), max(read), later_answers_p95(browser)
    finally:
        browser.quit()


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    exe = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as work:
        tree = os.path.join(work, "docs")
        shutil.copytree(docs_dir(), tree, symlinks=True)
        env = program_env(work)
        plain_time, plain_peak = full_runs(exe, tree, env, ["--no-search-page"])
        search_time, search_peak = full_runs(exe, tree, env, ["--search-page"])
        pages = page_count(tree)
        data = sum(os.path.getsize(os.path.join(tree, name)) for name in os.listdir(tree)
                   if name.startswith("_search") and name.endswith(".js"))
        first, read, later = measure_browser(tree, work)
        print("pages: %d, search data: %d bytes in %d files" % (
            pages, data, sum(1 for n in os.listdir(tree) if n.startswith("_search"))))
        print("bytes per page:        %6.1f   (aim <= 64)" % (data / pages))
        print("first results:         %6.0f ms (aim <= 200)" % first)
        print("data read before them: %6.0f KB (aim <= 400)" % (read / 1000))
        print("later answers, p95:    %6.1f ms (aim <= 20)" % later)
        print("full run:              %6.2f s without, %.2f s with: %+.1f%% (aim <= +10%%)" % (
            plain_time, search_time, 100 * (search_time / plain_time - 1)))
        print("peak memory:           %6d KiB without, %d KiB with: %+d KiB (aim <= +4096)" % (
            plain_peak, search_peak, search_peak - plain_peak))
    return 0


if __name__ == "__main__":
    sys.exit(main())
