"""What the package's command lines share with brevant-cli's: one-line
messages, values read and refused in its words, and standard output that
fails with a message and status 1 rather than a traceback.

Usage errors leave main as UsageError (status 2), failures to write
standard output as OSError. Texts in messages are quoted as brevant-cli
quotes them.
"""

from __future__ import annotations

import argparse
import errno
import math
import os
import sys
from typing import Callable, NoReturn

from . import _brevant

EXIT_FAILURE = 1
EXIT_USAGE = 2
EXIT_INTERRUPTED = 128 + 2  # as a shell reports a program ended by SIGINT


class UsageError(Exception):
    """A bad command line; the message names the option."""


def quoted(text: str) -> str:
    """Text from the command line as brevant-cli's messages show it."""
    return _brevant.quoted(os.fsencode(text))


class OneLineArgumentParser(argparse.ArgumentParser):
    """argparse whose usage errors are one line (raised as UsageError) and
    whose --help fails like any other write to standard output."""

    def error(self, message: str) -> NoReturn:
        raise UsageError(message.removeprefix("argument "))

    def print_help(self, file=None) -> None:
        stream = sys.stdout if file is None else file
        if stream is None:
            raise OSError(errno.EBADF, os.strerror(errno.EBADF))
        stream.write(self.format_help())
        stream.flush()


def whole_number(lowest: int, highest: int) -> Callable[[str], int]:
    """A reader of a whole number from lowest to highest."""

    def read(text: str) -> int:
        stripped = text.strip()
        if stripped.isascii() and stripped.isdigit() and lowest <= int(stripped) <= highest:
            return int(stripped)
        raise argparse.ArgumentTypeError(
            f"{quoted(text)} is not a whole number from {lowest} to {highest}")

    return read


def seconds(lowest_included: bool) -> Callable[[str], float]:
    """A reader of a finite number of seconds above 0 (from 0 when
    lowest_included), read as brevant-cli reads numbers."""
    bound = "from 0" if lowest_included else "above 0"

    def read(text: str) -> float:
        value = _brevant.parse_number(text)
        if value is None:
            raise argparse.ArgumentTypeError(f"{quoted(text)} is not a number")
        if math.isinf(value) and "inf" not in text.lower():
            raise argparse.ArgumentTypeError(f"{quoted(text)} is out of range")
        if not (value >= 0 if lowest_included else value > 0) or math.isinf(value):
            raise argparse.ArgumentTypeError(
                f"{quoted(text)} is not a finite number of seconds {bound}")
        return value

    return read


def discard_standard_output() -> None:
    """After a failed write: what is still buffered for standard output goes
    nowhere, so that the interpreter's last flush cannot fail again."""
    try:
        descriptor = os.open(os.devnull, os.O_WRONLY)
        os.dup2(descriptor, sys.stdout.fileno())
        os.close(descriptor)
    except (AttributeError, OSError, ValueError):
        pass
