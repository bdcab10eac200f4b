"""Ctrl-C during a long call into the engine: KeyboardInterrupt within half
a second, and an interpreter that goes on valuing with the same bits."""

import subprocess
import sys
import textwrap

import pytest

# Each call runs for many seconds on a loaded machine.
LONG_CALLS = {
    "risky_zero_price over 60,000 claims":
        "brevant.risky_zero_price(np.linspace(1, 30, 60000))",
    "value of 98,800 payment dates": "brevant.value(T=1900)",
    "report of a long file": "brevant.report(path)",
    "value_file of a long file": "list(brevant.value_file(path))",
}

CHILD = textwrap.dedent("""
    import os, signal, sys, threading, time
    import numpy as np
    import brevant

    path = sys.argv[1]
    sent = []

    def interrupt():
        time.sleep(0.3)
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


@pytest.fixture(scope="module")
def long_file(tmp_path_factory):
    path = tmp_path_factory.mktemp("interrupt") / "long.txt"
    path.write_text("30,5,1.4,-0.25\n" * 3000)
    return path


@pytest.mark.parametrize("call", LONG_CALLS.values(), ids=LONG_CALLS.keys())
def test_ctrl_c_stops_the_engine_and_raises_keyboard_interrupt(long_file, call):
    completed = subprocess.run([sys.executable, "-c", CHILD.format(call=call), str(long_file)],
                               capture_output=True, text=True, timeout=300)
    assert completed.returncode == 0, completed.stderr
    told, after = completed.stdout.splitlines()
    assert told != "finished", "the call ended before Ctrl-C"
    assert float(told) < 0.5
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
