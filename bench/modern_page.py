#!/usr/bin/env python3
"""Times a modern index page in headless Chromium: the load of the page (navigation start to
the load event, script run included) and a sort by each column, both ways.

Usage: modern_page.py INDEXED_DIR [RUNS]
The directory's _dir.htm is loaded from file:// with a Chromium profile of its own; the median
of RUNS (default 5) is printed for each.
"""

import os
import statistics
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "browser"))

from browsing import start_browser  # noqa: E402

# The time of one click on a column heading until the rows are in their new order and laid out.
SORT_SCRIPT = """
const head = document.querySelectorAll('main thead th')[arguments[0]];
const start = performance.now();
head.querySelector('button').click();
document.body.offsetHeight;
return performance.now() - start;
"""


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    page = "file://" + os.path.join(os.path.abspath(sys.argv[1]), "_dir.htm")
    runs = int(sys.argv[2]) if len(sys.argv) == 3 else 5
    with tempfile.TemporaryDirectory() as work:
        browser = start_browser("chromium", work)
        try:
            loads = []
            sorts = {}
            for _ in range(runs):
                browser.get(page)
                loads.append(browser.execute_script(
                    "const t = performance.getEntriesByType('navigation')[0];"
                    " return t.loadEventEnd - t.startTime"))
                rows = browser.execute_script("return document.querySelector('main tbody')"
                                              ".rows.length")
                heads = browser.execute_script(
                    "return Array.from(document.querySelectorAll('main thead th'),"
                    " h => h.textContent)")
                for column, name in enumerate(heads):
                    for direction in ("up", "down"):
                        sorts.setdefault((name, direction), []).append(
                            browser.execute_script(SORT_SCRIPT, column))
        finally:
            browser.quit()
    print("  %-34s %8.0f ms  (target: at most 1000 ms)" % (
        "modern page load, %d rows" % rows, statistics.median(loads)))
    for (name, direction), times in sorts.items():
        print("  %-34s %8.0f ms  (target: at most 150 ms)" % (
            "sort by %s, %s" % (name, direction), statistics.median(times)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
