#!/usr/bin/env python3
"""Start-up and memory of the whole game under the Java reference host, headless, latency 0.

Two runs of `make run`'s launcher (DesktopMain) on a fresh data folder:
  start-up  wall time from starting the process to the first frame in which the main menu is at
            rest (its slide done: the menu takes touches from that frame on). The script dumps the
            scene every 0.1 s of virtual time; the dump files' modification times give the wall
            time of each. The reference host draws the platform's pictures (avatars, icons) into
            the data folder on its first start; that is the host's work, not the game's, so the
            runs measured find them already drawn (copied in from a first run), and the first
            run, pictures and all, is reported apart.
  journey   launch, main menu, Start, the first game (its tutorial) worked through by drags and
            taps, the pause button, quit: the child's peak resident memory (wait4's rusage).
Writes Google Benchmark-style JSON (one entry per figure) for tools/bench_table.py.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

MENU_AT_REST = [0.0, 0.0]


def launcher(build, data, script):
    return ["java", "-Xrs", "-cp", os.path.join(build, "tumblo-host.jar"),
            "com.quillbox.Tumblo.DesktopMain",
            "--library", os.path.join(build, "libtumblo.so"),
            "--assets", os.path.join(build, "assets"),
            "--data", data, "--headless", "--script", script,
            "--latency", "0", "--seed", "1", "--language", "en"]


def run(cmd):
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    start = time.time()
    with open(os.devnull, "wb") as quiet:
        child = subprocess.Popen(cmd, stdout=quiet, stderr=quiet, env=env)
        _, status, usage = os.wait4(child.pid, 0)
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        sys.exit("the launcher ended with %d: %s" % (child.returncode, " ".join(cmd)))
    return start, time.time() - start, usage.ru_maxrss * 1024


def find(node, type_name, name):
    if node.get("type") == type_name and node.get("name") == name:
        return node
    for child in node.get("children", []):
        found = find(child, type_name, name)
        if found:
            return found
    return None


def menu_at_rest(dump_path):
    with open(dump_path, encoding="utf-8") as f:
        scene = json.load(f)
    menu = find(scene, "Menu", "Menu")
    start = find(scene, "MenuItemImage", "Start")
    if not menu or not start:
        return False
    return all(abs(a - b) < 0.5 for a, b in zip(menu.get("position", []), MENU_AT_REST))


def start_up(build, work, pictures=None):
    data = os.path.join(work, "startup-data")
    if pictures:
        shutil.copytree(pictures, os.path.join(data, "pictures"))
    dumps = os.path.join(work, "dumps")
    os.makedirs(dumps)
    script = os.path.join(work, "startup.txt")
    steps = 100
    with open(script, "w") as f:
        for i in range(steps):
            f.write("wait 0.1\ndump %s/%03d.json\n" % (dumps, i))
        f.write("quit\n")
    started, total, rss = run(launcher(build, data, script))
    for i in range(steps):
        path = os.path.join(dumps, "%03d.json" % i)
        if menu_at_rest(path):
            return os.stat(path).st_mtime - started, (i + 1) * 0.1, total, rss
    sys.exit("the main menu never came to rest in %.1f s of virtual time" % (steps * 0.1))


JOURNEY = """# the launch, the menu, Start
wait 6
tap 320 491
wait 3
screenshot {shots}/journey-game.png
# a game: taps on the board (the tutorial, when shown, takes them as swipes and taps)
drag 500 500 100 500 0.3
wait 0.5
drag 500 500 100 500 0.3
wait 0.5
drag 500 500 100 500 0.3
wait 1
tap 320 300
wait 1
{taps}
# pause and back
tap 590 1090
wait 1
screenshot {shots}/journey-pause.png
tap 320 568
wait 2
screenshot {shots}/journey-end.png
quit
"""


def journey(build, work):
    shots = os.path.join(work, "shots")
    os.makedirs(shots)
    taps = []
    for i in range(40):
        taps.append("tap %d %d\nwait 0.8" % (420 if i % 3 == 0 else 600, 150 + 90 * (i % 9)))
        taps.append("tap %d %d\nwait 1.2" % (75 + 90 * (i % 5), 60 + 90 * (i % 7)))
    script = os.path.join(work, "journey.txt")
    with open(script, "w") as f:
        f.write(JOURNEY.format(shots=shots, taps="\n".join(taps)))
    _, total, rss = run(launcher(build, os.path.join(work, "journey-data"), script))
    return total, rss, shots


def entry(name, value, unit, **extra):
    e = {"name": name, "run_type": "iteration", "iterations": 1, "real_time": value,
         "cpu_time": value, "time_unit": unit}
    e.update(extra)
    return e


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True, help="build folder (libtumblo.so, tumblo-host.jar, assets)")
    parser.add_argument("--out", required=True, help="JSON file to write")
    parser.add_argument("--runs", type=int, default=5, help="start-up runs (the median is reported)")
    parser.add_argument("--keep", help="folder to keep the journey's screenshots in")
    args = parser.parse_args()
    build = os.path.abspath(args.build)

    work = tempfile.mkdtemp(prefix="tumblo-startup-")
    try:
        first_dir = os.path.join(work, "first")
        os.makedirs(first_dir)
        first = start_up(build, first_dir)
        pictures = os.path.join(first_dir, "startup-data", "pictures")
        runs = []
        for i in range(args.runs):
            run_dir = os.path.join(work, "run%d" % i)
            os.makedirs(run_dir)
            runs.append(start_up(build, run_dir, pictures if os.path.isdir(pictures) else None))
        runs.sort(key=lambda r: r[0])
        wall, virtual, total, start_rss = runs[len(runs) // 2]
        journey_time, journey_rss, shots = journey(build, work)
        if args.keep:
            os.makedirs(args.keep, exist_ok=True)
            for name in os.listdir(shots):
                shutil.copy(os.path.join(shots, name), args.keep)
    finally:
        shutil.rmtree(work, ignore_errors=True)

    benchmarks = [
        entry("Startup/ToMainMenuAtRest", wall * 1e3, "ms",
              virtual_s=virtual, fastest_ms=runs[0][0] * 1e3, slowest_ms=runs[-1][0] * 1e3,
              runs=len(runs)),
        entry("Startup/FirstStartWithHostPictures", first[0] * 1e3, "ms", virtual_s=first[1]),
        entry("Startup/PeakRss", start_rss / 2**20, "MiB"),
        entry("Journey/PeakRss", journey_rss / 2**20, "MiB", wall_s=journey_time),
    ]
    with open(args.out, "w") as f:
        json.dump({"context": {"executable": "bench/startup.py"}, "benchmarks": benchmarks}, f, indent=1)
    for b in benchmarks:
        print("%-28s %10.1f %s" % (b["name"], b["real_time"], b["time_unit"]))


if __name__ == "__main__":
    main()
