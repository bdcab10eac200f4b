#!/usr/bin/python3
"""Checks that the guide leads where it says and misses nothing the programs
offer.

- links PAGES...: every relative link and #anchor of the Markdown pages (or
  folders of them) leads to a file that is there and, with an anchor, to a
  heading of that page, the anchor formed from the heading's text as the
  repository's web view forms it.
- options --page PAGE PROGRAM...: every option each PROGRAM's --help lists
  stands in a row of PAGE's options table (the table under its "## Options"
  heading), as the first cell's option.
- names --page PAGE --python PYTHON --path DIR MODULE...: every name of each
  MODULE's __all__ (imported by PYTHON with DIR on its path) stands on PAGE
  as `name` or `MODULE.name`.

Each prints what it checked and every miss, and fails when there is one.
"""

from __future__ import annotations

import argparse
import json
import os
import pathlib
import re
import subprocess
import sys
import urllib.parse

FENCE = re.compile(r"^\s*(```+|~~~+)")
HEADING = re.compile(r"^(#{1,6})\s+(.*?)\s*#*\s*$")
CODE_SPAN = re.compile(r"(`+)(.+?)\1")
LINK = re.compile(r"!?\[(?:[^\[\]]|\[[^\]]*\])*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
HELP_OPTION = re.compile(r"^ {1,10}(--[A-Za-z0-9][A-Za-z0-9-]*)")
TABLE_OPTION = re.compile(r"^\|\s*\[`(--[A-Za-z0-9][A-Za-z0-9-]*)")


def prose_lines(text: str):
    """(line number from 1, line) outside fenced code blocks."""
    fence = None
    for number, line in enumerate(text.split("\n"), start=1):
        opening = FENCE.match(line)
        if opening:
            marker = opening.group(1)
            if fence is None:
                fence = marker[0] * len(marker)
            elif marker.startswith(fence):
                fence = None
            continue
        if fence is None:
            yield number, line


def anchor_of(heading: str) -> str:
    # The text as it shows: code spans keep their content, links their text,
    # emphasis marks go; then lower case, punctuation dropped but for - and _,
    # and each space a hyphen.
    text = CODE_SPAN.sub(lambda match: match.group(2), heading)
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", text)
    text = re.sub(r"<[^>]+>", "", text)
    text = text.replace("*", "")
    text = text.lower()
    text = "".join(c for c in text if c.isalnum() or c in " -_")
    return text.replace(" ", "-")


def anchors_of(page: pathlib.Path) -> set[str]:
    anchors: set[str] = set()
    seen: dict[str, int] = {}
    for _, line in prose_lines(page.read_text(encoding="utf-8")):
        heading = HEADING.match(line)
        if not heading:
            continue
        anchor = anchor_of(heading.group(2))
        count = seen.get(anchor, 0)
        seen[anchor] = count + 1
        anchors.add(anchor if count == 0 else f"{anchor}-{count}")
    return anchors


def pages_of(paths: list[str]) -> list[pathlib.Path]:
    pages = []
    for path in map(pathlib.Path, paths):
        pages.extend(sorted(path.glob("*.md")) if path.is_dir() else [path])
    return pages


def check_links(paths: list[str]) -> list[str]:
    problems = []
    count = 0
    anchor_cache: dict[pathlib.Path, set[str]] = {}
    for page in pages_of(paths):
        for number, line in prose_lines(page.read_text(encoding="utf-8")):
            for target in LINK.findall(CODE_SPAN.sub("", line)):
                if re.match(r"^[A-Za-z][A-Za-z0-9+.-]*:", target):
                    continue  # a web address or mail, not a file of this tree
                count += 1
                path_part, _, anchor = target.partition("#")
                destination = (page.parent / urllib.parse.unquote(path_part)).resolve() \
                    if path_part else page.resolve()
                where = f"{page}:{number}: {target}"
                if not destination.exists():
                    problems.append(f"{where}: no such file")
                    continue
                if not anchor:
                    continue
                if destination.suffix != ".md" or destination.is_dir():
                    problems.append(f"{where}: an anchor into what is no page")
                    continue
                anchors = anchor_cache.setdefault(destination, anchors_of(destination))
                if anchor not in anchors:
                    problems.append(f"{where}: no heading of {destination.name} has this anchor")
    print(f"{count} links, {len(problems)} leading nowhere")
    return problems


def check_options(page: pathlib.Path, programs: list[str]) -> list[str]:
    table: set[str] = set()
    in_options = False
    for _, line in prose_lines(page.read_text(encoding="utf-8")):
        heading = HEADING.match(line)
        if heading:
            in_options = heading.group(1) == "##" and heading.group(2).strip() == "Options"
            continue
        row = TABLE_OPTION.match(line)
        if in_options and row:
            table.add(row.group(1))
    problems = []
    count = 0
    for program in programs:
        help_text = subprocess.run([program, "--help"], capture_output=True, text=True,
                                   check=True, env={**os.environ, "LC_ALL": "C"}).stdout
        for line in help_text.split("\n"):
            option = HELP_OPTION.match(line)
            if not option:
                continue
            count += 1
            if option.group(1) not in table:
                problems.append(f"{page}: the options table lacks {option.group(1)}, "
                                f"which {os.path.basename(program)} --help lists")
    print(f"{count} options of --help, {len(problems)} missing from the options table")
    return problems


def check_names(page: pathlib.Path, python: str, path: str, modules: list[str]) -> list[str]:
    text = page.read_text(encoding="utf-8")
    problems = []
    count = 0
    for module in modules:
        names = json.loads(subprocess.run(
            [python, "-c", f"import json, {module}; print(json.dumps(list({module}.__all__)))"],
            capture_output=True, text=True, check=True,
            env={**os.environ, "PYTHONPATH": path, "PYTHONDONTWRITEBYTECODE": "1"}).stdout)
        for name in names:
            count += 1
            if f"`{name}`" not in text and f"`{module}.{name}" not in text:
                problems.append(f"{page}: {module}.{name} is in __all__ but not on the page")
    print(f"{count} names of __all__, {len(problems)} missing from {page.name}")
    return problems


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    commands = parser.add_subparsers(dest="check", required=True)
    links = commands.add_parser("links")
    links.add_argument("pages", nargs="+")
    options = commands.add_parser("options")
    options.add_argument("--page", required=True, type=pathlib.Path)
    options.add_argument("programs", nargs="+")
    names = commands.add_parser("names")
    names.add_argument("--page", required=True, type=pathlib.Path)
    names.add_argument("--python", default="/usr/bin/python3")
    names.add_argument("--path", required=True)
    names.add_argument("modules", nargs="+")
    arguments = parser.parse_args()
    if arguments.check == "links":
        problems = check_links(arguments.pages)
    elif arguments.check == "options":
        problems = check_options(arguments.page, arguments.programs)
    else:
        problems = check_names(arguments.page, arguments.python, arguments.path,
                               arguments.modules)
    # The count first, whether or not the streams are buffered.
    sys.stdout.flush()
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
