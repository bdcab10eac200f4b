"""Batch files read by brevant.report and brevant.value_file, byte for byte
against brevant-cli --file."""

import math
import os
import pathlib
import threading
import warnings

import numpy as np
import pytest

import brevant
from conftest import (MIXED_BATCH_RECORD, VALUES_WRITTEN, record_options, run_program,
                      write_mixed_batch)


def cli_report(brevant_cli, path, fields=None, check=True):
    return run_program(brevant_cli, *record_options(fields or {}), "--file", str(path),
                       check=check, allowed=VALUES_WRITTEN)


def c_fixed(value):
    # "%f" as the C library prints it: Python's agrees on every finite value
    # and spells a NaN without its sign.
    if math.isnan(value):
        return "-nan" if math.copysign(1.0, value) < 0 else "nan"
    return f"{value:f}"


# Files and the report lines published for them, with the window's record.
PUBLISHED = [
    ("0.5,5,1.4,-0.25\n", "-0.250000\t0.500000\t5.000000\t64.008417\t64.051323\n"),
    ("1,6,1.4,-0.25", "-0.250000\t1.000000\t6.000000\t69.349847\t69.524110\n"),
    ("0.3,5,1.4,-0.25\n", "-0.250000\t0.300000\t5.000000\t1.426015\t2.089389\n"),
    ("0.5,5,1.4,-0.25,9\r\n\n", "-0.250000\t0.500000\t5.000000\t64.008417\t64.051323\n" * 2),
    ("", ""),
]


@pytest.mark.parametrize("content, expected", PUBLISHED)
def test_report_gives_the_published_lines(tmp_path, brevant_cli, content, expected):
    path = tmp_path / "data.txt"
    path.write_bytes(content.encode())
    assert brevant.report(path) == expected
    assert cli_report(brevant_cli, path).stdout == expected.encode()


def test_mixed_file_matches_the_command_line_and_its_lines(tmp_path, brevant_cli):
    # Its 0.25 lines have no payment date at two payments a year: no par
    # principal, which fails the run after the whole report.
    path = write_mixed_batch(tmp_path / "mixed.txt", 1500, seed=13)
    record = brevant.Record(**MIXED_BATCH_RECORD)
    completed = cli_report(brevant_cli, path, MIXED_BATCH_RECORD)
    expected = completed.stdout.decode()
    no_par = [line.removeprefix("brevant-cli: ") for line in completed.stderr.decode().splitlines()
              if "is no par principal" in line]
    assert completed.returncode == 1 and no_par
    with pytest.raises(brevant.NoParPrincipal) as failure:
        brevant.report(str(path), record)
    assert failure.value.report == expected
    assert str(failure.value).startswith(no_par[0] + " (")
    assert failure.value.line == int(no_par[0].split(":")[0].removeprefix("line "))
    lines = list(brevant.value_file(os.fsencode(path), record))
    assert [line.line for line in lines] == list(range(1, 1501))
    rendered = "".join("\t".join(c_fixed(v) for v in (line.rho, line.T, line.C, line.P, line.m))
                       + "\n" for line in lines)
    assert rendered == expected
    assert all(line.refusal is None for line in lines)
    # The command line shows at most 100 warnings; its first lines are ours.
    told = [f"line {line.line}: {line.no_par_principal}" for line in lines
            if line.no_par_principal is not None]
    assert told[:len(no_par)] == no_par


def test_value_file_resolves_fields_in_single_precision(tmp_path):
    path = tmp_path / "data.txt"
    path.write_text("0.5,5,1.4,-0.3\n1,6\nx,,1.7\n")
    lines = list(brevant.value_file(path, brevant.Record(C=9)))
    single = [float(np.float32(text)) for text in ("0.5", "1.4", "-0.3", "1.7")]
    assert [(l.T, l.C, l.X, l.rho) for l in lines] == [
        (single[0], 5.0, single[1], single[2]),
        (1.0, 6.0, single[1], single[2]),
        (1.0, 6.0, single[3], single[2]),
    ]
    assert lines[0].P == lines[0].d
    assert lines[1].P == brevant.value(T=1.0, C=6.0, X=single[1], rho=single[2]).P


def test_refused_lines_are_reported_and_the_rest_valued(tmp_path, brevant_cli):
    path = tmp_path / "data.txt"
    path.write_text("0.5,5\n5000,5\n1,5\n9000\n")
    completed = cli_report(brevant_cli, path, check=False)
    assert completed.returncode == 1
    messages = completed.stderr.decode().splitlines()
    with pytest.raises(brevant.ScheduleRefused) as refused:
        brevant.report(path)
    assert refused.value.line == 2
    assert refused.value.report == completed.stdout.decode()
    assert str(refused.value) == messages[0].removeprefix("brevant-cli: ") + " (1 more line refused)"
    lines = list(brevant.value_file(path))
    assert [line.refusal is not None for line in lines] == [False, True, False, True]
    assert f"line 2: {lines[1].refusal}" == messages[0].removeprefix("brevant-cli: ")
    assert math.isnan(lines[1].P) and math.isnan(lines[1].m) and lines[2].P > 0


def test_unreadable_files_raise_os_error_with_path_and_reason(tmp_path, brevant_cli, monkeypatch):
    missing = tmp_path / "missing.txt"
    for call in (brevant.report, brevant.value_file):
        with pytest.raises(FileNotFoundError) as error:
            call(missing)
        assert (error.value.filename, error.value.strerror) == (
            str(missing), "No such file or directory")
    stderr = cli_report(brevant_cli, missing, check=False).stderr.decode()
    assert stderr == f'brevant-cli: cannot read "{missing}": No such file or directory\n'
    with pytest.raises(IsADirectoryError) as error:
        brevant.report(tmp_path)
    assert error.value.filename == str(tmp_path)
    monkeypatch.chdir(tmp_path)
    with pytest.raises(FileNotFoundError) as error:
        list(brevant.value_file(pathlib.Path("data.txt")))
    assert error.value.filename == str(tmp_path / "data.txt")


@pytest.mark.parametrize("name", [b"nope\xff.txt", b""], ids=["not UTF-8", "empty"])
def test_a_path_of_any_bytes_raises_os_error_and_is_quoted_as_the_command_line_quotes_it(
        tmp_path, brevant_cli, monkeypatch, name):
    monkeypatch.chdir(tmp_path)
    completed = run_program(brevant_cli, "--file", name, check=False)
    told = completed.stderr.decode("utf-8").removeprefix("brevant-cli: cannot read ")
    absolute = os.path.join(os.fsencode(tmp_path), name) if name else name
    for call in (brevant.report, lambda path: list(brevant.value_file(path))):
        for path in (name, os.fsdecode(name)):
            with pytest.raises(FileNotFoundError) as error:
                call(path)
            assert os.fsencode(error.value.filename) == absolute
            quoted = brevant._paths.quoted_path(error.value.filename)
            assert f"{quoted}: {error.value.strerror}\n" == told


def test_value_file_answers_each_line_of_a_pipe_before_the_next_comes(tmp_path):
    fifo = tmp_path / "lines"
    os.mkfifo(fifo)
    answered = threading.Event()
    waited = []

    def write():
        with open(fifo, "w") as writer:
            writer.write("0.5,5,1.4,-0.25\n")
            writer.flush()
            waited.append(answered.wait(timeout=60))
            writer.write("1,6\n")

    writer = threading.Thread(target=write)
    writer.start()
    lines = brevant.value_file(fifo, brevant.Record(paymentsPerYear=2))
    first = next(lines)
    answered.set()
    rest = list(lines)
    writer.join()
    assert waited == [True], "the first line was answered only with the second"
    assert (first.line, [line.line for line in rest]) == (1, [2])


def test_value_file_streams_from_a_pipe(tmp_path):
    fifo = tmp_path / "lines"
    os.mkfifo(fifo)
    first_taken = threading.Event()
    seen_before_end = []
    # More than one chunk of lines, each cheap: a single payment date.
    lines_before_wait = 2 * max(64, 16 * (os.cpu_count() or 1))

    def write():
        with open(fifo, "w") as writer:
            writer.write("0.5,5,1.4,-0.25\n" * lines_before_wait)
            writer.flush()
            seen_before_end.append(first_taken.wait(timeout=60))
            writer.write("1,6\n" * 10)

    writer = threading.Thread(target=write)
    writer.start()
    lines = brevant.value_file(fifo, brevant.Record(paymentsPerYear=2))
    first = next(lines)
    first_taken.set()
    rest = list(lines)
    writer.join()
    assert seen_before_end == [True], "the first line waited for the end of the file"
    assert first.P == rest[0].P and len(rest) == lines_before_wait + 9 and rest[-1].T == 1.0


def domain_warnings(call):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        result = call()
    assert all(w.filename == __file__ for w in caught)
    return result, [str(w.message) for w in caught if w.category is brevant.DomainWarning]


@pytest.mark.parametrize("lines", [3, 150], ids=["a few lines", "more than 100 warnings"])
def test_fields_outside_the_model_warn_as_the_command_line_does(tmp_path, brevant_cli, lines):
    # The holding record's sigma once; then each line's X or rho, the
    # command line's hundred at most and a count of the rest.
    path = tmp_path / "data.txt"
    path.write_text("".join("1,5,0.9,-0.25\n" if i % 2 == 0 else "1,5,1.4,2\n"
                            for i in range(lines)))
    fields = {"sigma": -0.2}
    completed = cli_report(brevant_cli, path, fields)
    told = [line.removeprefix("brevant-cli: ") for line in completed.stderr.decode().splitlines()]
    assert completed.returncode == 0 and told
    record = brevant.Record(**fields)
    report, warned = domain_warnings(lambda: brevant.report(path, record))
    assert report == completed.stdout.decode()
    assert warned == told
    lines_valued, warned = domain_warnings(lambda: list(brevant.value_file(path, record)))
    assert len(lines_valued) == lines
    assert warned == told


def test_every_finding_of_a_line_warns_in_the_command_lines_words(tmp_path, brevant_cli):
    # Off the payment grid (52 x 0.51 dates), a field that is no number, and
    # fields outside the model, beside a line with nothing to tell.
    path = tmp_path / "data.txt"
    path.write_text("0.5,5,1.4,-0.25\n0.51,5,1.4,-0.25\n1,5,l.2,-0.25\n1,5,0.9,2\n")
    completed = cli_report(brevant_cli, path)
    told = [line.removeprefix("brevant-cli: ") for line in completed.stderr.decode().splitlines()]
    assert completed.returncode == 0
    assert [text.split(":")[0].split(",")[0] for text in told] == [
        "line 2", "line 3", "line 4", "line 4"]
    report, warned = domain_warnings(lambda: brevant.report(path))
    assert report == completed.stdout.decode()
    assert warned == told
    _, warned = domain_warnings(lambda: list(brevant.value_file(path)))
    assert warned == told


def test_report_and_value_file_take_the_command_lines_steps(tmp_path, brevant_cli):
    path = tmp_path / "data.txt"
    path.write_text("0.5,5,1.4,-0.25\n1,6,1.2,0.1\n")
    expected = run_program(brevant_cli, "--steps", "61", "--file", str(path)).stdout.decode()
    assert brevant.report(path, steps=61) == expected
    assert brevant.report(path, steps=61) != brevant.report(path)
    lines = list(brevant.value_file(path, steps=61))
    rows = [line.split("\t") for line in expected.splitlines()]
    assert [c_fixed(line.P) for line in lines] == [row[3] for row in rows]
    assert [c_fixed(line.m) for line in lines] == [row[4].strip() for row in rows]
    with pytest.raises(ValueError, match="steps must be a whole number from 1 to 4000"):
        brevant.report(path, steps=4001)
