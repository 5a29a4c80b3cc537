#!/usr/bin/env python3
"""Generates the benchmark corpus: a reproducible tree of directories and HTML pages.

The same seed always gives the same tree, byte for byte. Pages come in mixed sizes (mostly a
few kilobytes, some up to 128 KiB) and kinds (plain text, forms, JPEG, GIF and other
pictures, pages without a title, CR LF and LF-only line ends, .htm, .html and .HTM names);
some directories hold no pages, and a few non-page files lie between the pages. With
--small, every page is small (1 to 4 KiB of text), as in the tree of a million pages.
"""
import argparse
import pathlib
import random
import sys

WORDS = (
    "harbour boat river oar crew stroke morning tide bank lock bridge mooring club race "
    "season report minutes kettle treasurer member outing training steady rest dawn mist "
    "launch trailer rigger seat slide blade catch finish feather square ergometer coach"
).split()


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("target", type=pathlib.Path, help="directory to fill (created)")
    parser.add_argument("--dirs", type=int, default=2000, help="number of directories")
    parser.add_argument("--pages", type=int, default=40000, help="number of pages")
    parser.add_argument("--seed", type=int, default=20240601, help="random seed")
    parser.add_argument("--small", action="store_true", help="pages of 1 to 4 KiB only")
    return parser.parse_args()


def make_directories(rng, count):
    """Relative paths of count directories below the top ("" is the top itself)."""
    dirs = [""]
    depth = {"": 0}
    while len(dirs) < count:
        parent = rng.choice(dirs)
        if depth[parent] >= 7:
            continue
        stem = rng.choice(["section", "Notes", "archive", "Team", "photos", "misc", "Y"])
        name = f"{stem}-{len(dirs)}"
        path = f"{parent}/{name}" if parent else name
        dirs.append(path)
        depth[path] = depth[parent] + 1
    return dirs


def page_size(rng, small):
    if small:
        return rng.randint(950, 3900)  # with the markup around it, 1 to 4 KiB
    roll = rng.random()
    if roll < 0.70:
        return rng.randint(512, 4096)
    if roll < 0.95:
        return rng.randint(4096, 32768)
    return rng.randint(32768, 131072)


def body_text(rng, size):
    lines = []
    length = 0
    while length < size:
        line = " ".join(rng.choice(WORDS) for _ in range(rng.randint(6, 14)))
        lines.append(line)
        length += len(line) + 2
    return lines


def page_lines(rng, number, small):
    lines = ["<HTML>", "<HEAD>"]
    if rng.random() < 0.9:
        lines.append(f"<TITLE>Page {number}: {rng.choice(WORDS)} {rng.choice(WORDS)}</TITLE>")
    lines += ["</HEAD>", "<BODY>"]
    kind = rng.random()
    if kind < 0.10:
        lines.append('<FORM ACTION="/send"><INPUT NAME="q"></FORM>')
    elif kind < 0.25:
        lines.append(f'<IMG SRC="photo{number}.jpg" ALT="photo">')
    elif kind < 0.40:
        lines.append(f'<IMG SRC="icon{number}.gif" ALT="icon">')
    elif kind < 0.45:
        lines.append(f'<IMG SRC="chart{number}.png" ALT="chart">')
    lines += ["<P>"] + body_text(rng, page_size(rng, small)) + ["</P>", "</BODY>", "</HTML>"]
    return lines


def page_name(rng, number):
    roll = rng.random()
    extension = ".htm" if roll < 0.70 else ".html" if roll < 0.95 else ".HTM"
    return f"{rng.choice(WORDS)}-{number}{extension}"


def main():
    args = parse_args()
    rng = random.Random(args.seed)
    top = args.target
    dirs = make_directories(rng, args.dirs)
    with_pages = [d for d in dirs if d == "" or rng.random() < 0.9]
    for d in dirs:
        (top / d).mkdir(parents=True, exist_ok=True)
    for number in range(1, args.pages + 1):
        where = top / rng.choice(with_pages)
        line_end = "\r\n" if rng.random() < 0.9 else "\n"
        text = line_end.join(page_lines(rng, number, args.small)) + line_end
        (where / page_name(rng, number)).write_bytes(text.encode("ascii"))
        if number % 20 == 0:
            (where / f"picture-{number}.jpg").write_bytes(rng.randbytes(rng.randint(200, 4000)))
    print(f"{len(dirs)} directories, {args.pages} pages in {top}", file=sys.stderr)


if __name__ == "__main__":
    main()
