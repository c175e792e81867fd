#!/usr/bin/env python3
"""Long play through the desktop launcher, several players at once, in real time.

Each run starts from an empty data folder, plays soak/prelude.inc (a logged-in first game that
opens the ranking) and then soak/cycle.inc again and again for about --minutes (screens opened
and closed with the platform's answers arriving on its own threads, trips to the background,
games played to their end), with `--real-time` so the host's threads and the engine's run as in
play. --runs of them play at once. A run passes when its launcher ends normally, it left no crash
report and no VM error file, every cycle came back to the main menu and the platform was asked
for the ranking, the mail and a game in at least three cycles of four and back on the main menu
after as many (a push or a window arriving at an odd moment may spoil a cycle of real play; the
next one starts from the menu again).

    soak.py --launch 'java|-Xrs|...' --runs 3 --minutes 3 --out DIR

The JIT stays on and no signal-chaining library is preloaded: the VM's own use of signals in
compiled code meets the game's crash reporter as it does in play.

Exit status 0 when every run passed; 1 with each failing run's reasons otherwise.
"""
import argparse
import concurrent.futures
import glob
import json
import os
import re
import shutil
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import journey  # noqa: E402

SEED = 1
OPTIONS = "--ranking-after 1 --zone UTC --start-time 1798020000"


def script_seconds(lines):
    """The virtual time a list of engine lines takes (its waits; taps and drags a frame or so)."""
    total = 0.0
    for line in lines:
        words = line.split()
        if words and words[0] == "wait":
            total += float(words[1])
        elif words and words[0] == "drag":
            total += float(words[-1])
    return total


def write_script(out_dir, minutes, language, latency):
    """soak.script in out_dir: the prelude, then as many cycles as fill the minutes, each ending
    with a dump of the menu it came back to."""
    tags = journey.variant_tags(language, latency)
    places = {}
    journey.read_places(os.path.join(HERE, "places.txt"), places)
    one = journey.Plan()
    journey.expand_script(os.path.join(HERE, "soak", "cycle.inc"), tags, places, one)
    cycles = max(1, int(minutes * 60 // max(1.0, script_seconds(one.runs[0]))))
    lines = [f"@seed {SEED}", f"@options {OPTIONS}", "@include soak/prelude.inc"]
    for n in range(1, cycles + 1):
        lines += ["@include soak/cycle.inc", f"dump cycle{n:03d}.json"]
    path = os.path.join(out_dir, "soak.script")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    return path, cycles


def on_main_menu(dump_path):
    """The bare main menu: its crown shown, none of the game's screens or windows over it (they
    are the game's own node classes, or a dimming colour layer)."""
    with open(dump_path, encoding="utf-8") as f:
        nodes = journey.flatten(json.load(f))
    crown = any(node.get("name") == "Tiara" and shown for node, _, shown in nodes)
    covered = [node.get("type") for node, _, shown in nodes
               if shown and (node.get("type", "").startswith("GK") or node.get("type") == "LayerColor")]
    return crown and not covered


def one_run(launch, language, latency, minutes, out_dir):
    shutil.rmtree(out_dir, ignore_errors=True)
    os.makedirs(out_dir)
    started = time.monotonic()
    problems = []
    try:
        script, cycles = write_script(out_dir, minutes, language, latency)
        plan, _ = journey.build_plan(script, language, latency, base=HERE)
        timeout = int(minutes * 60 * 4 + 600)
        # Real time, unlike the journeys: the soak is about the host's threads.
        journey.run_plan(plan, launch, language, latency, out_dir, timeout, real_time=True)
    except journey.JourneyError as e:
        problems.append(str(e))
        cycles = 0
    for pattern in ("data/CrashReport.txt", "hs_err*.log", "core*"):
        for found in glob.glob(os.path.join(out_dir, pattern)):
            problems.append(f"left {os.path.relpath(found, out_dir)}")
    notes = []
    if not problems:
        enough = (3 * cycles + 3) // 4
        off_menu = []
        for n in range(1, cycles + 1):
            dump = os.path.join(out_dir, f"cycle{n:03d}.json")
            if not os.path.exists(dump):
                problems.append(f"cycle {n} wrote no dump")
            elif not on_main_menu(dump):
                off_menu.append(n)
        if off_menu:
            notes.append(f"not back on the main menu after cycles {off_menu}")
            if cycles - len(off_menu) < enough:
                problems.append(f"only {cycles - len(off_menu)} of {cycles} cycles came back to the main menu")
        calls = journey.read_calls(os.path.join(out_dir, "calls1.log"))
        # Per cycle at least: the ranking and the mail asked for, a game started.
        for what, pattern in (("the ranking asked for", r"^QBAsync\w*RankingList"),
                              ("the mail asked for", r"^QBAsyncGetChallengeRecordList"),
                              ("a game started", r"^QBTriggerBattleStart")):
            hits = sum(1 for c in calls if re.search(pattern, c))
            if hits < enough:
                problems.append(f"{what} {hits} times in {cycles} cycles")
    return out_dir, cycles, time.monotonic() - started, problems, notes


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--launch", required=True, help="launcher words joined by '|'")
    # Defaults from the environment, for `make soak SOAK_RUNS=.. SOAK_MINUTES=..`.
    parser.add_argument("--runs", type=int, default=int(os.environ.get("SOAK_RUNS", "3")))
    parser.add_argument("--minutes", type=float, default=float(os.environ.get("SOAK_MINUTES", "3")))
    parser.add_argument("--out", required=True, help="scratch folder (emptied first)")
    args = parser.parse_args(argv)

    launch = [w for w in args.launch.split("|") if w]
    out = os.path.abspath(args.out)
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    # Both languages and both latencies among the runs.
    variants = [(("zh-CN", "en")[i % 2], (0, 200)[(i // 2) % 2]) for i in range(args.runs)]
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.runs) as pool:
        futures = [pool.submit(one_run, launch, language, latency, args.minutes,
                               os.path.join(out, f"run{i:02d}-{language}-{latency}"))
                   for i, (language, latency) in enumerate(variants)]
        results = [f.result() for f in futures]
    failed = [r for r in results if r[3]]
    for out_dir, cycles, seconds, problems, notes in results:
        state = "FAILED" if problems else "ok"
        print(f"{os.path.basename(out_dir)}: {cycles} cycles in {seconds:.0f} s: {state}")
        for p in problems + notes:
            print("    " + p.replace("\n", "\n    "))
    print(f"soak: {len(results) - len(failed)} passed, {len(failed)} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
