#!/usr/bin/python3
"""Runs the examples that the documentation shows with their output, and
compares what the build prints with what the page says, byte for byte.

Two kinds of example are run, wherever they stand in a Markdown page:

- In a ```text or ```console block, a line "$ COMMAND" and the lines after
  it up to the next "$ " line or the block's end: the command (with its
  here-document, when it has one) runs under bash in a folder where "build"
  is the build tree, and its standard output and standard error, as one
  stream, must be those lines.
- In a ```python block, ">>> " lines with their "... " continuations and the
  output after them, as an interactive session shows it, with the brevant
  package imported.

Blocks without such lines (shell scripts to copy, Python to read) are not
run. Pages are named on the command line, or folders whose *.md pages are
all read, so a page added to a folder is checked from then on.

With --update, each page's shown output is replaced by what the build
prints, for a change that moves the printed figures on purpose: read the
diff before committing it.
"""

from __future__ import annotations

import argparse
import dataclasses
import json
import os
import pathlib
import re
import subprocess
import sys
import tempfile

FENCE = re.compile(r"^(\s*)(```+)\s*([A-Za-z0-9_+-]*)\s*$")
HERE_DOCUMENT = re.compile(r"<<-?\s*(['\"]?)([A-Za-z_][A-Za-z0-9_]*)\1")
COMMAND_BLOCKS = {"text", "console"}


@dataclasses.dataclass
class Example:
    page: pathlib.Path
    line: int  # of the command, from 1
    kind: str  # "shell" or "session"
    source: str  # the command, or the doctest text
    expected: str  # the output shown, each line ended by "\n"
    output_lines: tuple[int, int]  # [first, end) of the shown output, from 0
    indent: str  # the block's indentation, which the output lines carry


def blocks_of(lines: list[str]):
    """(language, indentation, index of the first line, index past the last)."""
    at = 0
    while at < len(lines):
        opening = FENCE.match(lines[at])
        if not opening:
            at += 1
            continue
        indent, fence, language = opening.groups()
        end = at + 1
        while end < len(lines):
            closing = FENCE.match(lines[end])
            if closing and closing.group(2) == fence and not closing.group(3):
                break
            end += 1
        yield language, indent, at + 1, end
        at = end + 1


def unindented(line: str, indent: str) -> str:
    return line[len(indent):] if line.startswith(indent) else line.lstrip()


def shell_examples(page, lines, indent, first, end):
    at = first
    while at < end:
        text = unindented(lines[at], indent)
        if not text.startswith("$ "):
            at += 1
            continue
        command_line = at
        command = [text[2:]]
        at += 1
        here = HERE_DOCUMENT.search(text)
        if here:
            terminator = here.group(2)
            while at < end:
                body = unindented(lines[at], indent)
                command.append(body)
                at += 1
                if body == terminator:
                    break
        output_start = at
        while at < end and not unindented(lines[at], indent).startswith("$ "):
            at += 1
        expected = "".join(unindented(line, indent) + "\n" for line in lines[output_start:at])
        yield Example(page, command_line + 1, "shell", "\n".join(command) + "\n", expected,
                      (output_start, at), indent)


def session_examples(page, lines, indent, first, end):
    at = first
    while at < end:
        text = unindented(lines[at], indent)
        if not text.startswith(">>> "):
            at += 1
            continue
        source_line = at
        source = [text]
        at += 1
        while at < end and unindented(lines[at], indent).startswith("... "):
            source.append(unindented(lines[at], indent))
            at += 1
        output_start = at
        while at < end:
            body = unindented(lines[at], indent)
            if body.startswith(">>> ") or not body.strip():
                break
            at += 1
        expected = "".join(unindented(line, indent) + "\n" for line in lines[output_start:at])
        yield Example(page, source_line + 1, "session", "\n".join(source) + "\n", expected,
                      (output_start, at), indent)


def examples_of(page: pathlib.Path) -> list[Example]:
    lines = page.read_text(encoding="utf-8").split("\n")
    found = []
    for language, indent, first, end in blocks_of(lines):
        if language in COMMAND_BLOCKS:
            found.extend(shell_examples(page, lines, indent, first, end))
        elif language == "python":
            found.extend(session_examples(page, lines, indent, first, end))
    return found


def pages_of(paths: list[str]) -> list[pathlib.Path]:
    pages = []
    for path in map(pathlib.Path, paths):
        if path.is_dir():
            pages.extend(sorted(path.rglob("*.md")))
        else:
            pages.append(path)
    return pages


def run_sessions(examples: list[Example], folder: str, python: str) -> list[str]:
    """The output each example prints, as an interactive session shows it:
    one interpreter runs a page's examples in order and in one namespace, as
    a reader typing them into one session would."""
    script = r"""
import contextlib, io, json, sys, traceback
import brevant
namespace = {"brevant": brevant}
outputs = []
for source in json.load(sys.stdin):
    lines = [line[4:] for line in source.splitlines()]
    code = "\n".join(lines) + "\n"
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        try:
            compiled = compile(code, "<example>", "single")
            exec(compiled, namespace)
        except Exception:
            out.write(traceback.format_exc())
    outputs.append(out.getvalue())
print(json.dumps(outputs))
"""
    done = subprocess.run([python, "-c", script], input=json.dumps([e.source for e in examples]),
                          capture_output=True, text=True, cwd=folder,
                          env={**os.environ, "PYTHONPATH": os.path.join(folder, "build", "python"),
                               "PYTHONDONTWRITEBYTECODE": "1"})
    if done.returncode != 0:
        raise RuntimeError(f"the doctest examples could not run: {done.stderr}")
    return json.loads(done.stdout)


def run_shell(example: Example, folder: str) -> str:
    done = subprocess.run(["bash", "-c", example.source], stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, cwd=folder)
    return done.stdout.decode("utf-8", errors="surrogateescape")


def updated(page: pathlib.Path, examples: list[Example], outputs: list[str]) -> str:
    lines = page.read_text(encoding="utf-8").split("\n")
    # From the last example up, so that earlier line numbers stay.
    for example, output in sorted(zip(examples, outputs), key=lambda pair: -pair[0].line):
        first, end = example.output_lines
        shown = [example.indent + line if line else line for line in output.split("\n")]
        if shown and shown[-1] == "":
            shown.pop()
        lines[first:end] = shown
    return "\n".join(lines)


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", required=True, help="the build tree, shown as build/")
    parser.add_argument("--python", default="/usr/bin/python3",
                        help="the interpreter of the Python examples")
    parser.add_argument("--update", action="store_true",
                        help="write what the build prints into the pages")
    parser.add_argument("pages", nargs="+", help="Markdown pages, or folders of them")
    arguments = parser.parse_args()
    failures = 0
    count = 0
    with tempfile.TemporaryDirectory(prefix="examples-") as folder:
        os.symlink(os.path.abspath(arguments.build), os.path.join(folder, "build"))
        for page in pages_of(arguments.pages):
            examples = examples_of(page)
            if not examples:
                continue
            sessions = [e for e in examples if e.kind == "session"]
            session_outputs = iter(run_sessions(sessions, folder, arguments.python)
                                   if sessions else [])
            outputs = [run_shell(e, folder) if e.kind == "shell" else next(session_outputs)
                       for e in examples]
            count += len(examples)
            for example, output in zip(examples, outputs):
                if output != example.expected:
                    failures += 1
                    print(f"{example.page}:{example.line}: the example prints otherwise\n"
                          f"{example.source}--- shown\n{example.expected}--- printed\n{output}",
                          file=sys.stderr)
            if arguments.update:
                page.write_text(updated(page, examples, outputs), encoding="utf-8")
    print(f"{count} examples, {failures} printing otherwise than shown")
    if failures and not arguments.update:
        print("where the change is meant, write what the build prints into the pages with\n"
              f"  {sys.argv[0]} --update --build BUILD PAGES...\nand read the diff",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
