"""How far a long call has got, for whoever asked: a text bar on standard
error, or a callable of the rows done."""

from __future__ import annotations

import sys
from typing import Any, Callable


class _TextBar:
    """Rows done, rewritten in place on one line of standard error."""

    def __init__(self) -> None:
        self._shown = False

    def __call__(self, rows: int) -> None:
        sys.stderr.write(f"\rrows done {rows:,}")
        sys.stderr.flush()
        self._shown = True

    def close(self) -> None:
        if self._shown:
            sys.stderr.write("\n")
            sys.stderr.flush()


def _progress_of(progress: Any) -> Callable[[int], None] | None:
    if progress is None or progress is False:
        return None
    if progress is True:
        return _TextBar()
    if callable(progress):
        return progress
    raise TypeError("progress must be True, False or a callable taking the rows done, "
                    f"not {type(progress).__name__}")


def _close(progress: Any) -> None:
    if isinstance(progress, _TextBar):
        progress.close()
