"""What the browser tests share: a tree to index, the program run with a home of its own, a
web server on 127.0.0.1, and a headless browser, Chromium or Firefox, with a profile of its own,
driven by puppeteer-core (the npm package of tests/clients) through bridge.mjs. Each test takes
the browser's name first and runs all its cases in that one browser."""

import json
import os
import shutil
import socket
import subprocess
import sys
import time
import urllib.error
import urllib.parse
import urllib.request

SKIP = 77
HERE = os.path.dirname(os.path.abspath(__file__))
CLIENTS = os.path.join(os.path.dirname(HERE), "clients")
BRIDGE = os.path.join(HERE, "bridge.mjs")
NODE = shutil.which("node")
# A test's browser name: puppeteer's kind of browser and the Debian program.
BROWSERS = {"chromium": ("chrome", "chromium"), "firefox": ("firefox", "firefox-esr")}


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def write_pages(root, pages):
    """Writes each page of pages (a path below root, as text or bytes, and its body)."""
    for relative, body in pages.items():
        path = os.path.join(os.fsencode(root), os.fsencode(relative))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as page:
            page.write(b"<html>\n" + (body.encode("utf-8") if isinstance(body, str) else body)
                       + b"\n</html>\n")


def own_home(work):
    """An environment whose home, settings and cache folders lie in work, not the user's."""
    home = os.path.join(work, "home")
    os.makedirs(home, exist_ok=True)
    return dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                XDG_CACHE_HOME=os.path.join(home, ".cache"))


def program_env(work):
    """own_home with a settings store, a drive table and a page cache of the test's own."""
    registry = os.path.join(work, "registry")
    os.makedirs(registry, exist_ok=True)
    return dict(own_home(work), SARNABY_REGISTRY_DIR=registry, SARNABY_DRIVES="C=" + work,
                SARNABY_CACHE_DIR=os.path.join(work, "page-cache"))


def index_tree(exe, root, work, options):
    """Runs the program on root with the given options, in the environment of program_env."""
    run = subprocess.run([exe, "--console"] + options + [root], env=program_env(work),
                         capture_output=True, text=True, timeout=120)
    if run.returncode != 0:
        fail("indexing exited with %d: %s %s" % (run.returncode, run.stdout, run.stderr))


def index_pages(root):
    pages = []
    for directory, _, files in os.walk(root):
        if "_dir.htm" in files:
            pages.append(os.path.relpath(os.path.join(directory, "_dir.htm"), root))
    return sorted(pages)


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def start_server(directory):
    port = free_port()
    server = subprocess.Popen(
        [sys.executable, "-m", "http.server", str(port), "--bind", "127.0.0.1",
         "--directory", directory],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    base = "http://127.0.0.1:%d/" % port
    for _ in range(100):
        try:
            urllib.request.urlopen(base, timeout=1).close()
            return server, base
        except (urllib.error.URLError, ConnectionError):
            time.sleep(0.1)
    server.kill()
    fail("the web server did not start")


class Browser:
    """A headless browser driven by bridge.mjs through puppeteer-core, with the few commands
    the tests use. Scripts are function bodies that read their values from `arguments`."""

    def __init__(self, name, work, languages=None, dark=False):
        kind, executable = BROWSERS[name]
        profile = os.path.join(work, "profile-" + name + ("-dark" if dark else ""))
        os.makedirs(profile, exist_ok=True)
        settings = {"clients": CLIENTS, "browser": kind, "executable": shutil.which(executable),
                    "profile": profile, "languages": languages, "dark": dark}
        tmp = os.path.join(work, "tmp")
        os.makedirs(tmp, exist_ok=True)
        self.name = name
        self.process = subprocess.Popen(
            [NODE, BRIDGE, json.dumps(settings)], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
            env=dict(own_home(work), TMPDIR=tmp), text=True, encoding="utf-8")
        self.version = self._answer()

    def _answer(self):
        line = self.process.stdout.readline()
        if not line:
            fail("%s: the browser's bridge ended" % self.name)
        reply = json.loads(line)
        if "error" in reply:
            fail("%s: %s" % (self.name, reply["error"]))
        return reply["value"]

    def _call(self, op, **values):
        self.process.stdin.write(json.dumps(dict(values, op=op)) + "\n")
        self.process.stdin.flush()
        return self._answer()

    def get(self, url):
        self._call("goto", url=url)

    def execute_script(self, body, *args):
        return self._call("run", body=body, args=list(args))

    def execute_async_script(self, body, *args):
        """body answers by calling its last argument."""
        return self._call("run", body=body, args=list(args), done=True)

    @property
    def current_url(self):
        return self._call("url")

    @property
    def title(self):
        return self._call("title")

    def back(self):
        self._call("back")

    def set_window_size(self, width, height):
        self._call("viewport", width=width, height=height)

    def type(self, text, selector=None):
        """Types text into the element of selector (focused first), else the focused one."""
        self._call("type", text=text, selector=selector)

    def press(self, key, times=1):
        """Presses a key ("Enter", "ArrowDown", "Backspace") in the focused element."""
        self._call("press", key=key, times=times)

    def click(self, selector):
        self._call("click", selector=selector)

    def is_displayed(self, selector):
        return self._call("visible", selector=selector)

    def add_init_script(self, source):
        """Runs source in every page opened from now on; returns what remove_init_script takes."""
        return self._call("addInit", source=source)

    def remove_init_script(self, identifier):
        self._call("removeInit", identifier=identifier)

    def quit(self):
        self.process.stdin.close()
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.process.stdout.close()

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.quit()


def start_browser(name, work, languages=None, dark=False):
    """The headless browser name (a key of BROWSERS) with a profile of its own in work;
    languages, when given, is the reader's list ("es,en"); dark, a reader who asked for dark
    pages."""
    return Browser(name, work, languages, dark)


def served_file(root, base, url):
    """The file of the tree (a bytes path) that an address of the server names, or None."""
    if not url.startswith(base):
        return None
    relative = urllib.parse.unquote_to_bytes(url[len(base):].split("#")[0])
    return os.path.join(os.fsencode(root), relative)


def check_links(browser, root, base, page):
    """Checks that every link of the page open in browser reaches a file of the tree that the
    server gives; returns the index pages that it links, relative to root."""
    links = browser.execute_script("return Array.from(document.links, a => a.href)")
    if not links:
        fail(page + " has no links")
    linked_indexes = []
    for url in links:
        path = served_file(root, base, url)
        if path is None or not os.path.isfile(path):
            fail("%s: link %s leads to no file of the tree" % (page, url))
        try:
            with urllib.request.urlopen(url, timeout=10) as answer:
                if answer.status != 200:
                    fail("%s: link %s answers %d" % (page, url, answer.status))
        except urllib.error.HTTPError as error:
            fail("%s: link %s answers %d" % (page, url, error.code))
        if url.endswith("/_dir.htm"):
            linked_indexes.append(os.fsdecode(os.path.relpath(path, os.fsencode(root))))
    return links, linked_indexes


def missing_clients(name):
    """What the browser name needs and is not installed."""
    return [what for what, there in (
        (BROWSERS[name][1], shutil.which(BROWSERS[name][1])), ("node", NODE),
        ("puppeteer-core", os.path.isdir(os.path.join(CLIENTS, "node_modules", "puppeteer-core"))))
        if not there]


def skip_unless_installed(missing):
    """Ends with SKIP, saying what is missing, when anything is."""
    if missing:
        print("SKIP: not installed: %s (scripts/install-deps.sh installs them)"
              % ", ".join(missing))
        sys.exit(SKIP)


def checkers():
    """The Nu HTML Checker's jar and axe-core's source; ends with SKIP when Java, the jar or
    axe-core is not installed."""
    vnu_jar = os.path.join(CLIENTS, "node_modules", "vnu-jar", "build", "dist", "vnu.jar")
    axe_js = os.path.join(CLIENTS, "node_modules", "axe-core", "axe.min.js")
    skip_unless_installed([what for what, there in (("java", shutil.which("java")),
                                                    ("vnu.jar", os.path.isfile(vnu_jar)),
                                                    ("axe-core", os.path.isfile(axe_js)))
                           if not there])
    with open(axe_js, encoding="utf-8") as source:
        return vnu_jar, source.read()


def arguments(doc, count):
    """The browser's name and the test's count arguments after it; ends with status 2 (usage,
    printing doc) when they are not given, or with SKIP when the browser, Node.js or
    puppeteer-core is not installed."""
    if len(sys.argv) != count + 2 or sys.argv[1] not in BROWSERS:
        print(doc, file=sys.stderr)
        sys.exit(2)
    skip_unless_installed(missing_clients(sys.argv[1]))
    return sys.argv[1:]


def moved_tree(work, tree):
    """Moves tree to another place in work, as a published tree moves; returns its new path."""
    moved = os.path.join(work, "moved", "published")
    os.makedirs(os.path.dirname(moved))
    os.rename(tree, moved)
    return moved


def move_and_serve(tree, work):
    """Moves the indexed tree elsewhere and serves it; returns the new place, the server and
    its address."""
    moved = moved_tree(work, tree)
    server, base = start_server(moved)
    return moved, server, base


def shows_loading(status, texts):
    """Whether status is one of the count's texts while the data loads (%1: the count)."""
    for text in texts:
        before, _, after = text.partition("%1")
        if text and status.startswith(before) and status.endswith(after):
            return True
    return False


def wait_for_answer(browser, empty_query=False):
    """The search page's count once it answers the query (not while its data loads), in the
    page's language: the page gives the texts of its count line."""
    for _ in range(200):
        status, loading = browser.execute_script(
            "var c = document.getElementById('count'); if (!c) { return ['', []]; }"
            " return [c.textContent, ['data-loading', 'data-so-far-one', 'data-so-far-many']"
            ".map(function (name) { return c.getAttribute(name) || ''; })]")
        if (status or empty_query) and not shows_loading(status, loading):
            return status
        time.sleep(0.02)
    fail("no answer came")


def results(browser):
    """The search page's results: each one's address, decoded, and its text."""
    return browser.execute_script(
        "return Array.from(document.querySelectorAll('#results li a'),"
        " a => [decodeURIComponent(a.href), a.textContent])")


def search_from_box(browser, page_url, query):
    """Opens the index page page_url, types query into its box and presses Enter; returns the
    address that opens and the results shown there."""
    browser.get(page_url)
    box = "form.find input"
    if not browser.is_displayed(box):
        fail("%s: the search box does not show" % page_url)
    browser.type(query, box)
    browser.press("Enter")
    for _ in range(200):
        if "_search.htm" in browser.current_url:
            break
        time.sleep(0.02)
    if "#q=" not in browser.current_url:
        return browser.current_url, []  # no query for the page to answer
    wait_for_answer(browser)
    return browser.current_url, results(browser)


def relative_results(browser, root_url):
    """The addresses of the results shown, relative to root_url where they lie below it."""
    return [href[len(root_url):] if href.startswith(root_url) else href
            for href, _ in results(browser)]


def search(browser, page_url, query):
    """Opens the search page page_url with query in its address; returns its count once it
    answers."""
    # A new hash alone answers after the navigation: no answer is taken before it.
    browser.execute_script("var c = document.getElementById('count'); if (c) c.textContent = ''")
    browser.get(page_url + "#q=" + query.replace(" ", "%20"))
    return wait_for_answer(browser)


def check_first_results(browser, page_url, root_url, cases):
    """Runs a table of cases on the search page page_url: each is a query (as the address
    carries it) and the page found first, or the list of pages found first, relative to
    root_url."""
    for query, expected in cases:
        wanted = [expected] if isinstance(expected, str) else list(expected)
        search(browser, page_url, query)
        found = relative_results(browser, root_url)
        if found[:len(wanted)] != wanted:
            fail("%s: %r finds first %s, not %s" % (browser.name, query,
                                                    found[:len(wanted) + 2], wanted))


# Run in each page opened after it: records when the search page's first results show
# (window.firstResultsAt, by performance.now()) and the scripts loaded by then
# (window.loadedBeforeResults, their addresses). With Allowed (a string of shard letters) the
# data files of other shards are held back, as a slow disk would, until window.releaseShards().
FIRST_RESULTS_WATCH = """(function () {
  var allowed = ALLOWED;
  var held = [];
  window.firstResultsAt = null;
  window.loadedBeforeResults = [];
  function shardOf(script) {
    var files = document.body.getAttribute('data-files').split(' ');
    var name = script.src.slice(script.src.lastIndexOf('/') + 1);
    return document.body.getAttribute('data-shards').charAt(files.indexOf(name));
  }
  var append = Node.prototype.appendChild;
  Node.prototype.appendChild = function (node) {
    if (allowed && node.tagName === 'SCRIPT' && node.src && allowed.indexOf(shardOf(node)) < 0) {
      held.push([this, node]);
      return node;
    }
    return append.call(this, node);
  };
  window.releaseShards = function () {
    allowed = null;
    held.splice(0).forEach(function (h) { append.call(h[0], h[1]); });
  };
  document.addEventListener('load', function (event) {
    if (event.target.tagName === 'SCRIPT' && window.firstResultsAt === null) {
      window.loadedBeforeResults.push(event.target.src);
    }
  }, true);
  new MutationObserver(function (changes, observer) {
    var list = document.getElementById('results');
    if (list && list.firstChild) {
      window.firstResultsAt = performance.now();
      observer.disconnect();
    }
  }).observe(document, {childList: true, subtree: true});
})();
"""


def watch_first_results(browser, allowed_shards=None):
    """Runs FIRST_RESULTS_WATCH in the pages opened from now on; returns what stop_watching
    takes."""
    return browser.add_init_script(FIRST_RESULTS_WATCH.replace("ALLOWED",
                                                               json.dumps(allowed_shards)))


def stop_watching(browser, identifier):
    browser.remove_init_script(identifier)


def first_results_time(browser):
    """The time of the first results of the page open (ms from its start), once they show."""
    for _ in range(500):
        first = browser.execute_script("return window.firstResultsAt")
        if first is not None:
            return first
        time.sleep(0.01)
    fail("no first results came")
