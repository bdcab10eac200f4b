"""Ctrl-C during a long call into the engine: KeyboardInterrupt soon after,
and an interpreter that goes on valuing with the same bits.

The bound asserted here is loose, so that a loaded two-core machine does not
fail it; bench/python_interrupt_bench.py measures the real time from SIGINT
to KeyboardInterrupt of every call against its half-second target.
"""

import subprocess
import sys
import textwrap

import pytest

# Each call runs for many seconds on a loaded machine, most for minutes. The
# data is made before the interrupt is armed, so that it lands in the engine.
LONG_CALLS = {
    "risky_zero_price over 60,000 claims":
        ("T = np.linspace(1, 30, 60000)", "brevant.risky_zero_price(T)"),
    "value of 98,800 payment dates": ("", "brevant.value(T=1900)"),
    "report of a long file": ("", "brevant.report(path)"),
    "value_file of a long file": ("", "list(brevant.value_file(path))"),
    "portfolio of 400 rows":
        ("book = pandas.DataFrame({'T': np.full(400, 30.0)})", "brevant.portfolio(book)"),
    "portfolio of 400 rows from a file": ("", "brevant.portfolio(book_path)"),
    "portfolio with risk=True":
        ("book = {'T': np.full(400, 30.0)}", "brevant.portfolio(book, risk=True)"),
    "portfolio with sensitivities=True":
        ("book = {'T': np.full(400, 30.0)}", "brevant.portfolio(book, sensitivities=True)"),
    "portfolio of implied X from bond prices":
        ("book = {'T': np.full(400, 30.0), 'bond_price': np.full(400, 90.0)}",
         "brevant.portfolio(book, implied='X', quote='bond_price')"),
    "scenarios over a book of 400 rows":
        ("book = {'T': np.full(400, 30.0)}",
         "brevant.scenarios(book, {'scenario': ['up'], 'r': ['+0.01']})"),
    "scenarios over a book with risk=True":
        ("book = {'T': np.full(400, 30.0)}",
         "brevant.scenarios(book, {'scenario': ['up'], 'r': ['+0.01']}, risk=True)"),
    "implied over 2,000 targets":
        ("targets = np.full(2000, 300.0)",
         "brevant.implied('X', 'spread_bp', targets, T=30, steps=2000)"),
    "implied from one bond price":
        ("", "brevant.implied('X', 'bond_price', 90, T=30, steps=1000)"),
    "risk of 5,200 payment dates": ("", "brevant.risk(T=100, steps=1000)"),
    "risk at a small beta": ("", "brevant.risk(T=100, beta=1e-12, steps=1000)"),
    "sensitivities of 5,200 payment dates": ("", "brevant.sensitivities(T=100, steps=1000)"),
    "sensitivities at a small beta":
        ("", "brevant.sensitivities(T=100, beta=1e-12, steps=1000)"),
    "calibrate to 40 quotes":
        ("maturities = np.linspace(1, 30, 40); quotes = np.full(40, 200.0)",
         "brevant.calibrate(maturities, quotes, steps=2000)"),
    "calibrate_bonds to 40 bonds":
        ("book = {'T': np.linspace(5, 30, 40), 'clean_price': np.full(40, 90.0)}",
         "brevant.calibrate_bonds(book, steps=2000)"),
    "calibrate_bonds to 4 dated bonds":
        ("book = {'valuationDate': ['2025-01-02'] * 4, "
         "'maturityDate': ['2125-01-02', '2115-01-02', '2105-01-02', '2095-01-02'], "
         "'paymentsPerYear': [12] * 4, 'clean_price': [70.0, 72.0, 75.0, 78.0]}",
         "brevant.calibrate_bonds(book, steps=2000)"),
    "implied from a dated bond's clean price":
        ("", "brevant.implied('X', 'clean_price', 70.0, valuationDate='2025-01-02', "
             "maturityDate='2125-01-02', paymentsPerYear=12, steps=2000)"),
    "risk of a dated bond of 1,200 payment dates":
        ("", "brevant.risk(valuationDate='2025-01-02', maturityDate='2125-01-02', "
             "paymentsPerYear=12, steps=2000)"),
    # Fails in the settling check, before any risk is formed.
    "risk's settling check at steps='auto'":
        ("", "brevant.risk(T=100, steps='auto', tolerance=1e-8)"),
    "sensitivities' settling check at steps='auto'":
        ("", "brevant.sensitivities(T=100, steps='auto', tolerance=1e-8)"),
    "value's settling check at steps='auto'":
        ("", "brevant.value(T=100, steps='auto', tolerance=1e-8)"),
    # Each record's solve watches the stop itself.
    "two-factor claims of 400 records":
        ("X = np.linspace(1.1, 3.0, 400)",
         "brevant.term_structure(1.0, X=X, method='two-factor', tolerance=1e-8)"),
    "two-factor portfolio with risk=True":
        ("book = {'T': np.full(400, 30.0), 'X': np.linspace(1.3, 2.0, 400)}",
         "brevant.portfolio(book, risk=True, method='two-factor')"),
    # Near the threshold each nudged record first climbs the base's grids.
    "two-factor risk near the threshold":
        ("", "brevant.risk(T=30, X=1.01, method='two-factor')"),
    # The client waits for the cluster's chunks; the interrupt ends the wait.
    "distributed.portfolio on a local cluster":
        ("import io, distributed, brevant.distributed; "
         "cluster = distributed.LocalCluster(n_workers=1, threads_per_worker=1, processes=True, "
         "host='127.0.0.1', dashboard_address=None); "
         "client = distributed.Client(cluster, set_as_default=False); "
         "client.wait_for_workers(1)",
         "brevant.distributed.portfolio(book_path, client, io.StringIO(), risk=True)"),
}

# Prints the seconds from SIGINT to KeyboardInterrupt ("finished" when the
# call ended first), then the README's first valuation.
CHILD = textwrap.dedent("""
    import os, signal, sys, threading, time, warnings
    import numpy as np
    import pandas
    import brevant

    warnings.simplefilter("ignore")
    path, book_path = sys.argv[1], sys.argv[2]
    {setup}
    sent = []

    def interrupt():
        time.sleep(0.5)
        sent.append(time.monotonic())
        os.kill(os.getpid(), signal.SIGINT)

    threading.Thread(target=interrupt, daemon=True).start()
    try:
        {call}
        print("finished")
    except KeyboardInterrupt:
        print(time.monotonic() - sent[0])
    print(repr(brevant.value().P))
""")

# Far above the half second a person waits for, for a loaded machine.
LOOSE_BOUND_SECONDS = 3.0


@pytest.fixture(scope="module")
def long_files(tmp_path_factory):
    folder = tmp_path_factory.mktemp("interrupt")
    batch = folder / "long.txt"
    batch.write_text("30,5,1.4,-0.25\n" * 3000)
    book = folder / "book.csv"
    book.write_text("id,T\n" + "".join(f"{k},30\n" for k in range(400)))
    return batch, book


def interrupted_after(call, files):
    setup, statement = call
    completed = subprocess.run(
        [sys.executable, "-c", CHILD.format(setup=setup, call=statement), *map(str, files)],
        capture_output=True, text=True, timeout=600)
    assert completed.returncode == 0, completed.stderr
    told, after = completed.stdout.splitlines()
    return told, after


@pytest.mark.parametrize("call", LONG_CALLS.values(), ids=LONG_CALLS.keys())
def test_ctrl_c_stops_the_engine_and_raises_keyboard_interrupt(long_files, call):
    told, after = interrupted_after(call, long_files)
    assert told != "finished", "the call ended before Ctrl-C"
    assert float(told) < LOOSE_BOUND_SECONDS
    # The README's first valuation, bit for bit.
    assert after == "64.00841856303455"


def test_a_forked_process_values_on_its_main_thread():
    # The parent's calls run on a thread kept for them, which a forked child
    # does not inherit.
    script = textwrap.dedent("""
        import os
        import brevant

        print(repr(brevant.value().P), flush=True)
        child = os.fork()
        if child == 0:
            print(repr(brevant.value().P), flush=True)
            os._exit(0)
        os.waitpid(child, 0)
        print(repr(brevant.value().P))
    """)
    completed = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True,
                               timeout=120)
    assert completed.returncode == 0, completed.stderr
    assert completed.stdout.splitlines() == ["64.00841856303455"] * 3
