"""The results of `reduz --json` as the scripts read them: a file of results
read and checked, the fields a result has and the test of each, the runs of
two sets matched, whether their times differ beyond the noise, and the
Markdown table of machines.

The scripts import it from their own folder, or from share/reduz where it
is installed beside reduz_scripts.py, which it imports."""

import json
import math
import statistics

from reduz_scripts import (LARGEST_COUNT, LONGEST_TIME, SHORTEST_TIME, BadInput, file_text,
                           in_range, is_cache_size, is_count, is_number, is_time, parsed_json,
                           shown)

ALPHA = 0.05
U_TEST_RUNS = 5  # fewer on a side: the ranges are compared instead
CACHE_LEVELS = ("l1d", "l2", "l3")
MISSING = "—"


class NotAResult(BadInput):
    """A value without the shape of a reduz result."""


def is_string(value):
    return isinstance(value, str)


def is_object(value):
    return isinstance(value, dict)


def is_bytes(value):
    return in_range(value, 0, LARGEST_COUNT)


def is_ratio(value):
    """Whether value is a ratio of two times of reduz's clock."""
    return in_range(value, SHORTEST_TIME / LONGEST_TIME, LONGEST_TIME / SHORTEST_TIME)


# The fields of a result that compare reads, beside its times and its work,
# and the test of each, when given, in the order they are checked; plot-sweep
# checks a sweep's caches by them.
RESULT_FIELDS = {
    "workload": (is_object, "an object"),
    "context": (is_object, "an object"),
    "copies": (lambda v: is_count(v) and v >= 1, "a count of 1 or more"),
    "version": (is_string, "a string"),
    "engine": (is_string, "a string"),
    "warmup": (is_count, "a count"),
    "run_floor": (is_ratio, "a ratio of two times"),
    "workload.engine": (is_string, "a string"),
    "workload.level": (is_count, "a count"),
    "workload.term_hash": (is_string, "a string"),
    "context.cpu": (is_string, "a string"),
    "context.kernel_set": (is_string, "a string"),
    "context.path": (is_string, "a string"),
    "context.thp": (is_string, "a string"),
    "context.huge_pages": (lambda v: isinstance(v, bool), "true or false"),
    "context.memory_bytes": (is_bytes, "a number of bytes"),
    "context.caches": (is_object, "an object"),
    **{f"context.caches.{level}": (is_cache_size, "a size in bytes") for level in CACHE_LEVELS},
}


def check_field(result, name):
    """BadInput when the result has the field name (a.b for b in the object
    a) and it fails its test; a field in what is no object is not there."""
    *holders, field = name.split(".")
    holder = result
    for part in holders:
        holder = holder.get(part, {})
        if not is_object(holder):
            return
    test, what = RESULT_FIELDS[name]
    if field in holder and not test(holder[field]):
        raise BadInput(f"{name} is not {what}")


def time_value(value):
    """The time as a float, or None for what is no time of reduz's clock."""
    return float(value) if is_time(value) else None


def checked_result(value):
    """The result with its times as floats; BadInput for what is no reduz
    result, its message naming the field."""
    if not is_object(value):
        raise NotAResult("is no object")
    for field in ("seconds", "work_bytes"):
        if field not in value:
            raise NotAResult(f"has no {field}")
    work = value["work_bytes"]
    if not is_bytes(work):
        raise BadInput(f"work_bytes is {json_text(work)}, not a count of bytes")
    for name in RESULT_FIELDS:
        check_field(value, name)
    times = {"seconds": value["seconds"]}
    if "runs" in value:
        if not (isinstance(value["runs"], list) and value["runs"]):
            raise BadInput("runs is not a list of times")
        times.update((f"runs[{i}]", t) for i, t in enumerate(value["runs"]))
    for field, time in times.items():
        if time_value(time) is None:
            raise BadInput(f"{field} is {json_text(time)}, not a finite positive time of the "
                           f"clock, from {SHORTEST_TIME:g} to {LONGEST_TIME:.3g} seconds")
    result = dict(value)
    result["seconds"] = time_value(value["seconds"])
    if "runs" in value:
        result["runs"] = [time_value(t) for t in value["runs"]]
    return result


def json_text(value):
    """The value as JSON has it, NaN and the infinities as Python writes them,
    cut to its first 40 characters."""
    try:
        text = json.dumps(value)
    except (ValueError, RecursionError):
        return type(value).__name__
    return text if len(text) <= 40 else text[:37] + "..."


def read_results(path):
    """The results in the file: one object, an array, or one object a line."""
    try:
        text = file_text(path)
    except UnicodeDecodeError as error:
        raise BadInput(f"{path} is not JSON: {error}") from error
    try:
        values = [parsed_json(path, text)]
    except json.JSONDecodeError:
        try:
            values = [parsed_json(path, line) for line in text.splitlines() if line.strip()]
        except json.JSONDecodeError as error:
            raise BadInput(f"{path} is not JSON: {error}") from error
    results = []
    for value in values:
        results.extend(value if isinstance(value, list) else [value])
    if not results:
        raise BadInput(f"{path} is not a reduz result: it holds none")
    checked = []
    for number, result in enumerate(results, 1):
        try:
            checked.append(checked_result(result))
        except NotAResult as error:
            raise BadInput(f"{path} is not a reduz result: result {number} {error}") from error
        except BadInput as error:
            raise BadInput(f"{path}: result {number}: {error}") from error
    return checked


def workload(result):
    return result.get("workload", {})


def engine(result):
    return workload(result).get("engine", result.get("engine", "copy"))


def copies(result):
    return result.get("copies", 1)


def term_name(result):
    """T(n), or the term's hash; None for a result that names no workload."""
    if "level" in workload(result):
        return f"T({workload(result)['level']})"
    if "term_hash" in workload(result):
        return f"term {workload(result)['term_hash']}"
    return None


def run_name(key):
    term, run_engine, run_copies = key
    return shown(f"{term} {run_engine} x{run_copies}")


def times(results):
    """Every time of the results: their runs, or their one time each."""
    return [t for r in results for t in r.get("runs", [r["seconds"]])]


def grouped(results):
    """{(term, engine, copies): {(version, workload): [results]}}, in order."""
    groups = {}
    for r in results:
        key = (term_name(r), engine(r), copies(r))
        identity = (r.get("version"), json.dumps(workload(r), sort_keys=True))
        groups.setdefault(key, {}).setdefault(identity, []).append(r)
    return groups


def differences(base_identity, new_identity):
    """What differs between two runs of one term: version, workload fields."""
    (base_version, base_workload), (new_version, new_workload) = base_identity, new_identity
    said = []
    if base_version != new_version:
        said.append(f"version {base_version} against {new_version}")
    base_fields, new_fields = json.loads(base_workload), json.loads(new_workload)
    for field in sorted(set(base_fields) | set(new_fields)):
        if base_fields.get(field) != new_fields.get(field):
            said.append(f"{field} {base_fields.get(field)} against {new_fields.get(field)}")
    return ", ".join(said)


def matched(base_path, base_results, new_path, new_results):
    """The runs of the two sets matched by workload, engine and copies, in the
    order of the base's and then of the new's: a list of (the run's name, the
    base's times, the new's times), and the lines that say what was not
    matched."""
    base_groups, new_groups = grouped(base_results), grouped(new_results)
    pairs, notes = [], []
    for key in list(base_groups) + [k for k in new_groups if k not in base_groups]:
        if key[0] is None:
            notes.append("not matched: a result without a workload")
            continue
        base_runs, new_runs = base_groups.get(key, {}), new_groups.get(key, {})
        pairs.extend((run_name(key), times(base_runs[identity]), times(new_runs[identity]))
                     for identity in base_runs if identity in new_runs)
        base_only = [i for i in base_runs if i not in new_runs]
        new_only = [i for i in new_runs if i not in base_runs]
        for base_identity in base_only:
            for new_identity in new_only:
                notes.append(f"not matched: {run_name(key)}: "
                             f"{differences(base_identity, new_identity)}")
        if not new_only and base_only:
            notes.append(f"not matched: {run_name(key)}: only in {base_path}")
        if not base_only and new_only:
            notes.append(f"not matched: {run_name(key)}: only in {new_path}")
    return pairs, notes


def mann_whitney_p(xs, ys):
    """The two-sided p of the Mann-Whitney U test: the normal approximation,
    with the correction for ties and for continuity."""
    pooled = sorted([(x, 0) for x in xs] + [(y, 1) for y in ys])
    n_x, n_y, n = len(xs), len(ys), len(pooled)
    rank_sum_x = 0.0
    tie_sum = 0
    start = 0
    while start < n:
        end = start
        while end < n and pooled[end][0] == pooled[start][0]:
            end += 1
        mean_rank = (start + 1 + end) / 2
        rank_sum_x += mean_rank * sum(1 for _, side in pooled[start:end] if side == 0)
        tie_sum += (end - start) ** 3 - (end - start)
        start = end
    u = rank_sum_x - n_x * (n_x + 1) / 2
    mean = n_x * n_y / 2
    variance = n_x * n_y / 12 * ((n + 1) - tie_sum / (n * (n - 1)))
    if variance <= 0:
        return 1.0
    z = max(abs(u - mean) - 0.5, 0.0) / math.sqrt(variance)
    return min(1.0, math.erfc(z / math.sqrt(2)))


def noise_verdict(base_times, new_times):
    """(whether the difference is beyond the noise, how that was decided)."""
    if len(base_times) >= U_TEST_RUNS and len(new_times) >= U_TEST_RUNS:
        p = mann_whitney_p(base_times, new_times)
        return p < ALPHA, f"U test p = {p:.3f}"
    apart = max(base_times) < min(new_times) or max(new_times) < min(base_times)
    return apart, "ranges apart" if apart else "ranges overlap"


def difference(base_times, new_times):
    """The base's time and the new's (the medians of their times), new/base,
    whether the difference is beyond the noise, and how that was decided."""
    base_time, new_time = statistics.median(base_times), statistics.median(new_times)
    return (base_time, new_time, new_time / base_time, *noise_verdict(base_times, new_times))


def flat_fields(value, prefix=""):
    """The fields of a JSON object, nested ones as a.b, values as text."""
    fields = {}
    for name, field in value.items():
        if isinstance(field, dict):
            fields.update(flat_fields(field, f"{prefix}{name}."))
        else:
            fields[prefix + name] = field if isinstance(field, str) else json.dumps(field)
    return fields


def context_of(result):
    """The result's context with the kernel set under `kernel_set`: results of
    0.1.x name it `path`."""
    fields = dict(result.get("context", {}))
    if "path" in fields and "kernel_set" not in fields:
        fields["kernel_set"] = fields.pop("path")
    return fields


# The context's fields that say when and under what load a run was made,
# not how: they differ from run to run of one configuration. The warnings
# follow from the run and from the fields that are compared.
NOT_CONFIGURATION = ("warnings", "date", "load_average")


def configuration_values(results):
    """{field: the distinct values that the results give it}: `warmup` and
    the context's fields as `context.FIELD`, but for NOT_CONFIGURATION."""
    values = {}
    for r in results:
        fields = {f"context {name}": value for name, value in flat_fields(context_of(r)).items()
                  if name.split(".")[0] not in NOT_CONFIGURATION}
        if "warmup" in r:
            fields["warmup"] = json.dumps(r["warmup"])
        for name, value in fields.items():
            values.setdefault(name, [])
            if value not in values[name]:
                values[name].append(value)
    return values


def configuration_differences(base_results, new_results):
    """A line for each field of how the runs were made whose values differ
    between the two sets."""
    base_values = configuration_values(base_results)
    new_values = configuration_values(new_results)
    lines = []
    for field in sorted(set(base_values) | set(new_values)):
        base_value = " / ".join(base_values.get(field, ["absent"]))
        new_value = " / ".join(new_values.get(field, ["absent"]))
        if base_value != new_value:
            lines.append(f"{field}: {base_value} against {new_value}")
    return lines


def size_text(size):
    """Bytes in KiB, MiB or GiB, to three figures."""
    for unit, scale in (("GiB", 2**30), ("MiB", 2**20), ("KiB", 2**10)):
        if size >= scale:
            return f"{size / scale:.3g} {unit}"
    return f"{size} B"


def distinct(values):
    """The values that are there, each once, in order."""
    kept = []
    for value in values:
        if value is not None and value not in kept:
            kept.append(value)
    return kept


def distinct_cell(values):
    """The values that are there, each once, joined; — for none."""
    kept = distinct(values)
    return ", ".join(kept) if kept else MISSING


def caches_text(context):
    caches = context.get("caches")
    if not isinstance(caches, dict) or not all(is_number(caches.get(c)) for c in CACHE_LEVELS):
        return None
    return " / ".join(size_text(caches[c]) for c in CACHE_LEVELS)


def huge_pages_text(context):
    if "huge_pages" not in context:
        return None
    text = "yes" if context["huge_pages"] else "no"
    return f"{text} (THP {context['thp']})" if "thp" in context else text


def memory_text(context):
    return size_text(context["memory_bytes"]) if is_number(context.get("memory_bytes")) else None


def builtin_run_cells(results):
    """The seconds and the GB/s of work of runs of T(1000), all with one
    number of copies; — for none."""
    if not results:
        return MISSING, MISSING
    seconds = statistics.median(times(results))
    work = copies(results[0]) * results[0]["work_bytes"]
    return f"{seconds:.2f}", f"{work / seconds / 1e9:.1f}" if seconds > 0 else MISSING


def machines_table(paths):
    """The lines of the Markdown table of machines of the files' runs of
    T(1000) with the copy engine: a row per CPU and kernel set."""
    machines = {}
    for path in paths:
        for r in read_results(path):
            if workload(r).get("level") != 1000 or engine(r) != "copy":
                continue
            fields = context_of(r)
            machines.setdefault((fields.get("cpu"), fields.get("kernel_set")), []).append(r)
    if not machines:
        raise BadInput("no run of T(1000) with the copy engine in " + ", ".join(paths))
    lines = ["| CPU | caches (L1d / L2 / L3) | memory | kernel set | huge pages "
             "| T(1000) s, 1 copy | GB/s, 1 copy | T(1000) s, all copies | GB/s, all copies "
             "| run/floor |",
             "|---|---|---|---|---|---|---|---|---|---|"]
    for (cpu, kernel_set), results in machines.items():
        contexts = [context_of(r) for r in results]
        one_copy = [r for r in results if copies(r) == 1]
        most = max(copies(r) for r in results)
        all_copies = [r for r in results if copies(r) == most > 1]
        one_seconds, one_rate = builtin_run_cells(one_copy)
        all_seconds, all_rate = builtin_run_cells(all_copies)
        if all_copies:
            all_seconds += f" ({most} copies)"
        floors = [r["run_floor"] for r in results if is_number(r.get("run_floor"))]
        cells = [cpu or MISSING, distinct_cell(caches_text(c) for c in contexts),
                 distinct_cell(memory_text(c) for c in contexts), kernel_set or MISSING,
                 distinct_cell(huge_pages_text(c) for c in contexts), one_seconds, one_rate,
                 all_seconds, all_rate,
                 f"{statistics.median(floors):.3f}" if floors else MISSING]
        lines.append("| " + " | ".join(shown(c).replace("|", "\\|") for c in cells) + " |")
    return lines
