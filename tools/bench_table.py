#!/usr/bin/env python3
"""Turns the JSON of a `make bench` run (Google Benchmark's --benchmark_out files and
bench/startup.py's) into the markdown table of the README's "Performance" section.

    tools/bench_table.py build-bench/bench/*.json               # prints the table
    tools/bench_table.py build-bench/bench/*.json --readme README.md
        # also puts it between the README's bench-table markers
"""
import argparse
import json
import os
import platform
import re
import sys

FRAME_MS = 1000.0 / 60.0
SCALE = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}  # to milliseconds


def load(paths):
    found = {}
    context = {}
    for path in paths:
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
        if "num_cpus" in data.get("context", {}):
            context = data["context"]
        for b in data.get("benchmarks", []):
            if b.get("run_type", "iteration") != "iteration" or b.get("error_occurred"):
                continue
            found[b["name"]] = b
    return found, context


def ms(b):
    return b["real_time"] * SCALE[b.get("time_unit", "ns")]


def us(b):
    return ms(b) * 1e3


def cpu_model():
    try:
        with open("/proc/cpuinfo", encoding="utf-8") as f:
            for line in f:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.processor() or "unknown CPU"


def verdict(ok):
    return "met" if ok else "**missed**"


def table(found, context):
    rows = []

    def get(name):
        return found.get(name)

    def by_prefix(prefix):
        return [(n, b) for n, b in found.items() if n.startswith(prefix)]

    update = get("BM_GameChainFrameUpdate/manual_time")
    if update:
        median = update["median_ms"]
        rows.append(("Game frame, chain of 20 flying, update", "%.1f µs median, %.1f µs p99, %.1f µs max"
                     % (median * 1e3, update["p99_ms"] * 1e3, update["max_ms"] * 1e3),
                     "< 0.2 ms median", verdict(median < 0.2)))
    # Update + software render at each phone size, beside the floor measured in the same run
    # (a fill plus a source-over of one full screen).
    budgets = {(640, 1136): 1.0, (1080, 1920): 3.0}
    sizes = []
    for name, b in by_prefix("BM_GameChainFrameUpdateRender/"):
        m = re.match(r"BM_GameChainFrameUpdateRender/(\d+)/(\d+)(?:/(\d+))?/manual_time", name)
        if m:
            keeps = m.group(3) is None or m.group(3) != "0"
            sizes.append((not keeps, (int(m.group(1)), int(m.group(2))), b))
    for drawsAll, (w, h), b in sorted(sizes):
        median = b["median_ms"]
        ratio = b.get("floor_ratio", 0.0)
        figure = ("%.2f ms median, %.2f ms p99; floor %.2f ms, %.2f× floor"
                  % (median, b["p99_ms"], b.get("floor_ms", 0.0), ratio))
        if drawsAll:
            rows.append(("Game frame, same, every draw made (nothing kept) %d × %d" % (w, h),
                         figure, "—", "reference"))
            continue
        if "backdrop_kept_share" in b:
            figure += "; kept backdrop in %.0f %% of frames" % (100.0 * b["backdrop_kept_share"])
        budget = budgets.get((w, h))
        goal = ("≤ %.1f ms, " % budget if budget else "") + "≤ 1.6× floor"
        ok = ratio <= 1.6 and (budget is None or median <= budget)
        rows.append(("Game frame, same, update + software render %d × %d" % (w, h),
                     figure, goal, verdict(ok)))
    idle = get("BM_GameIdleFrame")
    if idle:
        rows.append(("Idle frame (game scene at rest, renderer set)",
                     "%.2f µs, %d frames drawn" % (us(idle), idle.get("drawn_frames", 0)),
                     "nothing drawn", verdict(idle.get("drawn_frames", 1) == 0)))
    for arg, what in (("0", "SDL accelerated renderer"), ("1", "own rasteriser, one upload")):
        win = get("BM_GameChainFrameWindow/%s/manual_time" % arg)
        if win:
            rows.append(("Game frame in a hidden 640 × 1136 window, presented (%s)" % what,
                         "%.2f ms median, %.2f ms p99" % (win["median_ms"], win["p99_ms"]),
                         "—", "reference"))
    synthetic = get("BM_GameFrameOffscreen")
    if synthetic:
        rows.append(("Synthetic frame (frame_benchmark), draw only", "%.2f ms" % ms(synthetic), "—", "reference"))
    alloc = get("BM_SteadyPlayAllocations/iterations:5")
    if alloc:
        worst = alloc["max_frame_bytes"]
        rows.append(("Allocations per frame, steady play (drawn)",
                     "%.1f calls / %.0f B mean; worst frame %d calls / %.1f KiB; idle frame %.0f calls"
                     % (alloc["allocs_per_frame"], alloc["bytes_per_frame"], alloc["max_frame_allocs"],
                        worst / 1024.0, alloc["idle_allocs_per_frame"]),
                     "≤ 3.3 calls a frame, idle 0, no frame over a few KiB",
                     verdict(alloc["allocs_per_frame"] <= 3.3 and alloc["idle_allocs_per_frame"] == 0
                             and worst <= 8 * 1024)))
        rows.append(("Allocations of the move itself (touch, 20 blocks erased)",
                     "%.0f calls / %.1f KiB" % (alloc["move_allocs"], alloc["move_bytes"] / 1024.0), "—", "between frames"))
    store = get("BM_UserDataIntRoundTrip")
    if store:
        rows.append(("GKUserData setIntForKey + getIntForKey (no flush)", "%.2f µs" % us(store), "< 5 µs",
                     verdict(us(store) < 5.0)))
    for size in ("64", "4096"):
        ours = get("BM_GKBlowFishEcb/" + size)
        ref = get("BM_OpenSslBlowfishEcb/" + size)
        if ours and ref:
            ratio = ms(ours) / ms(ref)
            rows.append(("Blowfish ECB, %s B: GKBlowFish vs OpenSSL BF_ecb_encrypt" % size,
                         "%.0f vs %.0f MB/s (%.2f× OpenSSL's time)"
                         % (ours["bytes_per_second"] / 1e6, ref["bytes_per_second"] / 1e6, ratio),
                         "≤ 1.5×", verdict(ratio <= 1.5)))
    parses = sorted(by_prefix("BM_Parse/"), key=lambda nb: -ms(nb[1]))
    for name, b in parses:
        shape = name.split("/", 1)[1]
        rows.append(("Parse %s (%.1f KiB)" % (shape, b["json_bytes"] / 1024.0), "%.1f µs" % us(b),
                     "well under a frame (< 1 ms)", verdict(ms(b) < 1.0)))
    start = get("Startup/ToMainMenuAtRest")
    if start:
        rows.append(("Start-up to the main menu taking touches (Java host, headless, latency 0; "
                     "host pictures already drawn)",
                     "%.0f ms median of %d (%.0f–%.0f)" % (ms(start), start["runs"], start["fastest_ms"], start["slowest_ms"]),
                     "< 1.5 s", verdict(ms(start) < 1500)))
    first = get("Startup/FirstStartWithHostPictures")
    if first:
        rows.append(("First start with the host drawing its platform pictures (apart from the above)",
                     "%.0f ms" % ms(first), "—", "reference"))
    for key, what in (("Startup/PeakRss", "Peak memory (max RSS), start-up run"),
                      ("Journey/PeakRss", "Peak memory (max RSS), headless journey")):
        b = get(key)
        if b:
            mib = b["real_time"]
            rows.append((what, "%.0f MiB" % mib, "< 200 MB", verdict(mib * 2**20 < 200e6)))

    lines = ["| Measure | Figure | Goal | |", "|---|---|---|---|"]
    lines += ["| %s | %s | %s | %s |" % r for r in rows]
    machine = "%s, nproc %s" % (cpu_model(), os.cpu_count())
    if context:
        machine += ", load average %s during the run" % ", ".join("%.1f" % x for x in context.get("load_avg", []))
        machine += ", %s" % context.get("date", "")
    return machine, "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("json", nargs="+")
    parser.add_argument("--readme", help="README whose bench-table section is replaced")
    args = parser.parse_args()
    found, context = load(args.json)
    if not found:
        sys.exit("no benchmark results in " + " ".join(args.json))
    machine, text = table(found, context)
    block = "Measured on %s (Release build, `make bench`).\n\n%s\n" % (machine, text)
    print(block)
    if args.readme:
        with open(args.readme, encoding="utf-8") as f:
            readme = f.read()
        pattern = re.compile(r"(<!-- bench-table -->\n).*?(<!-- /bench-table -->)", re.S)
        if not pattern.search(readme):
            sys.exit("%s has no <!-- bench-table --> ... <!-- /bench-table --> section" % args.readme)
        readme = pattern.sub(lambda m: m.group(1) + block + m.group(2), readme)
        with open(args.readme, "w", encoding="utf-8") as f:
            f.write(readme)


if __name__ == "__main__":
    main()
