#!/usr/bin/python3
"""The Python package against the C++ it wraps, as a user meets both.

1. brevant.risky_zero_price over 10,000 maturities, in a Python process,
   against pricer::valueClaims for the same maturities (claims_benchmarks).
2. A 20,000-line batch file: python3 -m brevant.distributed on a local Dask
   cluster that is already up, against brevant-cli --file; whole processes,
   both reports compared byte for byte.

Each runs on 1, 2, 4 and all cores (taskset), cluster included, and prints
the ratios beside their targets.

Usage: /usr/bin/python3 bench/python_bench.py [BUILD_DIR] [--repetitions N]
       [--cores 1,2,4,all] [--workers N] [--only claims|dask]

Times are the best of the repetitions: the machine may be shared.
"""

import argparse
import json
import os
import pathlib
import random
import signal
import subprocess
import sys
import tempfile
import time

PYTHON = "/usr/bin/python3"
HERE = pathlib.Path(__file__).resolve().parent
MATURITIES = 10000
BATCH_LINES = 20000
# Cheap bonds (two payments a year, one to four dates) keep the single-core
# runs short; the cost per line is what the cluster must not add to.
BATCH_RECORD = ["--payments-per-year", "2"]


def cpu_list(cores):
    available = sorted(os.sched_getaffinity(0))
    return ",".join(str(cpu) for cpu in available[:cores])


def pinned(cores, command):
    return ["taskset", "-c", cpu_list(cores), *command]


def claims_timing():
    """In this process: the wall time of one call, in ms, cold as the C++ one."""
    import numpy as np
    import brevant

    maturities = np.linspace(0.01, 10, MATURITIES)
    start = time.perf_counter()
    brevant.risky_zero_price(maturities)
    return (time.perf_counter() - start) * 1e3


def serve_cluster(workers, address_file):
    import distributed

    with distributed.LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                                  host="127.0.0.1", dashboard_address=None) as cluster:
        with distributed.Client(cluster) as client:
            client.wait_for_workers(workers)
        pathlib.Path(address_file).write_text(cluster.scheduler_address)
        signal.sigwait({signal.SIGTERM, signal.SIGINT})


def environment(build):
    env = dict(os.environ)
    env["PYTHONPATH"] = str(build / "python")
    return env


def best_run(command, repetitions, env, output):
    times = []
    for _ in range(repetitions):
        with open(output, "wb") as out:
            start = time.perf_counter()
            subprocess.run(command, stdout=out, check=True, env=env)
            times.append(time.perf_counter() - start)
    return min(times)


def show(label, value, target):
    meets = value <= target
    print(f"{label:<58} {value:6.2f}   target <= {target}   {'met' if meets else 'NOT MET'}")


def bench_claims(build, cores, repetitions):
    # The two alternate, so that a neighbour's load falls on both alike; the
    # best of each is compared.
    env = environment(build)
    engine_times, python_times = [], []
    for _ in range(repetitions):
        result = subprocess.run(
            pinned(cores, [str(build / "bin" / "claims_benchmarks"), "--benchmark_format=json",
                           "--benchmark_min_time=0.01"]),
            capture_output=True, check=True, env=env)
        engine_times.append(json.loads(result.stdout)["benchmarks"][0]["real_time"])
        python_times.append(float(subprocess.run(
            pinned(cores, [PYTHON, __file__, "--claims-timing"]),
            capture_output=True, check=True, env=env, text=True).stdout))
    engine, python = min(engine_times), min(python_times)
    print(f"risky_zero_price, {MATURITIES} maturities, {cores} cores: "
          f"Python {python:.1f} ms, C++ valueClaims {engine:.1f} ms (best of {repetitions})")
    show(f"  Python / C++ on {cores} cores", python / engine, 1.1)


def write_batch(path):
    chooser = random.Random(20000)
    with open(path, "w") as file:
        for _ in range(BATCH_LINES):
            file.write(f"{chooser.choice(['0.5', '1', '1.5', '2'])},{chooser.choice(['4', '5', '6'])},"
                       f"{chooser.choice(['1.3', '1.4', '1.8'])},{chooser.choice(['-0.25', '0', '0.25'])}\n")


def bench_dask(build, cores, repetitions, workers, folder):
    env = environment(build)
    batch = folder / "batch.txt"
    if not batch.exists():
        write_batch(batch)
    address_file = folder / f"address-{cores}"
    cluster = subprocess.Popen(
        pinned(cores, [PYTHON, __file__, "--serve-cluster", str(workers), str(address_file)]),
        env=env, stderr=subprocess.DEVNULL)
    try:
        deadline = time.monotonic() + 120
        while not address_file.exists():
            if time.monotonic() > deadline or cluster.poll() is not None:
                raise RuntimeError("the local cluster did not come up")
            time.sleep(0.2)
        address = address_file.read_text()
        cli_out, dask_out = folder / "cli.txt", folder / "dask.txt"
        cli = best_run(pinned(cores, [str(build / "bin" / "brevant-cli"), *BATCH_RECORD,
                                        "--file", str(batch)]), repetitions, env, cli_out)
        dask = best_run(pinned(cores, [PYTHON, "-m", "brevant.distributed", "--scheduler", address,
                                         "--file", str(batch), *BATCH_RECORD]),
                          repetitions, env, dask_out)
        same = cli_out.read_bytes() == dask_out.read_bytes()
        print(f"{BATCH_LINES}-line file, {cores} cores, {workers} workers: brevant-cli {cli:.2f} s, "
              f"brevant.distributed {dask:.2f} s, reports {'identical' if same else 'DIFFER'}")
        show(f"  Dask / brevant-cli on {cores} cores", dask / cli, 1.3)
    finally:
        cluster.send_signal(signal.SIGTERM)
        try:
            cluster.wait(timeout=30)
        except subprocess.TimeoutExpired:
            cluster.kill()
            cluster.wait()


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--claims-timing":
        print(claims_timing())
        return
    if len(sys.argv) > 1 and sys.argv[1] == "--serve-cluster":
        serve_cluster(int(sys.argv[2]), sys.argv[3])
        return
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default=str(HERE.parent / "build"))
    parser.add_argument("--repetitions", type=int, default=3)
    parser.add_argument("--cores", default="1,2,4,all")
    # One worker process per machine, its engine on all the machine's cores,
    # as a cluster of machines runs; more processes on one machine compete
    # for the same cores.
    parser.add_argument("--workers", type=int, default=1)
    parser.add_argument("--only", choices=["claims", "dask"])
    options = parser.parse_args()
    build = pathlib.Path(options.build).resolve()
    subprocess.run(["cmake", "--build", str(build), "--target", "brevant_module", "brevant-cli",
                    "claims_benchmarks", "-j8"], check=True, stdout=subprocess.DEVNULL)
    available = len(os.sched_getaffinity(0))
    cores = sorted({available if c == "all" else min(int(c), available)
                    for c in options.cores.split(",")})
    with tempfile.TemporaryDirectory() as folder:
        for count in cores:
            if options.only != "dask":
                bench_claims(build, count, options.repetitions)
            if options.only != "claims":
                bench_dask(build, count, options.repetitions, options.workers, pathlib.Path(folder))


if __name__ == "__main__":
    main()
