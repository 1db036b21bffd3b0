"""What the scripts share: the bounds of a file of results and of its
figures, text shown on one line, and gnuplot's strings, paths and run.

The scripts import it from their own folder, or from share/reduz where it
is installed."""

import json
import math
import os
import shutil
import stat
import subprocess

# A file of results is small: one result of a million runs is some 13 MB.
LARGEST_FILE = 64 * 2**20
# reduz writes every count and size as a whole number within 63 bits, and
# times from a clock that counts nanoseconds in 63 bits.
LARGEST_COUNT = 2**63 - 1
SHORTEST_TIME = 1e-9
LONGEST_TIME = LARGEST_COUNT * SHORTEST_TIME
MAX_DIGITS = 4300  # Python reads no longer integer


class BadInput(Exception):
    """A file or an argument that a script refuses, with exit status 2."""


def shown(text):
    """text on one line as a terminal shows it: each character that is not
    printable (a control character, a line separator, a byte that is not
    UTF-8) written as its escape, as \\n or \\x1b."""
    return "".join(c if c.isprintable() else c.encode("unicode_escape").decode("ascii")
                   for c in text)


def is_number(value):
    """Whether value is a number: NaN and the infinities are none."""
    if isinstance(value, float):
        return math.isfinite(value)
    return isinstance(value, int) and not isinstance(value, bool)


def in_range(value, low, high):
    return is_number(value) and low <= value <= high


def is_count(value):
    """Whether value is a count as reduz writes one: whole, within 63 bits."""
    return isinstance(value, int) and not isinstance(value, bool) and 0 <= value <= LARGEST_COUNT


def is_cache_size(value):
    """Whether value is a cache's size in bytes: 0, or none, for a cache the
    system did not name."""
    return value is None or is_count(value)


def is_time(value):
    """Whether value is a time in seconds that reduz's clock can give."""
    return in_range(value, SHORTEST_TIME, LONGEST_TIME)


def file_text(path):
    """The text of the file at path: a regular file or a pipe, of
    LARGEST_FILE bytes at most; UnicodeDecodeError for what is not UTF-8."""
    try:
        with open(path, "rb") as file:
            mode = os.fstat(file.fileno()).st_mode
            if not (stat.S_ISREG(mode) or stat.S_ISFIFO(mode)):
                raise BadInput(f"cannot read {path}: not a file or a pipe")
            data = file.read(LARGEST_FILE + 1)
    except OSError as error:
        raise BadInput(f"cannot read {path}: {error.strerror}") from error
    if len(data) > LARGEST_FILE:
        raise BadInput(f"cannot read {path}: more than {LARGEST_FILE // 2**20} MiB")
    return data.decode("utf-8")


def parsed_json(path, text):
    """The JSON value of text; JSONDecodeError for what is not JSON."""
    def parse_int(digits):
        if len(digits.lstrip("-")) > MAX_DIGITS:
            raise BadInput(f"{path}: a number of more than {MAX_DIGITS} digits")
        return int(digits)
    try:
        return json.loads(text, parse_int=parse_int)
    except RecursionError as error:
        raise BadInput(f"{path}: JSON nested too deep to read") from error


def gnuplot_string(text):
    """text as a gnuplot string that gnuplot takes as that text and nothing
    else: in double quotes, with the backslash, the double quote and the
    backquote (which runs a command) escaped, and each control character as
    an octal escape (\\0 and three digits), so that nothing in it ends the
    string or the line."""
    return '"' + "".join("\\" + c if c in '\\"`' else
                         f"\\0{ord(c):03o}" if ord(c) < 0x20 or c == "\x7f" else c
                         for c in text) + '"'


def power_text(exponent):
    """2**exponent bytes in B, KiB, MiB or GiB."""
    for unit, scale in (("GiB", 30), ("MiB", 20), ("KiB", 10)):
        if exponent >= scale:
            return f"{2 ** (exponent - scale)} {unit}"
    return f"{2 ** exponent} B"


def size_tics(low, high):
    """The tics of a log 2 axis of bytes from low to high, as gnuplot takes
    them: at powers of 2, every 1, 2, 5 or 10 of them, in binary units."""
    first, last = max(math.ceil(math.log2(low)), 0), math.floor(math.log2(high))
    step = next((s for s in (1, 2, 5, 10, 20) if (last - first) // s < 12),
                math.ceil((last - first) / 12))
    return ", ".join(f"{gnuplot_string(power_text(e))} {2 ** e}" for e in range(first, last + 1)
                     if e % step == 0)


def printable_path(path):
    """The path; BadInput when it is not printable text, which could not be
    shown on one line."""
    if shown(path) != path:
        raise BadInput(f"cannot take the path {path}: it holds a character that is not printable")
    return path


def gnuplot_path(path):
    """The path as a gnuplot string naming that file; a relative path from
    ./, so that gnuplot takes none as a command (|, <), standard input (-)
    or a block of data ($). A path that is not printable text is refused:
    it could not be shown on one line."""
    printable_path(path)
    return gnuplot_string(path if path.startswith("/") else "./" + path)


def draw(script, picture):
    """Runs gnuplot on the script, which writes the picture, and returns its
    exit status. gnuplot is installed first when missing, and the picture
    opened for writing before it runs, so that gnuplot, which writes a
    picture it cannot open to standard output, never has to."""
    if shutil.which("gnuplot") is None:
        # Installed beside reduz, the scripts have no install step beside them.
        install_deps = os.path.join(os.path.dirname(os.path.abspath(__file__)), "install-deps")
        if not os.access(install_deps, os.X_OK):
            raise BadInput("needs gnuplot (Debian: apt-get install gnuplot-nox)")
        installed = subprocess.run([install_deps, "gnuplot-nox"], check=False)
        if installed.returncode != 0:
            return installed.returncode
    try:
        os.close(os.open(picture, os.O_WRONLY | os.O_CREAT, 0o666))
    except OSError as error:
        raise BadInput(f"cannot write {picture}: {error.strerror}") from error
    # The script as a file rather than as standard input, which gnuplot
    # reads as a session that goes on past an error.
    try:
        return subprocess.run(["gnuplot", "/dev/stdin"], input=script.encode(),
                              check=False).returncode
    except OSError as error:
        raise BadInput(f"cannot run gnuplot: {error.strerror}") from error
