#!/usr/bin/python3
"""The time from SIGINT to KeyboardInterrupt of every long call of the
Python package, as a user meets it: a fresh interpreter per run, the signal
half a second into the call, on 1, 2 and all cores (taskset).

The calls are those of tests/python/test_interrupt.py, which asserts only a
loose bound; here each is measured against the half-second target.

Usage: /usr/bin/python3 bench/python_interrupt_bench.py [BUILD_DIR]
       [--repetitions N] [--cores 1,2,all] [--only SUBSTRING]

Prints, per call and core count, the median and the largest time in
milliseconds and whether the largest is within the target.
"""

import argparse
import os
import pathlib
import statistics
import subprocess
import sys
import tempfile

PYTHON = "/usr/bin/python3"
HERE = pathlib.Path(__file__).resolve().parent
TARGET_SECONDS = 0.5

sys.path.insert(0, str(HERE.parent / "tests" / "python"))
from test_interrupt import CHILD, LONG_CALLS  # noqa: E402


def cpu_list(cores):
    available = sorted(os.sched_getaffinity(0))
    chosen = available if cores == "all" else available[:int(cores)]
    return ",".join(map(str, chosen))


def interrupted_seconds(build, call, files, cores):
    setup, statement = call
    environment = dict(os.environ, PYTHONPATH=str(build / "python"), PYTHONDONTWRITEBYTECODE="1")
    completed = subprocess.run(
        ["taskset", "-c", cpu_list(cores), PYTHON, "-c",
         CHILD.format(setup=setup, call=statement), *map(str, files)],
        capture_output=True, text=True, env=environment, timeout=900, check=True)
    told = completed.stdout.splitlines()[0]
    return None if told == "finished" else float(told)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default="build", type=pathlib.Path)
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--cores", default="1,2,all")
    parser.add_argument("--only", default="")
    options = parser.parse_args()
    build = options.build.resolve()
    with tempfile.TemporaryDirectory() as folder:
        batch = pathlib.Path(folder) / "long.txt"
        batch.write_text("30,5,1.4,-0.25\n" * 3000)
        book = pathlib.Path(folder) / "book.csv"
        book.write_text("id,T\n" + "".join(f"{k},30\n" for k in range(400)))
        print(f"{'call':48} {'cores':>5} {'median ms':>10} {'max ms':>8}  target "
              f"{TARGET_SECONDS * 1e3:.0f} ms")
        for name, call in LONG_CALLS.items():
            if options.only not in name:
                continue
            for cores in options.cores.split(","):
                times = [interrupted_seconds(build, call, (batch, book), cores)
                         for _ in range(options.repetitions)]
                if None in times:
                    print(f"{name:48} {cores:>5} {'the call ended before the signal':>20}")
                    continue
                worst = max(times)
                print(f"{name:48} {cores:>5} {statistics.median(times) * 1e3:10.1f} "
                      f"{worst * 1e3:8.1f}  {'ok' if worst <= TARGET_SECONDS else 'OVER'}",
                      flush=True)


if __name__ == "__main__":
    main()
