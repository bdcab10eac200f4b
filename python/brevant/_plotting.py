"""Pictures of the package's results with matplotlib, an optional
dependency: without it, a call that draws says what to install."""

from __future__ import annotations

from typing import Any


def _pyplot(what: str):
    try:
        import matplotlib.pyplot as pyplot
    except ImportError as missing:
        raise ImportError(f"{what} draws with matplotlib, which is not installed: install "
                          "Debian's python3-matplotlib (apt-get install python3-matplotlib)"
                          ) from missing
    return pyplot


def plot_term_structure(curve: Any, axes: Any = None):
    """The credit spread and the default probability by maturity, on two
    axes (made side by side when axes is None); returns the axes."""
    import numpy as np

    pyplot = _pyplot("TermStructure.plot()")
    if axes is None:
        _, axes = pyplot.subplots(1, 2, figsize=(10, 4))
    spread_axes, probability_axes = axes
    maturities = np.atleast_2d(curve.T)
    for name, values, on in (("spread_bp", curve.spread_bp, spread_axes),
                             ("default_probability", curve.default_probability,
                              probability_axes)):
        rows = np.atleast_2d(values)
        for k in range(rows.shape[0]):
            on.plot(maturities[min(k, maturities.shape[0] - 1)], rows[k], marker=".")
        on.set_xlabel("T (years)")
    spread_axes.set_ylabel("spread (bp)")
    spread_axes.set_title("Credit spread")
    probability_axes.set_ylabel("Q (probability)")
    probability_axes.set_title("Default probability")
    return axes


def plot_scenario_totals(totals: Any, axes: Any = None):
    """The book's P&L by scenario as bars; returns the axes."""
    pyplot = _pyplot("The scenario totals' plot()")
    if axes is None:
        _, axes = pyplot.subplots(figsize=(8, 4))
    names = [str(name) for name in totals["scenario"]]
    axes.bar(names, list(totals["pnl"]))
    axes.axhline(0.0, color="black", linewidth=0.8)
    axes.set_xlabel("scenario")
    axes.set_ylabel("P&L (currency)")
    axes.set_title("The book's P&L by scenario")
    return axes
