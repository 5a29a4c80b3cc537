#!/usr/bin/env python3
"""Measures `sarnaby --console --watch` on a copy of the Rust documentation, from outside:

- from a page's title change to its index page showing the new title (worst of 10; target
  700 ms);
- a new directory with a page: its index page, and its row in the page above;
- a deleted page: its row goes;
- the CPU time of 20 s of idle watching (target under 50 ms), which rewrites no index page;
- the peak memory while watching (target under 24 MiB);
- SIGTERM ends the watch with status 0.

    bench/watch.py PROGRAM RUST_DOCS
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

TITLE = re.compile(rb"<title>([^<]*)</title>", re.IGNORECASE)


def wait_until(condition, limit=60.0):
    """Polls condition every millisecond; the seconds it took, or None past the limit."""
    start = time.monotonic()
    while time.monotonic() - start < limit:
        if condition():
            return time.monotonic() - start
        time.sleep(0.001)
    return None


def holds(path, text):
    try:
        with open(path, "rb") as page:
            return text in page.read()
    except OSError:
        return False


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def peak_mib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return float("nan")


def index_pages(tree):
    pages = {}
    for top, _dirs, files in os.walk(tree):
        if "_dir.htm" in files:
            path = os.path.join(top, "_dir.htm")
            pages[path] = os.stat(path).st_mtime_ns
    return pages


def pages_with_titles(tree, count):
    """count pages in different directories spread over the tree, each with a title."""
    candidates = []
    for top, dirs, files in os.walk(tree):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(".html"):
                candidates.append(os.path.join(top, name))
                break
    step = max(1, len(candidates) // count)
    chosen = []
    for path in candidates[::step]:
        with open(path, "rb") as page:
            if TITLE.search(page.read()):
                chosen.append(path)
        if len(chosen) == count:
            break
    return chosen


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    program, docs = sys.argv[1], sys.argv[2]
    work = tempfile.mkdtemp(prefix="sarnaby-watch-bench-")
    try:
        tree = os.path.join(work, "rust")
        shutil.copytree(docs, tree, symlinks=True)
        env = dict(os.environ, SARNABY_REGISTRY_DIR=os.path.join(work, "registry"),
                   SARNABY_CACHE_DIR=os.path.join(work, "cache"), SARNABY_DRIVES="C=/")
        os.mkdir(env["SARNABY_REGISTRY_DIR"])
        watcher = subprocess.Popen([program, "--console", "--watch", tree], env=env,
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        for line in watcher.stdout:
            if line.startswith("watching:"):
                print(line.strip())
                break
        os.set_blocking(watcher.stdout.fileno(), False)

        worst = 0.0
        changed = pages_with_titles(tree, 10)
        for number, path in enumerate(changed):
            with open(path, "rb") as page:
                text = page.read()
            title = f"Watched title {number}".encode()
            with open(path, "wb") as page:
                page.write(TITLE.sub(b"<title>" + title + b"</title>", text, count=1))
            took = wait_until(lambda: holds(os.path.join(os.path.dirname(path), "_dir.htm"), title))
            worst = max(worst, took if took is not None else float("inf"))
        print(f"title change to index page, worst of {len(changed)}: {worst * 1000:.0f} ms"
              f" (target 700 ms)")

        os.makedirs(os.path.join(tree, "watch-new"))
        with open(os.path.join(tree, "watch-new", "page.html"), "w") as page:
            page.write("<html><title>Brand new</title></html>\n")
        took = wait_until(lambda: holds(os.path.join(tree, "watch-new", "_dir.htm"), b"Brand new")
                          and holds(os.path.join(tree, "_dir.htm"), b"watch-new"))
        print(f"new directory indexed and listed above: "
              f"{'no' if took is None else f'{took * 1000:.0f} ms'}")

        gone = changed[0]
        os.remove(gone)
        took = wait_until(lambda: not holds(os.path.join(os.path.dirname(gone), "_dir.htm"),
                                            b"Watched title 0"))
        print(f"deleted page's row gone: {'no' if took is None else f'{took * 1000:.0f} ms'}")

        time.sleep(3)  # the last round's writes settle
        before_pages = index_pages(tree)
        before_cpu = cpu_seconds(watcher.pid)
        time.sleep(20)
        idle_ms = (cpu_seconds(watcher.pid) - before_cpu) * 1000
        rewritten = sum(1 for path, mtime in index_pages(tree).items()
                        if before_pages.get(path) != mtime)
        print(f"CPU while idle for 20 s: {idle_ms:.0f} ms (target under 50 ms); "
              f"index pages rewritten: {rewritten}")
        print(f"peak memory while watching: {peak_mib(watcher.pid):.1f} MiB (target under 24)")

        watcher.send_signal(signal.SIGTERM)
        print(f"exit status after SIGTERM: {watcher.wait()}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
