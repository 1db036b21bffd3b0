"""The results of `reduz --json` as the scripts read them: a file of results
read and checked, the fields a result has and the test of each, the runs of
two sets matched, whether their times differ beyond the noise, and the
Markdown table of machines.

The scripts import it from their own folder, or from share/reduz where it
is installed beside reduz_scripts.py, which it imports."""

import json
import math
import random
import statistics

from reduz_scripts import (LARGEST_COUNT, LONGEST_TIME, SHORTEST_TIME, BadInput, file_text,
                           in_range, is_cache_size, is_count, is_number, is_time, parsed_json,
                           shown)

ALPHA = 0.05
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
    "run_piece_floor": (is_ratio, "a ratio of two times"),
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


def ran_copies(result):
    """Whether the result is of --copies: its copies ran at once, each on a
    CPU of its own."""
    return "copies" in result


def term_name(result):
    """T(n), or the term's hash; None for a result that names no workload."""
    if "level" in workload(result):
        return f"T({workload(result)['level']})"
    if "term_hash" in workload(result):
        return f"term {workload(result)['term_hash']}"
    return None


def run_name(key, base_copies, new_copies=None):
    term, run_engine, _ = key
    counts = f"x{base_copies}"
    if new_copies is not None and new_copies != base_copies:
        counts += f" against x{new_copies}"
    return shown(f"{term} {run_engine} {counts}")


def times(results):
    """Every time of the results: their runs, or their one time each."""
    return [t for r in results for t in r.get("runs", [r["seconds"]])]


def grouped(results):
    """{(term, engine, whether copies ran): {(version, workload, copies):
    [results]}}, in order."""
    groups = {}
    for r in results:
        key = (term_name(r), engine(r), ran_copies(r))
        identity = (r.get("version"), json.dumps(workload(r), sort_keys=True), copies(r))
        groups.setdefault(key, {}).setdefault(identity, []).append(r)
    return groups


def differences(base_identity, new_identity):
    """What differs between two runs of one term: version, workload fields,
    copies."""
    (base_version, base_workload, base_copies) = base_identity
    (new_version, new_workload, new_copies) = new_identity
    said = []
    if base_version != new_version:
        said.append(f"version {base_version} against {new_version}")
    base_fields, new_fields = json.loads(base_workload), json.loads(new_workload)
    for field in sorted(set(base_fields) | set(new_fields)):
        if base_fields.get(field) != new_fields.get(field):
            said.append(f"{field} {base_fields.get(field)} against {new_fields.get(field)}")
    if base_copies != new_copies:
        said.append(f"copies {base_copies} against {new_copies}")
    return ", ".join(said)


def copies_counterparts(base_only, new_only):
    """The pairs of runs of copies that differ in their count alone, where
    each side has one such run: a result says how many copies ran, not
    whether they were all the machine's CPUs, and all-core runs of two
    machines are what is compared."""
    def by_run(identities):
        runs = {}
        for identity in identities:
            runs.setdefault(identity[:2], []).append(identity)
        return runs
    base_runs, new_runs = by_run(base_only), by_run(new_only)
    return [(base_runs[run][0], new_runs[run][0]) for run in base_runs
            if run in new_runs and len(base_runs[run]) == len(new_runs[run]) == 1]


def matched(base_path, base_results, new_path, new_results):
    """The runs of the two sets matched by workload, engine and copies, in the
    order of the base's and then of the new's: a list of (the run's name, the
    base's results, the new's results), and the lines that say what was not
    matched, one for each reason, naming its runs. Runs of copies are matched
    whatever their count when each side has one of them."""
    base_groups, new_groups = grouped(base_results), grouped(new_results)
    pairs, unmatched, counted_apart = [], {}, False
    for key in list(base_groups) + [k for k in new_groups if k not in base_groups]:
        if key[0] is None:
            unmatched.setdefault("a result without a workload", [])
            continue
        base_runs, new_runs = base_groups.get(key, {}), new_groups.get(key, {})
        pairs.extend((run_name(key, identity[2]), base_runs[identity], new_runs[identity])
                     for identity in base_runs if identity in new_runs)
        base_only = [i for i in base_runs if i not in new_runs]
        new_only = [i for i in new_runs if i not in base_runs]
        if key[2]:
            for base_identity, new_identity in copies_counterparts(base_only, new_only):
                pairs.append((run_name(key, base_identity[2], new_identity[2]),
                              base_runs[base_identity], new_runs[new_identity]))
                base_only.remove(base_identity)
                new_only.remove(new_identity)
                counted_apart = True
        for base_identity in base_only:
            for new_identity in new_only:
                unmatched.setdefault(differences(base_identity, new_identity), []).append(
                    run_name(key, base_identity[2], new_identity[2]))
        for identity in base_only if not new_only else []:
            unmatched.setdefault(f"only in {base_path}", []).append(run_name(key, identity[2]))
        for identity in new_only if not base_only else []:
            unmatched.setdefault(f"only in {new_path}", []).append(run_name(key, identity[2]))
    notes = [f"not matched: {', '.join(names)}: {reason}" if names else f"not matched: {reason}"
             for reason, names in unmatched.items()]
    if counted_apart:
        notes.append("copies matched whatever their count (x BASE against x NEW): a result does "
                     "not say whether its copies were all the machine's CPUs")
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


def interval_rank(n_x, n_y):
    """The rank k, from 1, of the ratio that bounds the confidence interval of
    the ratio below (and of the ratio n_x * n_y + 1 - k above): the shifts the
    U test, in the normal approximation of its distribution without ties,
    does not reject at ALPHA. 0 when it rejects none: with so few runs the
    test judges nothing at ALPHA."""
    pairs = n_x * n_y
    z = statistics.NormalDist().inv_cdf(1 - ALPHA / 2)
    spread = math.sqrt(pairs * (n_x + n_y + 1) / 12)
    return max(math.floor(pairs / 2 - 0.5 - z * spread) + 1, 0)


def ratios_at_most(xs, ys, limit, strictly=False):
    """For each base time of xs (sorted), how many of the new times ys
    (sorted) make a ratio y / x at most the limit (below it, strictly)."""
    counts, j = [], 0
    for x in xs:
        while j < len(ys) and (ys[j] / x < limit if strictly else ys[j] / x <= limit):
            j += 1
        counts.append(j)
    return counts


def ratio_of_rank(xs, ys, rank):
    """The rank-th smallest, from 1, of the ratios y / x of every new time to
    every base time (xs and ys sorted), without making them all: a ratio
    picked at random among those still in the running splits them, as a
    quickselect does, counting in one pass over both."""
    low, high = [0] * len(xs), [len(ys)] * len(xs)
    pick = random.Random(0)
    while True:
        left = pick.randrange(sum(h - l for l, h in zip(low, high)))
        for x, l, h in zip(xs, low, high):
            if left < h - l:
                pivot = ys[l + left] / x
                break
            left -= h - l
        below = ratios_at_most(xs, ys, pivot, strictly=True)
        at_most = ratios_at_most(xs, ys, pivot)
        if sum(below) >= rank:
            high = [min(h, b) for h, b in zip(high, below)]
        elif sum(at_most) >= rank:
            return pivot
        else:
            low = [max(l, a) for l, a in zip(low, at_most)]


def difference(base_times, new_times):
    """The base's time and the new's (the medians of their times), new/base
    as the Hodges-Lehmann estimate (the median of the ratios of every new
    time to every base time) and its confidence interval at 1 - ALPHA, and
    the U test's p; the interval and p None when the test judges nothing
    with so few runs."""
    xs, ys = sorted(base_times), sorted(new_times)
    pairs = len(xs) * len(ys)
    middle = [ratio_of_rank(xs, ys, rank) for rank in {(pairs + 1) // 2, pairs // 2 + 1}]
    ratio = statistics.mean(middle)
    rank = interval_rank(len(xs), len(ys))
    interval = (ratio_of_rank(xs, ys, rank), ratio_of_rank(xs, ys, pairs + 1 - rank)) if rank else None
    p = mann_whitney_p(xs, ys) if rank else None
    return statistics.median(xs), statistics.median(ys), ratio, interval, p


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


# Fields that differ only when their values are further apart than a share
# of the smallest: the memory a system reports moves by some MB between
# boots and kernels of one machine.
NEAR_FIELDS = {"context memory_bytes": 0.01}


def near(field, values):
    """Whether the values of a field of NEAR_FIELDS are all within its share
    of the smallest."""
    try:
        numbers = [float(v) for v in values]
    except ValueError:
        return False
    return min(numbers) > 0 and max(numbers) <= min(numbers) * (1 + NEAR_FIELDS[field])


def configuration_differences(base_results, new_results):
    """A line for each field of how the runs were made whose values differ
    between the two sets."""
    base_values = configuration_values(base_results)
    new_values = configuration_values(new_results)
    lines = []
    for field in sorted(set(base_values) | set(new_values)):
        base_value = " / ".join(base_values.get(field, ["absent"]))
        new_value = " / ".join(new_values.get(field, ["absent"]))
        if (field in NEAR_FIELDS and field in base_values and field in new_values
                and near(field, base_values[field] + new_values[field])):
            continue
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


def ratio_cell(results, key):
    """The median of the results' ratio key, to three decimals; — for none."""
    ratios = [r[key] for r in results if is_number(r.get(key))]
    return f"{statistics.median(ratios):.3f}" if ratios else MISSING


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
             "| run/floor | run/piece floor |",
             "|---|---|---|---|---|---|---|---|---|---|---|"]
    for (cpu, kernel_set), results in machines.items():
        contexts = [context_of(r) for r in results]
        one_copy = [r for r in results if copies(r) == 1]
        most = max(copies(r) for r in results)
        all_copies = [r for r in results if copies(r) == most > 1]
        one_seconds, one_rate = builtin_run_cells(one_copy)
        all_seconds, all_rate = builtin_run_cells(all_copies)
        if all_copies:
            all_seconds += f" ({most} copies)"
        cells = [cpu or MISSING, distinct_cell(caches_text(c) for c in contexts),
                 distinct_cell(memory_text(c) for c in contexts), kernel_set or MISSING,
                 distinct_cell(huge_pages_text(c) for c in contexts), one_seconds, one_rate,
                 all_seconds, all_rate, ratio_cell(results, "run_floor"),
                 ratio_cell(results, "run_piece_floor")]
        lines.append("| " + " | ".join(shown(c).replace("|", "\\|") for c in cells) + " |")
    return lines
