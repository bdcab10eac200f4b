"""The package's errors and its warning, each message the command line's."""

from __future__ import annotations


class ScheduleRefused(ValueError):
    """A schedule with more payment dates than the engine prices.

    The message is the command line's. For a batch file, ``line`` is the
    number of the first refused line and ``report`` the whole report, in which
    each refused line shows P and m as nan; both are None for one record.
    """

    def __init__(self, message: str, line: int | None = None, report: str | None = None):
        super().__init__(message)
        self.line = line
        self.report = report


class DomainWarning(Warning):
    """Inputs outside the model's domain; the values are still the model's.

    The message is the command line's: the field, its value and its range.
    """


class NoParPrincipal(ValueError):
    """The four secant passes ended on a P that is no par principal.

    P is not finite, or no principal makes the bond worth par (V - P does not
    vanish, against the coupons' value), or only a negative one does. The
    message is the command line's. For one record, ``valuation`` holds P, d
    and m as the search left them; for a batch file, ``line`` is the number
    of the first such line and ``report`` the whole report, in which every
    line stands as the command line writes it.
    """

    def __init__(self, message: str, valuation: tuple[float, float, float] | None = None,
                 line: int | None = None, report: str | None = None):
        super().__init__(message)
        self.valuation = valuation
        self.line = line
        self.report = report


class SeriesUnsettled(ValueError):
    """At ``steps="auto"``, a default probability that 4,000 steps do not
    bring within the tolerance of the series' limit. The message is the
    command line's."""


# Named as the package hands them on.
for _public in (ScheduleRefused, DomainWarning, NoParPrincipal, SeriesUnsettled):
    _public.__module__ = "brevant"
