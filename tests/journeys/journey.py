#!/usr/bin/env python3
"""Plays a journey through the desktop launcher, headless, and checks what it left behind.

A journey is NAME.script (what the player does) with NAME.expect beside it (what must be true
afterwards, read from the scene dumps the script wrote and the host's call log). See README.md
in this folder for both formats.

    journey.py --launch 'java|-Xrs|-cp|...|DesktopMain|--library|...' --language zh-CN \
               --latency 200 --out DIR NAME.script

The launcher's words are joined by "|" (as CMake hands them over). The platform's answers are
timed on the engine's virtual clock unless --real-time is given. With --repeat N the journey is
played N times at once (beside --load busy processes) and every dump, screenshot and call log
must come out byte for byte the same. Exit status 0 when every expectation holds; 1 with the
reasons otherwise.
"""
import argparse
import glob
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_SEED = 7


class JourneyError(Exception):
    pass


# --- Variant tags ---------------------------------------------------------------------------

def variant_tags(language, latency):
    """The tags a line may start with to hold only in this variant."""
    tags = {"zh" if language.lower().startswith("zh") else "en"}
    tags.add("fast" if latency == 0 else "slow")
    return tags


def take_tags(line, tags):
    """Strips leading @zh/@en/@fast/@slow tags; None when the line is not for this variant."""
    while True:
        m = re.match(r"@(zh|en|fast|slow)\s+(.*)$", line)
        if not m:
            return line
        if m.group(1) not in tags:
            return None
        line = m.group(2)


# --- Places ---------------------------------------------------------------------------------

def read_places(path, places):
    """`NAME X Y` lines: design points the scripts tap by name."""
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            words = line.split()
            if len(words) != 3:
                raise JourneyError(f"{path}:{number}: want 'NAME X Y', not '{line}'")
            try:
                places[words[0]] = (float(words[1]), float(words[2]))
            except ValueError:
                raise JourneyError(f"{path}:{number}: coordinates of '{words[0]}' are not numbers")


def point(word, places, where):
    if word in places:
        x, y = places[word]
        return f"{x:g} {y:g}"
    raise JourneyError(f"{where}: no place named '{word}' (places.txt or @place)")


# --- Script ---------------------------------------------------------------------------------

class Plan:
    """What the script asks for: launcher runs (each a list of engine script lines) and options."""

    def __init__(self):
        self.runs = [[]]
        # Options of one run only (`@restart --start-time ...`), beside those of every run.
        self.run_options = [[]]
        self.options = []
        self.seed = DEFAULT_SEED


def expand_script(path, tags, places, plan, stack=(), base=None):
    """Adds the script's lines to the plan; @include names are taken from `base` (default: the
    including file's folder)."""
    if path in stack:
        raise JourneyError(f"{path}: included by itself")
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
    except OSError as e:
        raise JourneyError(f"cannot read {path}: {e.strerror}")
    for number, raw in enumerate(lines, 1):
        where = f"{os.path.relpath(path, HERE)}:{number}"
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        line = take_tags(line, tags)
        if line is None:
            continue
        words = line.split()
        head = words[0]
        if head == "@include":
            if len(words) != 2:
                raise JourneyError(f"{where}: want '@include FILE'")
            expand_script(os.path.join(base or os.path.dirname(path), words[1]), tags, places, plan,
                          stack + (path,))
        elif head == "@restart":
            plan.runs.append([])
            plan.run_options.append(shlex.split(line[len("@restart"):].split("#", 1)[0]))
        elif head == "@options":
            plan.options += shlex.split(line[len("@options"):].split("#", 1)[0])
        elif head == "@seed":
            plan.seed = int(words[1])
        elif head == "@place":
            if len(words) != 4:
                raise JourneyError(f"{where}: want '@place NAME X Y'")
            places[words[1]] = (float(words[2]), float(words[3]))
        elif head.startswith("@"):
            raise JourneyError(f"{where}: unknown directive '{head}'")
        elif head == "tap" and len(words) == 2:
            plan.runs[-1].append(f"tap {point(words[1], places, where)}")
        elif head == "drag" and len(words) == 4:
            plan.runs[-1].append(
                f"drag {point(words[1], places, where)} {point(words[2], places, where)} {words[3]}")
        else:
            plan.runs[-1].append(line)


# --- Scene dumps ----------------------------------------------------------------------------

def flatten(node, ancestors=(), shown=True, out=None):
    """Every node with its ancestors' names and whether it is shown (it and all above visible)."""
    if out is None:
        out = []
    shown = shown and bool(node.get("visible", True))
    out.append((node, ancestors, shown))
    for child in node.get("children", []):
        flatten(child, ancestors + ((node.get("name", ""), node.get("type", "")),), shown, out)
    return out


# A condition is one shell word: the value is the rest of it (spaces included when the word was
# quoted), or a JSON string when it starts with a double quote (for a "\n" in a text).
SELECTOR_WORD = re.compile(r'(\w+)(=|~=|!=)("(?:[^"\\]|\\.)*"$|.*)$|(shown|hidden)$', re.S)


def parse_selector(words, where):
    """`Path/To/Name key=value key~=regex shown` into (path, tests)."""
    if not words:
        raise JourneyError(f"{where}: no node named")
    path = words[0].split("/")
    tests = []
    for w in words[1:]:
        m = SELECTOR_WORD.match(w)
        if not m:
            raise JourneyError(f"{where}: cannot read '{w}' (key=value, key~=regex, key!=value, shown, hidden)")
        if m.group(4):
            tests.append(("shown", "=", m.group(4) == "shown"))
            continue
        value = m.group(3)
        if value.startswith('"'):
            value = json.loads(value)
        tests.append((m.group(1), m.group(2), value))
    return path, tests


def field(node, key, shown):
    if key == "shown":
        return shown
    value = node.get(key)
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, (int, float)):
        return f"{value:g}"
    if isinstance(value, list):
        return " ".join(f"{v:g}" for v in value)
    return "" if value is None else str(value)


def named(node_name, node_type, part):
    """A path part is a node's name or its type ("*" any node)."""
    return part in ("*", node_name, node_type)


def matches(entry, path, tests):
    node, ancestors, shown = entry
    if not named(node.get("name", ""), node.get("type", ""), path[-1]):
        return False
    # The other path parts name ancestors, outermost first, not necessarily direct parents.
    at = 0
    for part in path[:-1]:
        while at < len(ancestors) and not named(*ancestors[at], part):
            at += 1
        if at == len(ancestors):
            return False
        at += 1
    for key, op, want in tests:
        have = field(node, key, shown)
        if key == "shown":
            if have != want:
                return False
        elif op == "=" and have != want:
            return False
        elif op == "!=" and have == want:
            return False
        elif op == "~=" and not re.search(want, have):
            return False
    return True


def describe(entry):
    node, ancestors, shown = entry
    keys = ("type", "text", "resource", "position", "visible")
    parts = [f"{k}={json.dumps(node[k], ensure_ascii=False)}" for k in keys if k in node]
    parts.append("shown" if shown else "hidden")
    return "/".join([a[0] for a in ancestors if a[0]] + [node.get("name", "")]) + " " + " ".join(parts)


# --- Call log -------------------------------------------------------------------------------

def read_calls(path):
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        return f.read().splitlines()


# --- Expectations ---------------------------------------------------------------------------

def check_expectations(path, tags, out_dir, failures):
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
    except OSError as e:
        raise JourneyError(f"cannot read {path}: {e.strerror}")
    dumps = {}
    # "calls": every run's call log in order; "calls1", "calls2", ...: one run's.
    logs = {}
    index = 1
    while os.path.exists(os.path.join(out_dir, f"calls{index}.log")):
        logs[f"calls{index}"] = read_calls(os.path.join(out_dir, f"calls{index}.log"))
        index += 1
    logs["calls"] = [c for i in range(1, index) for c in logs[f"calls{i}"]]
    checked = 0
    for number, raw in enumerate(lines, 1):
        where = f"{os.path.basename(path)}:{number}"
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        line = take_tags(line, tags)
        if line is None:
            continue
        checked += 1
        words = shlex.split(line)
        subject, verb, rest = words[0], words[1] if len(words) > 1 else "", words[2:]
        if subject in logs or re.fullmatch(r"calls\d+", subject):
            check_calls(verb, rest, logs.get(subject, []), where, line, failures)
            continue
        if subject == "file":
            check_file(verb, rest, out_dir, where, line, failures)
            continue
        if subject not in dumps:
            dump_path = os.path.join(out_dir, subject)
            try:
                with open(dump_path, encoding="utf-8") as f:
                    dumps[subject] = flatten(json.load(f))
            except (OSError, ValueError) as e:
                failures.append(f"{where}: {line}\n    the dump {subject} cannot be read: {e}")
                dumps[subject] = None
        nodes = dumps[subject]
        if nodes is None:
            continue
        if verb in ("same", "differs"):
            check_same(subject, nodes, rest, dumps, out_dir, where, line, failures, verb == "same")
            continue
        if verb not in ("has", "lacks", "count"):
            raise JourneyError(f"{where}: want 'DUMP has|lacks SELECTOR', 'DUMP count N SELECTOR' or "
                               "'DUMP same|differs DUMP2 SELECTOR fields=a,b'")
        want_count = None
        if verb == "count":
            want_count = int(rest[0])
            rest = rest[1:]
        sel_path, tests = parse_selector(rest, where)
        found = [e for e in nodes if matches(e, sel_path, tests)]
        ok = (bool(found) if verb == "has" else not found if verb == "lacks" else len(found) == want_count)
        if ok:
            continue
        same_name = [e for e in nodes if named(e[0].get("name", ""), e[0].get("type", ""), sel_path[-1])]
        detail = "\n".join("      " + describe(e) for e in (found if verb != "has" else same_name)[:12])
        if verb == "has":
            why = "no such node" + (f"; nodes named {sel_path[-1]}:\n{detail}" if same_name else
                                    f"; no node is named {sel_path[-1]}")
        elif verb == "lacks":
            why = f"found:\n{detail}"
        else:
            why = f"found {len(found)}:\n{detail}"
        failures.append(f"{where}: {line}\n    {why}")
    return checked


def check_same(subject, nodes, rest, dumps, out_dir, where, line, failures, same):
    """DUMP same|differs OTHER SELECTOR fields=a,b: the matching nodes of both dumps agree (or not)
    in those fields, taken as a set."""
    if len(rest) < 3 or not rest[-1].startswith("fields="):
        raise JourneyError(f"{where}: want 'DUMP same|differs OTHER SELECTOR fields=a,b'")
    other, selector, keys = rest[0], rest[1:-1], rest[-1][len("fields="):].split(",")
    if other not in dumps:
        try:
            with open(os.path.join(out_dir, other), encoding="utf-8") as f:
                dumps[other] = flatten(json.load(f))
        except (OSError, ValueError) as e:
            failures.append(f"{where}: {line}\n    the dump {other} cannot be read: {e}")
            return
    sel_path, tests = parse_selector(selector, where)

    def picture(entries):
        return sorted(tuple(field(e[0], k, e[2]) for k in keys) for e in entries if matches(e, sel_path, tests))

    mine, theirs = picture(nodes), picture(dumps[other])
    if not mine:
        failures.append(f"{where}: {line}\n    no node of {subject} matches")
    elif not same:
        if mine == theirs:
            failures.append(f"{where}: {line}\n    both hold the same {len(mine)} nodes: {mine[:8]}")
    elif mine != theirs:
        only_mine = [m for m in mine if m not in theirs]
        only_theirs = [t for t in theirs if t not in mine]
        failures.append(f"{where}: {line}\n    {len(mine)} nodes against {len(theirs)}; only in {subject}: "
                        f"{only_mine[:8]}; only in {other}: {only_theirs[:8]}")


PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def check_file(verb, rest, out_dir, where, line, failures):
    """file exists|png|absent GLOB: a file of the output folder matches (and, for png, is a PNG
    picture); absent: none does (what a run that ended early never wrote)."""
    if verb not in ("exists", "png", "absent") or len(rest) != 1:
        raise JourneyError(f"{where}: want 'file exists|png|absent GLOB'")
    found = sorted(glob.glob(os.path.join(out_dir, rest[0])))
    if verb == "absent":
        if found:
            failures.append(f"{where}: {line}\n    files match: {found[:5]}")
        return
    if not found:
        failures.append(f"{where}: {line}\n    no file matches")
        return
    if verb == "png":
        for path in found:
            with open(path, "rb") as f:
                if f.read(len(PNG_SIGNATURE)) == PNG_SIGNATURE:
                    return
        failures.append(f"{where}: {line}\n    none is a PNG picture: {found[:5]}")


def check_calls(verb, rest, calls, where, line, failures):
    if verb in ("has", "lacks"):
        if len(rest) != 1:
            raise JourneyError(f"{where}: want 'calls {verb} REGEX' (quote a regex with spaces)")
        pattern = re.compile(rest[0])
        hits = [c for c in calls if pattern.search(c)]
        if verb == "has" and not hits:
            failures.append(f"{where}: {line}\n    no call matches; the log ends:\n" +
                            "\n".join("      " + c for c in calls[-15:]))
        if verb == "lacks" and hits:
            failures.append(f"{where}: {line}\n    matching calls:\n" + "\n".join("      " + c for c in hits[:10]))
    elif verb == "count":
        if len(rest) != 2:
            raise JourneyError(f"{where}: want 'calls count N REGEX'")
        pattern = re.compile(rest[1])
        hits = [c for c in calls if pattern.search(c)]
        if len(hits) != int(rest[0]):
            failures.append(f"{where}: {line}\n    {len(hits)} calls match:\n" +
                            "\n".join("      " + c for c in hits[:10]))
    elif verb == "order":
        # calls order A B C: a call matching A, later one matching B, later one matching C.
        at = 0
        for pattern in rest:
            regex = re.compile(pattern)
            while at < len(calls) and not regex.search(calls[at]):
                at += 1
            if at == len(calls):
                failures.append(f"{where}: {line}\n    nothing matches '{pattern}' after the calls before it;"
                                " the log:\n" + "\n".join("      " + c for c in calls[-25:]))
                return
            at += 1
    else:
        raise JourneyError(f"{where}: want 'calls has|lacks|count|order ...'")


# --- Running --------------------------------------------------------------------------------

def without_online_params(launch):
    """The launcher's words without the online parameters the build hands to desktop runs: a
    journey plays with none, as a fresh install before its first fetch does (the ad choice at
    start would draw from the seeded random numbers and change every board, and the ad pictures
    they name would be fetched from the network)."""
    return [w for w in launch if not w.startswith("TUMBLO_ONLINE_PARAMS=")]


def run_plan(plan, launch, language, latency, out_dir, timeout, real_time=False):
    """Runs the launcher once per part of the plan, all on one data folder. Without `real_time`
    the script's clock is virtual and the platform answers on it, so waits cost no real time."""
    data = os.path.join(out_dir, "data")
    launch = without_online_params(launch)
    env = {k: v for k, v in os.environ.items() if k != "TUMBLO_ONLINE_PARAMS"}
    for index, lines in enumerate(plan.runs, 1):
        script = os.path.join(out_dir, f"run{index}.txt")
        with open(script, "w", encoding="utf-8") as f:
            f.write("\n".join(lines + ["quit"]) + "\n")
        command = launch + ["--data", data, "--headless"] + (["--real-time"] if real_time else []) + [
            "--script", script, "--latency", str(latency), "--seed", str(plan.seed),
            "--language", language] + plan.options + plan.run_options[index - 1]
        log_path = os.path.join(out_dir, f"run{index}.log")
        with open(log_path, "w", encoding="utf-8") as log:
            try:
                status = subprocess.run(command, cwd=out_dir, stdout=log, stderr=subprocess.STDOUT,
                                        timeout=timeout, env=env).returncode
            except subprocess.TimeoutExpired:
                raise JourneyError(f"run {index} did not end within {timeout} s (log: {log_path})")
        # The host starts a fresh call log each run; each run's is kept beside its script.
        calls = os.path.join(data, "calls.log")
        if os.path.exists(calls):
            shutil.copyfile(calls, os.path.join(out_dir, f"calls{index}.log"))
        if status != 0:
            with open(log_path, encoding="utf-8", errors="replace") as f:
                tail = f.read().splitlines()[-30:]
            raise JourneyError(f"run {index} ended with status {status}; its log ends:\n" +
                               "\n".join("    " + t for t in tail))


# --- Repeats --------------------------------------------------------------------------------

# What a run leaves that must not depend on the machine: the dumps and screenshots the script
# wrote, the call logs, what the platform was given to share.
COMPARED = re.compile(r"^([^/]*\.(json|png)|calls\d+\.log|data/shared/.*)$")


def compared_files(copy_dir):
    """The run's files to compare, relative to its folder, with their bytes (the folder's own
    path, which a call log may name, made neutral)."""
    files = {}
    for root, _, names in os.walk(copy_dir):
        for n in names:
            path = os.path.join(root, n)
            rel = os.path.relpath(path, copy_dir)
            if not COMPARED.match(rel.replace(os.sep, "/")):
                continue
            with open(path, "rb") as f:
                files[rel] = f.read().replace(copy_dir.encode(), b"<run>")
    return files


def busy_loops(count):
    """Processes that keep a core each busy, as a loaded machine would."""
    return [subprocess.Popen([sys.executable, "-c", "while True: pass"]) for _ in range(count)]


def run_copies(plan, launch, language, latency, out_dir, timeout, real_time, copies, load):
    """Plays the plan `copies` times at once, in out_dir/copyK; returns the folders. Raises
    JourneyError when a run fails or the runs' files differ."""
    dirs = [os.path.join(out_dir, f"copy{k}") for k in range(1, copies + 1)]
    errors = [None] * copies

    def play(k):
        try:
            os.makedirs(dirs[k])
            run_plan(plan, launch, language, latency, dirs[k], timeout, real_time)
        except JourneyError as e:
            errors[k] = e

    burners = busy_loops(load)
    try:
        threads = [threading.Thread(target=play, args=(k,)) for k in range(copies)]
        for th in threads:
            th.start()
        for th in threads:
            th.join()
    finally:
        for b in burners:
            b.kill()
            b.wait()
    for k, e in enumerate(errors):
        if e:
            raise JourneyError(f"copy {k + 1}: {e}")
    first = compared_files(dirs[0])
    if not first:
        raise JourneyError("the runs left nothing to compare")
    for k in range(1, copies):
        other = compared_files(dirs[k])
        differ = sorted(n for n in set(first) | set(other) if first.get(n) != other.get(n))
        if differ:
            raise JourneyError(f"copy {k + 1} differs from copy 1 in {len(differ)} file(s): "
                               + ", ".join(differ[:10]))
    return dirs


def build_plan(script_path, language, latency, base=None):
    tags = variant_tags(language, latency)
    places = {}
    read_places(os.path.join(HERE, "places.txt"), places)
    plan = Plan()
    expand_script(script_path, tags, places, plan, base=base)
    return plan, tags


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--launch", required=True, help="launcher words joined by '|'")
    parser.add_argument("--language", required=True)
    parser.add_argument("--latency", type=int, required=True)
    parser.add_argument("--out", required=True, help="scratch folder (emptied first)")
    parser.add_argument("--timeout", type=int, default=240, help="seconds per launcher run")
    parser.add_argument("--real-time", action="store_true",
                        help="script time no faster than real time; the platform answers on its own thread")
    parser.add_argument("--repeat", type=int, default=1,
                        help="play it this many times at once; every run's files must be the same")
    parser.add_argument("--load", type=int, default=0, help="busy processes beside the repeated runs")
    parser.add_argument("script")
    args = parser.parse_args(argv)

    launch = [w for w in args.launch.split("|") if w]
    script = os.path.abspath(args.script)
    expect = os.path.splitext(script)[0] + ".expect"
    out_dir = os.path.abspath(args.out)
    shutil.rmtree(out_dir, ignore_errors=True)
    os.makedirs(out_dir)
    name = os.path.splitext(os.path.basename(script))[0]
    try:
        plan, tags = build_plan(script, args.language, args.latency)
        checked_dir = out_dir
        if args.repeat > 1:
            checked_dir = run_copies(plan, launch, args.language, args.latency, out_dir, args.timeout,
                                     args.real_time, args.repeat, args.load)[0]
        else:
            run_plan(plan, launch, args.language, args.latency, out_dir, args.timeout, args.real_time)
        failures = []
        checked = check_expectations(expect, tags, checked_dir, failures)
    except JourneyError as e:
        print(f"journey {name} ({args.language}, {args.latency} ms): {e}", file=sys.stderr)
        return 1
    if failures:
        print(f"journey {name} ({args.language}, {args.latency} ms): {len(failures)} of {checked} "
              f"expectations failed (output in {out_dir}):", file=sys.stderr)
        for f in failures:
            print(f, file=sys.stderr)
        return 1
    if checked == 0:
        print(f"journey {name}: {expect} holds no expectation for this variant", file=sys.stderr)
        return 1
    same = f", {args.repeat} runs byte for byte the same" if args.repeat > 1 else ""
    print(f"journey {name} ({args.language}, {args.latency} ms): {checked} expectations hold{same}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
