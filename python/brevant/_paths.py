"""Paths as the engine takes them and as messages show them.

A path is str, bytes or os.PathLike, and its bytes need not be UTF-8: str
paths carry such bytes as surrogate escapes, as os.fsdecode gives them.
Messages quote a path as the command lines do: in double quotes, with
escapes for whatever is not printable UTF-8, so an empty path shows as "".
"""

from __future__ import annotations

import os
from typing import Union

from . import _brevant

PathLike = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]


def path_argument(path: PathLike) -> str:
    """The path as the extension module takes it."""
    return os.fsdecode(os.fspath(path))


def quoted_path(path: PathLike) -> str:
    """The path as the command lines' messages show it."""
    return _brevant.quoted(os.fsencode(path))
