"""What the browser tests share: failing, a home of their own, and headless Chromium."""

import os
import shutil
import socket
import subprocess
import sys
import time
import urllib.error
import urllib.request

SKIP = 77
CHROMIUM = shutil.which("chromium")
CHROMEDRIVER = shutil.which("chromedriver") or "/usr/bin/chromedriver"


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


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


def start_browser(work):
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service

    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    arguments = ["--headless=new", "--disable-gpu", "--disable-dev-shm-usage", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--user-data-dir=" + os.path.join(work, "profile")]
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        arguments.append("--no-sandbox")  # Chromium refuses to start as root with its sandbox
    for argument in arguments:
        options.add_argument(argument)
    return webdriver.Chrome(service=Service(CHROMEDRIVER, env=own_home(work)), options=options)


def arguments(doc, count):
    """The test's count arguments; ends with status 2 (usage, printing doc) when they are not
    given, or with SKIP when Chromium is not installed."""
    if len(sys.argv) != count + 1:
        print(doc, file=sys.stderr)
        sys.exit(2)
    if CHROMIUM is None:
        print("SKIP: chromium is not installed")
        sys.exit(SKIP)
    return sys.argv[1:]


def moved_tree(work, tree):
    """Moves tree to another place in work, as a published tree moves; returns its new path."""
    moved = os.path.join(work, "moved", "published")
    os.makedirs(os.path.dirname(moved))
    os.rename(tree, moved)
    return moved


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
