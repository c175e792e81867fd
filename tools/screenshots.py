#!/usr/bin/env python3
"""Makes the README's screenshots: each screen of the table below is reached by a headless run
of the desktop launcher (the journeys' script language: tests/journeys/README.md, with their
steps/ and places), photographed, scaled to WIDTH pixels and written to the output folder.

    screenshots.py --launch 'java|-Xrs|...|DesktopMain|--library|...' --out docs/screenshots

`make screenshots` runs it on the normal build. Add a screen with one row of SCREENS.
"""
import argparse
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
JOURNEYS = os.path.join(os.path.dirname(HERE), "tests", "journeys")
sys.path.insert(0, JOURNEYS)
import journey  # noqa: E402

from PIL import Image  # noqa: E402

WIDTH = 320
LATENCY = 0

# file, language, what the player does before the picture (the last frame is taken)
SCREENS = [
    ("main_menu.png", "zh-CN", """
        @include steps/launch.inc
    """),
    ("main_menu_en.png", "en", """
        @include steps/launch.inc
    """),
    ("game_chain.png", "en", """
        @include steps/launch.inc
        tap menu_start
        @include steps/tutorial.inc
        # A row of three erases: the blocks are on their way out.
        tap board_r4_c2
        wait 0.2
    """),
    ("result.png", "en", """
        @include steps/launch.inc
        tap menu_start
        @include steps/tutorial.inc
        tap board_r4_c2
        wait 2
        @include steps/overflow.inc
        tap relive_close
        wait 3
        tap offer_close
        wait 1
    """),
    ("ranking.png", "en", """
        @seed 1
        @options --ranking-after 1 --zone UTC --start-time 1798020000
        @include steps/scoring_game.inc
        @include steps/ranking_from_result.inc
    """),
    ("challenge_vs.png", "en", """
        @seed 1
        @options --ranking-after 1 --zone UTC --start-time 1798020000
        @include steps/scoring_game.inc
        @include steps/ranking_from_result.inc
        @include steps/challenge_filled.inc
    """),
    ("challenge_won.png", "zh-CN", """
        @seed 1
        @options --ranking-after 1 --answer-delay 4 --zone UTC --start-time 1798020000
        @include steps/scoring_game.inc
        @include steps/ranking_from_result.inc
        @include steps/challenge_filled.inc
        tap vs_publish
        wait 1.5
        tap ranking_close
        wait 7
    """),
]


def shoot(launch, name, language, steps, out_dir, scratch):
    work = os.path.join(scratch, os.path.splitext(name)[0])
    os.makedirs(work)
    script = os.path.join(work, "shot.script")
    with open(script, "w", encoding="utf-8") as f:
        f.write("\n".join(line.strip() for line in steps.strip().splitlines()) + "\nscreenshot shot.png\n")
    plan, _ = journey.build_plan(script, language, LATENCY, base=JOURNEYS)
    journey.run_plan(plan, launch, language, LATENCY, work, timeout=240)
    picture = Image.open(os.path.join(work, "shot.png")).convert("RGB")
    height = round(picture.height * WIDTH / picture.width)
    picture = picture.resize((WIDTH, height), Image.LANCZOS)
    # A small palette keeps the files small; the screens are flat colours and text.
    picture = picture.quantize(colors=256, method=Image.Quantize.FASTOCTREE, dither=Image.Dither.NONE)
    target = os.path.join(out_dir, name)
    picture.save(target, optimize=True)
    print(f"screenshots: {target} ({os.path.getsize(target) // 1024} KiB)")


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--launch", required=True, help="launcher words joined by '|'")
    parser.add_argument("--out", required=True)
    parser.add_argument("only", nargs="*", help="file names of the screens to make (default: all)")
    args = parser.parse_args(argv)
    launch = [w for w in args.launch.split("|") if w]
    os.makedirs(args.out, exist_ok=True)
    with tempfile.TemporaryDirectory() as scratch:
        for name, language, steps in SCREENS:
            if args.only and name not in args.only:
                continue
            try:
                shoot(launch, name, language, steps, args.out, scratch)
            except journey.JourneyError as e:
                print(f"screenshots: {name}: {e}", file=sys.stderr)
                return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
