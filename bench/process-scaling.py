#!/usr/bin/python3
"""Times brevant-cli as a user meets it: whole processes, pinned with taskset
to 1, 2, 4 and all cores, over a spread of maturities and schedule densities,
and prints each figure beside the ratio it is judged by.

    bench/process-scaling.py [--build DIR] [--runs N] [--cores 1,2,4,15]
                             [--skip-dense] [--skip-window]

Rows (medians of N runs; every run of every row is interleaved with the others,
so a drift of the machine's speed reaches all rows alike):

  scaling   wall(k) - start over (wall(1) - start) / k, start being the same
            core count's --T 0.01 process; and cpu(k) over cpu(1).
            Target: both at most 1.15.
  machine   k one-core copies of --T 5 at once, each pinned to a core of its
            own, against one copy alone: the machine's own scaling, which no
            program beats.
  batch     a file of n identical T = 30 lines on all cores, over n times the
            one-line file. Target: at most 1.15.
  cold      the default record in a fresh process, over start + the warm
            in-process time (engine_benchmarks). Target: at most 1.3 for the
            valuation part.
  window    "Run from File" in the window (offscreen) over brevant-cli --file
            on the same file. Target: at most 1.5.
  close     from Escape or Close during a long command to the process's end.
            Target: at most 200 ms.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

MATURITIES = ["0.5", "1", "2", "5", "10", "20", "30"]
DENSE = [("ppy 20000", ["--payments-per-year", "20000"]),
         ("ppy 100000", ["--payments-per-year", "100000"])]
LONG_LINE = "30,5,1.4,-0.25\n"
ORDINARY_LINES = ["0.5,5,1.4,-0.25", "1,6,1.4,-0.25", "0.3,5,1.4,-0.25", "2,5,1.5,-0.2",
                  "0.75,4,1.3,-0.3"]


def cpu_list(cores):
    return "0" if cores == 1 else "0-%d" % (cores - 1)


def run_once(command, cores=None, cwd=None, env=None, statuses=(0,)):
    """Wall and cpu seconds of one whole process, and the time it ended."""
    if cores is not None:
        command = ["taskset", "-c", cpu_list(cores)] + command
    start = time.monotonic()
    child = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE, cwd=cwd, env=env)
    error = child.stderr.read()
    _, status, usage = os.wait4(child.pid, 0)
    end = time.monotonic()
    if not os.WIFEXITED(status) or os.WEXITSTATUS(status) not in statuses:
        sys.exit("%s failed (%d): %s" % (" ".join(command), status, error.decode(errors="replace")))
    return end - start, usage.ru_utime + usage.ru_stime, end, error


class Table:
    """Samples by key, interleaved: each call of sweep runs every job once."""

    def __init__(self):
        self.jobs = []
        self.samples = {}

    def add(self, key, job):
        self.jobs.append((key, job))
        self.samples[key] = []

    def sweep(self, runs):
        for _ in range(runs):
            for key, job in self.jobs:
                self.samples[key].append(job())

    def wall(self, key):
        return statistics.median(sample[0] for sample in self.samples[key])

    def cpu(self, key):
        return statistics.median(sample[1] for sample in self.samples[key])


def verdict(ratio, limit):
    return "met" if ratio <= limit else "NOT MET"


def machine_copies(cli, cores):
    """k pinned one-core copies at once: the wall of the slowest."""
    def job():
        start = time.monotonic()
        children = [subprocess.Popen(["taskset", "-c", str(core), cli, "--T", "5"],
                                     stdout=subprocess.DEVNULL) for core in range(cores)]
        cpu = 0.0
        for child in children:
            _, _, usage = os.wait4(child.pid, 0)
            cpu += usage.ru_utime + usage.ru_stime
        return time.monotonic() - start, cpu / cores
    return job


def warm_default_seconds(build):
    binary = os.path.join(build, "bin", "engine_benchmarks")
    if not os.path.exists(binary):
        return None
    output = subprocess.run([binary, "--benchmark_filter=runSingleEngine/defaultRecord/0/",
                             "--benchmark_format=csv", "--benchmark_repetitions=5",
                             "--benchmark_report_aggregates_only=true"],
                            capture_output=True, text=True, check=True).stdout
    for line in output.splitlines():
        if line.startswith('"runSingleEngine/defaultRecord/0/real_time_median"'):
            return float(line.split(",")[2]) / 1000.0
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(os.path.dirname(__file__), "..", "build"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--cores", default="1,2,4,%d" % os.cpu_count())
    parser.add_argument("--skip-dense", action="store_true",
                        help="leave out the 20,000 and 100,000 payments-a-year records")
    parser.add_argument("--skip-window", action="store_true")
    options = parser.parse_args()
    build = os.path.abspath(options.build)
    cli = os.path.join(build, "bin", "brevant-cli")
    window = os.path.join(build, "bin", "pricer_window_bench")
    core_counts = [int(c) for c in options.cores.split(",")]
    all_cores = max(core_counts)
    folder = tempfile.mkdtemp(prefix="brevant-bench-")

    # The start record has no payment date, so its P is no par principal and
    # brevant-cli ends with status 1 after its report.
    cases = [("start", ["--T", "0.01"]), ("default", [])]
    cases += [("T " + t, ["--T", t]) for t in MATURITIES]
    if not options.skip_dense:
        cases += DENSE

    table = Table()
    for name, arguments in cases:
        for cores in core_counts:
            statuses = (0, 1) if name == "start" else (0,)
            table.add((name, cores),
                      lambda a=arguments, c=cores, s=statuses: run_once([cli] + a, cores=c,
                                                                        statuses=s)[:2])
    for cores in core_counts:
        table.add(("machine", cores), machine_copies(cli, cores))
    for lines in (1, 2, 3, 8):
        path = os.path.join(folder, "long%d.txt" % lines)
        with open(path, "w") as out:
            out.write(LONG_LINE * lines)
        table.add(("batch", lines),
                  lambda p=path: run_once([cli, "--file", p], cores=all_cores)[:2])

    window_files = []
    if not options.skip_window and os.path.exists(window):
        for name, count, pick in (("200 ordinary", 200, lambda i: ORDINARY_LINES[i % 5]),
                                  ("30000 short", 30000, lambda i: "0.01,5,1.4,-0.25")):
            work = os.path.join(folder, name.replace(" ", "-"))
            os.makedirs(work)
            with open(os.path.join(work, "data.txt"), "w") as out:
                out.write("".join(pick(i) + "\n" for i in range(count)))
            window_files.append((name, work))
            env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
            table.add(("window", name),
                      lambda w=work, e=env: run_once([window, "run-from-file"], cores=all_cores,
                                                     cwd=w, env=e)[:2])
            table.add(("window cli", name),
                      lambda w=work: run_once([cli, "--file", "data.txt"], cores=all_cores,
                                              cwd=w)[:2])
        long_work = os.path.join(folder, "long-batch")
        os.makedirs(long_work)
        with open(os.path.join(long_work, "data.txt"), "w") as out:
            out.write(LONG_LINE * 50)
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        # Long enough on any core count that the key comes during the command.
        long_commands = {"run-single": ["--T", "30", "--payments-per-year", "520"],
                         "run-from-file": []}
        for command, fields in long_commands.items():
            for key in ("escape", "close"):
                def close_job(c=command, k=key, f=fields):
                    _, cpu, end, error = run_once(
                        [window, c, "--%s-after" % k, "300"] + f, cores=all_cores,
                        cwd=long_work, env=env)
                    sent = float(error.decode().split("sent at ")[1].split()[0])
                    return end - sent, cpu
                table.add(("close", command + " " + key), close_job)

    table.sweep(options.runs)
    warm = warm_default_seconds(build)

    print("scaling: median of %d runs; wall and cpu in ms" % options.runs)
    print("%-11s %5s %9s %9s %13s %11s" % ("record", "cores", "wall", "cpu", "wall ratio",
                                            "cpu ratio"))
    for name, _ in cases:
        for cores in core_counts:
            wall = table.wall((name, cores))
            cpu = table.cpu((name, cores))
            line = "%-11s %5d %9.1f %9.1f" % (name, cores, wall * 1e3, cpu * 1e3)
            if name != "start" and cores != 1:
                start = table.wall(("start", cores))
                start1 = table.wall(("start", 1))
                wall_ratio = (wall - start) * cores / (table.wall((name, 1)) - start1)
                cpu_ratio = cpu / table.cpu((name, 1))
                line += " %6.3f %-7s %5.3f %s" % (wall_ratio, verdict(wall_ratio, 1.15), cpu_ratio,
                                                  verdict(cpu_ratio, 1.15))
            print(line)

    print("\nmachine: k one-core copies of --T 5 at once, over one alone")
    for cores in core_counts:
        wall = table.wall(("machine", cores))
        print("%-11s %5d %9.1f %9.1f %6.3f" % ("copies", cores, wall * 1e3,
                                               table.cpu(("machine", cores)) * 1e3,
                                               wall / table.wall(("machine", 1))))

    print("\nbatch: n lines of T = 30 on %d cores, over n x the one-line file" % all_cores)
    one = table.wall(("batch", 1))
    for lines in (1, 2, 3, 8):
        wall = table.wall(("batch", lines))
        ratio = wall / (lines * one)
        print("%-11s %5d %9.1f %9.1f %6.3f %s" % ("lines", lines, wall * 1e3,
                                                  table.cpu(("batch", lines)) * 1e3, ratio,
                                                  verdict(ratio, 1.15) if lines > 1 else ""))

    start = table.wall(("start", all_cores))
    default = table.wall(("default", all_cores))
    print("\ncold: default record on %d cores" % all_cores)
    if warm is not None:
        ratio = (default - start) / warm
        print("fresh process %.1f ms, start %.1f ms, warm in-process %.2f ms: "
              "(fresh - start) / warm = %.2f %s" % (default * 1e3, start * 1e3, warm * 1e3, ratio,
                                                    verdict(ratio, 1.3)))
    else:
        print("engine_benchmarks not built: no warm figure")

    if window_files:
        print("\nwindow: \"Run from File\" offscreen over brevant-cli --file, %d cores" % all_cores)
        for name, _ in window_files:
            wall = table.wall(("window", name))
            cli_wall = table.wall(("window cli", name))
            ratio = wall / cli_wall
            print("%-14s window %8.1f ms  cli %8.1f ms  ratio %6.2f %s" % (
                name, wall * 1e3, cli_wall * 1e3, ratio, verdict(ratio, 1.5)))
        print("\nclose: from the key or click to the end of the process, %d cores" % all_cores)
        for command in ("run-single", "run-from-file"):
            for key in ("escape", "close"):
                wall = table.wall(("close", command + " " + key))
                print("%-14s %-7s %8.1f ms %s" % (command, key, wall * 1e3,
                                                 verdict(wall, 0.2)))


if __name__ == "__main__":
    main()
