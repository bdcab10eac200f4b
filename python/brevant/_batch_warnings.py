"""A run's DomainWarnings over a file, as brevant-cli tells them: at most 100,
then one that counts the rest."""

from __future__ import annotations

import warnings

from . import _brevant
from ._errors import DomainWarning

_WARNINGS_SHOWN = 100  # as brevant-cli --file shows them


class _BatchWarnings:
    """A batch file's DomainWarnings as brevant-cli --file gives them: the
    holding record's inputs outside the model once, then each line's
    warnings in the engine's words, at most 100 in all, then one that counts
    the rest. A portfolio's rows are told by the same rule, with no record
    of their own (record_values None).

    depth is how many frames lie between the user's code and the function
    that calls the method, so that each warning names the user's line.
    """

    def __init__(self, record_values: tuple[float, ...] | None, depth: int):
        self._given = 0
        if record_values is not None:
            for message in _brevant.batch_findings(record_values):
                self._warn(message, depth + 1)

    def _warn(self, message: str, depth: int) -> None:
        self._given += 1
        if self._given <= _WARNINGS_SHOWN:
            warnings.warn(message, DomainWarning, stacklevel=depth + 2)

    def lines(self, told: list[tuple[int, str]], depth: int) -> None:
        for _, text in told:
            self._warn(text, depth + 1)

    def close(self, depth: int) -> None:
        if self._given > _WARNINGS_SHOWN:
            warnings.warn(f"{self._given - _WARNINGS_SHOWN} more warnings not shown",
                          DomainWarning, stacklevel=depth + 2)



def _warn_rows(told: list[tuple[int, str]], depth: int) -> None:
    # A portfolio's row warnings, as brevant-cli --portfolio tells them.
    row_warnings = _BatchWarnings(None, depth=depth + 1)
    row_warnings.lines(told, depth=depth + 1)
    row_warnings.close(depth=depth + 1)
