#!/usr/bin/env python3
"""The journey runner's own checks: scripts expand as documented, and every kind of expectation
fails when it should (a checker that always agrees would let every journey pass)."""
import json
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import journey  # noqa: E402

FAILED = []


def check(condition, what):
    if not condition:
        FAILED.append(what)


def node(name, type_="Node", children=(), **fields):
    n = {"type": type_, "name": name, "visible": fields.pop("visible", True)}
    n.update(fields)
    n["children"] = list(children)
    return n


def write(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def expect(folder, text, tags=("zh", "fast")):
    """The failures of an expectation file in `folder`, and how many lines were checked."""
    path = os.path.join(folder, "x.expect")
    write(path, text)
    failures = []
    checked = journey.check_expectations(path, set(tags), folder, failures)
    return failures, checked


def main():
    with tempfile.TemporaryDirectory() as folder:
        # --- Scripts: tags, includes, places, restarts, options ---
        os.makedirs(os.path.join(folder, "steps"))
        write(os.path.join(folder, "steps", "go.inc"), "tap here\n@en wait 2\n")
        write(os.path.join(folder, "a.script"),
              "# comment\n@place here 10 20\n@options --coins 5\n@include steps/go.inc\n"
              "@zh @slow wait 1\n@zh @fast wait 3\n@restart --start-time 9\ndrag here here 0.5\ndump d.json\n")
        plan = journey.Plan()
        journey.expand_script(os.path.join(folder, "a.script"), {"zh", "fast"}, {}, plan)
        check(plan.runs == [["tap 10 20", "wait 3"], ["drag 10 20 10 20 0.5", "dump d.json"]],
              f"script expansion: {plan.runs}")
        check(plan.options == ["--coins", "5"], f"options: {plan.options}")
        check(plan.run_options == [[], ["--start-time", "9"]], f"options of one run: {plan.run_options}")
        check(journey.without_online_params(["env", "TUMBLO_ONLINE_PARAMS=/p.json", "java"]) == ["env", "java"],
              "the online parameters stay out of a journey's launcher")
        for bad in ("tap nowhere\n", "@jump\n", "@include missing.inc\n"):
            write(os.path.join(folder, "b.script"), bad)
            try:
                journey.expand_script(os.path.join(folder, "b.script"), {"zh"}, {}, journey.Plan())
                FAILED.append(f"accepted the script line {bad.strip()!r}")
            except journey.JourneyError:
                pass

        # --- Dumps ---
        scene = node("", "Scene", [
            node("Menu", "Menu", [
                node("Start", "MenuItemImage", [node("Caption", "Label", text="Play"), node("Two", "Label", text="Play on\nnow")]),
                node("Hidden", "Sprite", visible=False, children=[node("Inner", "Label", text="x")]),
            ]),
            node("", "GKResultLayer", [node("Score", "Label", text="18", position=[555.01, 831])]),
        ])
        write(os.path.join(folder, "s.json"), json.dumps(scene))
        other = json.loads(json.dumps(scene))
        other["children"][1]["children"][0]["text"] = "19"
        write(os.path.join(folder, "t.json"), json.dumps(other))

        holding = [
            "s.json has Menu/Start/Caption text=Play shown",
            "s.json has Start",
            's.json has Two "text~=^Play on"',
            "s.json has Two 'text=\"Play on\\nnow\"'",
            's.json has Two "text~=^Play on\\nnow$"',
            "s.json has GKResultLayer/Score text=18 position~=^555",
            "s.json has Inner hidden",
            "s.json lacks Inner shown",
            "s.json lacks Start/Caption text=Continue",
            "s.json count 3 * type=Label shown",
            "s.json count 3 Menu/* type=Label",
            "s.json same s.json * type=Label fields=text",
            "s.json differs t.json Score fields=text",
            "@en s.json has Nothing",
            "calls has ^QBA",
            "calls lacks ^QBB",
            "calls count 2 ^QB",
            'calls order ^QBA "^QBC 1 \\"x y\\"$"',
            "calls1 count 1 ^QBA",
            "calls2 has QBC",
            "file png shared/*.png",
            "file exists shared/*",
        ]
        write(os.path.join(folder, "calls1.log"), "QBA\n")
        write(os.path.join(folder, "calls2.log"), 'QBC 1 "x y"\n')
        os.makedirs(os.path.join(folder, "shared"))
        with open(os.path.join(folder, "shared", "a.png"), "wb") as f:
            f.write(journey.PNG_SIGNATURE + b"rest")
        write(os.path.join(folder, "shared", "b.txt"), "not a picture")
        failures, checked = expect(folder, "\n".join(holding) + "\n")
        check(not failures, "expectations that hold failed:\n" + "\n".join(failures))
        check(checked == len(holding) - 1, f"the @en line is skipped in Chinese: {checked} checked")

        failing = [
            "s.json has Menu/Start/Caption text=Continue",
            "s.json has Inner shown",
            's.json has Two "text=Play on"',
            "s.json has Hidden/Start",
            "s.json lacks Start",
            "s.json count 4 * type=Label shown",
            "s.json same t.json Score fields=text",
            "s.json differs s.json Score fields=text",
            "missing.json has Start",
            "calls has ^QBZ",
            "calls lacks ^QBA",
            "calls count 1 ^QB",
            "calls order ^QBC ^QBA",
            "calls2 has QBA",
            "file png shared/*.txt",
            "file exists nothing/*",
        ]
        for line in failing:
            failures, _ = expect(folder, line + "\n")
            check(len(failures) == 1, f"'{line}' should fail once: {failures}")

    # Repeated runs: the files compared, and the run's own folder made neutral.
    with tempfile.TemporaryDirectory() as folder:
        for k in (1, 2):
            copy = os.path.join(folder, f"copy{k}")
            os.makedirs(os.path.join(copy, "data", "shared"))
            os.makedirs(os.path.join(copy, "data", "game"))
            write(os.path.join(copy, "menu.json"), '{"name": "Menu"}')
            write(os.path.join(copy, "calls1.log"), f'QBSharePicture 3 "{copy}/shot.png"\n')
            write(os.path.join(copy, "run1.log"), f"[host] run {k} took {k} s\n")
            write(os.path.join(copy, "data", "game", "UserDefault.xml"), f"<t>{k}</t>")
            write(os.path.join(copy, "data", "shared", "share-0001.json"), "{}")
        one = journey.compared_files(os.path.join(folder, "copy1"))
        check(sorted(one) == ["calls1.log", "data/shared/share-0001.json", "menu.json"],
              f"compared: dumps, call logs, shares, not launcher logs or the game's files: {sorted(one)}")
        check(one == journey.compared_files(os.path.join(folder, "copy2")),
              "the same run in another folder compares equal")
        write(os.path.join(folder, "copy2", "menu.json"), '{"name": "Wait"}')
        check(one != journey.compared_files(os.path.join(folder, "copy2")), "a changed dump differs")

    if FAILED:
        print("journey runner self-test failed:\n" + "\n".join(FAILED), file=sys.stderr)
        return 1
    print("journey runner self-test: all checks hold")
    return 0


if __name__ == "__main__":
    sys.exit(main())
