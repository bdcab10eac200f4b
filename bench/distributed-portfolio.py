#!/usr/bin/python3
"""Times a portfolio --risk on a Dask cluster on this machine against
brevant-cli on all cores: the same CSV, byte for byte, and the ratio of the
two wall times (target: at most 1.3).

    bench/distributed-portfolio.py [--build DIR] [--rows N] [--workers K] [--runs N]

The cluster's workers are processes on this machine, each valuing its chunks
with the engine on the cores oneTBB gives it; the command line's figure
includes its process start, the cluster's its client's reading and writing.
"""

import argparse
import io
import os
import statistics
import subprocess
import sys
import tempfile
import time


def book(path, rows):
    shapes = ["0.5,1.4,5", "1,1.2,6", "1,2,5", "0.5,1.3,4"]
    with open(path, "w") as file:
        file.write("id,T,X,C\n")
        for row in range(rows):
            file.write(f"{row + 1},{shapes[row % 4]}\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--rows", type=int, default=2000)
    parser.add_argument("--workers", type=int, default=3)
    parser.add_argument("--runs", type=int, default=3)
    options = parser.parse_args()
    sys.path.insert(0, os.path.join(options.build, "python"))
    import distributed

    import brevant
    import brevant.distributed

    cli = os.path.join(options.build, "bin", "brevant-cli")
    record = ["--payments-per-year", "2"]
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "book.csv")
        book(path, options.rows)
        cluster = distributed.LocalCluster(n_workers=options.workers, threads_per_worker=1,
                                           processes=True, host="127.0.0.1",
                                           dashboard_address=None)
        client = distributed.Client(cluster)
        cli_times, dask_times = [], []
        for _ in range(options.runs):
            start = time.monotonic()
            expected = subprocess.run([cli, *record, "--portfolio", path, "--risk"],
                                      capture_output=True).stdout.decode()
            cli_times.append(time.monotonic() - start)
            out = io.StringIO()
            start = time.monotonic()
            brevant.distributed.portfolio(path, client, out, risk=True,
                                          record=brevant.Record(paymentsPerYear=2.0))
            dask_times.append(time.monotonic() - start)
            assert out.getvalue() == expected, "the cluster's CSV is not the command line's"
        client.close()
        cluster.close()
    cli_time = statistics.median(cli_times)
    dask_time = statistics.median(dask_times)
    print(f"rows {options.rows}, workers {options.workers}")
    print(f"brevant-cli --portfolio --risk  {cli_time:8.3f} s")
    print(f"brevant.distributed.portfolio   {dask_time:8.3f} s")
    print(f"ratio                           {dask_time / cli_time:8.3f}  (target <= 1.3)")


if __name__ == "__main__":
    main()
