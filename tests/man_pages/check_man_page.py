#!/usr/bin/python3
"""Checks one generated man page against the program it documents:

- it has the sections NAME, SYNOPSIS, DESCRIPTION, OPTIONS, EXIT STATUS,
  FILES and EXAMPLES, in the order man pages keep;
- man and groff render it without a warning;
- its OPTIONS section names every option the program's --help prints, and
  no other;
- every example runs with the build's programs first on PATH and prints,
  standard output and standard error as one stream, the lines shown under
  it.

Usage: check_man_page.py PAGE PROGRAM
"""

from __future__ import annotations

import os
import pathlib
import re
import subprocess
import sys
import tempfile

SECTIONS = ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "FILES", "EXAMPLES"]
HELP_OPTION = re.compile(r"^ {1,10}(--[A-Za-z0-9][A-Za-z0-9-]*)")
ENVIRONMENT = {**os.environ, "LC_ALL": "C.UTF-8", "MANWIDTH": "80"}


def sections_of(lines: list[str]) -> dict[str, list[str]]:
    sections: dict[str, list[str]] = {}
    current = None
    for line in lines:
        heading = re.match(r'^\.SH\s+"?([^"]*)"?\s*$', line)
        if heading:
            current = heading.group(1)
            sections[current] = []
        elif current is not None:
            sections[current].append(line)
    return sections


def plain(roff: str) -> str:
    """The text of a roff line as a reader copies it."""
    roff = re.sub(r"\\f(\(..|\[[^]]*\]|.)", "", roff)
    for escape, text in (("\\-", "-"), ("\\(aq", "'"), ("\\e", "\\"), ("\\&", ""),
                         ("\\,", ""), ("\\/", "")):
        roff = roff.replace(escape, text)
    return roff


def warnings_of(command: list[str]) -> list[str]:
    done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                          env=ENVIRONMENT)
    problems = [f"{' '.join(command)}: {line}" for line in done.stderr.splitlines()]
    if done.returncode != 0:
        problems.append(f"{' '.join(command)} exited with {done.returncode}")
    return problems


def tagged_options(section: list[str]) -> set[str]:
    """The option each .TP paragraph's tag names."""
    names = set()
    for at, line in enumerate(section[:-1]):
        if line.startswith(".TP"):
            tag = plain(section[at + 1]).split()
            if tag and tag[0].startswith("--"):
                names.add(tag[0])
    return names


def examples_of(section: list[str]):
    """(command, output shown) of each "$ " line in a .nf block."""
    verbatim = False
    command = None
    shown: list[str] = []
    for line in section + [".fi"]:
        if line.startswith(".nf"):
            verbatim = True
        elif line.startswith(".fi"):
            if command is not None:
                yield command, "".join(shown)
            verbatim, command, shown = False, None, []
        elif verbatim:
            text = plain(line)
            if text.startswith("$ "):
                if command is not None:
                    yield command, "".join(shown)
                command, shown = text[2:], []
            elif command is not None:
                shown.append(text + "\n")


def main() -> int:
    page, program = pathlib.Path(sys.argv[1]), sys.argv[2]
    problems = []
    sections = sections_of(page.read_text(encoding="utf-8").split("\n"))
    present = [name for name in sections if name in SECTIONS]
    if present != SECTIONS:
        problems.append(f"the sections are {list(sections)}, where {SECTIONS} must stand in order")

    problems += warnings_of(["man", "-l", "--warnings", str(page)])
    problems += warnings_of(["groff", "-ww", "-man", "-z", str(page)])

    help_text = subprocess.run([program, "--help"], capture_output=True, text=True,
                               check=True).stdout
    printed = {m.group(1) for m in map(HELP_OPTION.match, help_text.splitlines()) if m}
    named = tagged_options(sections.get("OPTIONS", []))
    for option in sorted(printed - named):
        problems.append(f"OPTIONS lacks {option}, which --help prints")
    for option in sorted(named - printed):
        problems.append(f"OPTIONS names {option}, which --help does not print")

    examples = list(examples_of(sections.get("EXAMPLES", [])))
    if not examples:
        problems.append("EXAMPLES shows no command")
    programs = os.path.dirname(os.path.abspath(program))
    with tempfile.TemporaryDirectory(prefix="man-examples-") as folder:
        for command, shown in examples:
            done = subprocess.run(["bash", "-c", command], stdin=subprocess.DEVNULL,
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT, cwd=folder,
                                  env={**os.environ, "PATH": programs + os.pathsep +
                                       os.environ.get("PATH", "")})
            printed_text = done.stdout.decode("utf-8", errors="surrogateescape")
            if printed_text != shown:
                problems.append(f"the example prints otherwise\n$ {command}\n--- shown\n{shown}"
                                f"--- printed\n{printed_text}")

    for problem in problems:
        print(f"{page}: {problem}", file=sys.stderr)
    print(f"{page.name}: {len(printed)} options, {len(examples)} examples, "
          f"{len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
