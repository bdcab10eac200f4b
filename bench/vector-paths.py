#!/usr/bin/python3
"""Times a whole `brevant-cli --T 10` process on one core on each vector path
(BREVANT_VECTOR_PATH=baseline|avx2|avx512) against the literal stored form
(`literal-stored-form --T 10`: libm's pow, exp and sqrt, every date priced
once), and prints each ratio beside its target.

    bench/vector-paths.py [--build DIR] [--runs N] [--core C] [--T V] [--before CLI]

--before names another brevant-cli (an earlier build) to time beside them.

The runs of the four programs are interleaved, so a drift of the machine's
speed reaches all alike; medians and minima of N runs.
Targets: baseline at most 0.6, AVX2 at most 1/3, AVX-512 at most 1/4 of the
literal stored form.
"""

import argparse
import os
import statistics
import subprocess
import time

TARGETS = {"baseline": 0.6, "avx2": 1 / 3, "avx512": 0.25}


def wall(command, env, core):
    start = time.monotonic()
    subprocess.run(["taskset", "-c", str(core)] + command, env=env, check=True,
                   stdout=subprocess.DEVNULL)
    return time.monotonic() - start


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--core", type=int, default=0)
    parser.add_argument("--T", default="10")
    parser.add_argument("--before")
    options = parser.parse_args()
    bin_dir = os.path.join(options.build, "bin")
    literal = [os.path.join(bin_dir, "literal-stored-form"), "--T", options.T]
    cli = [os.path.join(bin_dir, "brevant-cli"), "--T", options.T]
    rows = {"literal stored form": (literal, None)}
    if options.before:
        rows["before"] = ([options.before, "--T", options.T], None)
    for path in TARGETS:
        rows[path] = (cli, path)
    times = {name: [] for name in rows}
    for _ in range(options.runs):
        for name, (command, path) in rows.items():
            env = dict(os.environ)
            env.pop("BREVANT_VECTOR_PATH", None)
            if path is not None:
                env["BREVANT_VECTOR_PATH"] = path
            times[name].append(wall(command, env, options.core))
    reference = statistics.median(times["literal stored form"])
    print("brevant-cli --T %s, one core (taskset -c %d), %d runs" % (options.T, options.core,
                                                                    options.runs))
    print("%-20s %10s %10s %8s  %s" % ("", "median s", "min s", "ratio", "target"))
    for name, values in times.items():
        median = statistics.median(values)
        line = "%-20s %10.3f %10.3f %8.3f" % (name, median, min(values), median / reference)
        if name in TARGETS:
            ratio = median / reference
            line += "  <= %.3f %s" % (TARGETS[name], "met" if ratio <= TARGETS[name] else "NOT MET")
        print(line)


if __name__ == "__main__":
    main()
