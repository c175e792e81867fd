#!/usr/bin/python3
"""Writes property-list fixtures with Python's plistlib, plus manifest.json describing what a
reader must get from each: the typed values of the good files and the list of malformed ones.

Usage: make_plist_fixtures.py OUTPUT_DIR
"""
import datetime
import json
import os
import plistlib
import random
import sys


def nested(depth, leaf):
    value = leaf
    for _ in range(depth):
        value = [value]
    return value


def main_dict():
    return {
        "ascii": "Hello, plist",
        "chinese": "你好，世界",
        "mixed": "QB币 x 100",
        "emoji": "snow \U0001F9CA",
        "markup": "<a href=\"x\">&amp; 'q'</a>",
        "empty": "",
        "spaces": "   ",
        "padded": "  both ends  ",
        "multiline": "line one\nline two",
        "键": "unicode key",
        "zero": 0,
        "answer": 42,
        "negative": -7,
        "int_max": 2**31 - 1,
        "int_min": -(2**31),
        "big": 2**40,
        "big_negative": -(2**40) - 3,
        "half": 1.5,
        "quarter_negative": -0.25,
        "pi": 3.141592653589793,
        "tenth": 0.1,
        "tiny": 1e-10,
        "huge": 1e100,
        "whole_real": 2.0,
        "yes": True,
        "no": False,
        "bytes": bytes(range(256)),
        "no_bytes": b"",
        "text_bytes": "漢字".encode("utf-8"),
        "when": datetime.datetime(2024, 2, 29, 13, 45, 30),
        "frames": {
            "ice_red.png": {
                "frame": "{{2,2},{100,100}}",
                "offset": "{0,0}",
                "rotated": False,
                "sourceSize": "{100,100}",
            },
            "ice_blue.png": {
                "frame": "{{104,2},{100,100}}",
                "offset": "{-1,1}",
                "rotated": True,
                "sourceSize": "{102,98}",
            },
        },
        "list": [1, "two", 3.5, True, {"inner": [[], {}]}, [-1, [-2, [-3]]]],
        "empty_dict": {},
        "empty_list": [],
        "deep": nested(200, "bottom"),
    }


def root_array():
    return ["first", 2, -3.75, False, {"k": "v"}, ["a", ["b"]], b"\x00\x01"]


def describe(value):
    if isinstance(value, bool):
        return {"bool": value}
    if isinstance(value, int):
        return {"int": value}
    if isinstance(value, float):
        return {"real": value}
    if isinstance(value, str):
        return {"string": value}
    if isinstance(value, bytes):
        return {"data_hex": value.hex()}
    if isinstance(value, datetime.datetime):
        # plistlib's own text form of a date.
        return {"date": "%04d-%02d-%02dT%02d:%02d:%02dZ" % (
            value.year, value.month, value.day, value.hour, value.minute, value.second)}
    if isinstance(value, dict):
        return {"dict": {k: describe(v) for k, v in value.items()}}
    if isinstance(value, list):
        return {"array": [describe(v) for v in value]}
    raise TypeError(type(value))


def edited(original, old, new):
    data = plistlib.dumps(original)
    assert old in data, old
    return data.replace(old, new, 1)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    files = {}
    valid = []
    malformed = []

    for name, root in (("nested.plist", main_dict()), ("array_root.plist", root_array())):
        files[name] = plistlib.dumps(root, sort_keys=False)
        valid.append({"file": name, "expect": describe(root)})

    good = plistlib.dumps({"a": 1, "b": 2})
    rng = random.Random(4648)
    cases = {
        "truncated.plist": (good[: len(good) // 2], "XML cut in half"),
        "too_deep.plist": (plistlib.dumps({"deep": nested(300, 1)}), "300 nested arrays"),
        "key_without_value.plist": (edited({"a": 1, "b": 2}, b"<integer>2</integer>", b""),
                                    "last key has no value"),
        "value_without_key.plist": (edited({"a": 1}, b"<key>a</key>", b""), "value with no key"),
        "bad_integer.plist": (edited({"a": 1}, b"<integer>1</integer>", b"<integer>12abc</integer>"),
                              "integer with trailing letters"),
        "bad_real.plist": (edited({"a": 1.5}, b"<real>1.5</real>", b"<real>one</real>"),
                           "real that is no number"),
        "unknown_element.plist": (edited({"a": 1}, b"<integer>1</integer>", b"<widget>1</widget>"),
                                  "element of no plist type"),
        "bad_data.plist": (edited({"a": b"xyz"}, b"eHl6", b"e$l6"), "data that is not Base64"),
        "binary.plist": (plistlib.dumps({"a": 1}, fmt=plistlib.FMT_BINARY), "binary plist"),
        "random_bytes.plist": (bytes(rng.randrange(256) for _ in range(512)), "random bytes"),
        "empty.plist": (b"", "empty file"),
        "empty_plist_element.plist": (b'<?xml version="1.0"?><plist version="1.0"></plist>',
                                      "plist element without a value"),
        "array_root_for_map.plist": (plistlib.dumps([1, 2]), "array where a dict is expected"),
    }
    for name, (data, why) in cases.items():
        files[name] = data
        malformed.append({"file": name, "why": why})

    for name, data in files.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
    # Written last: its presence means every fixture is complete.
    manifest = os.path.join(out, "manifest.json")
    with open(manifest + ".tmp", "w", encoding="utf-8") as f:
        json.dump({"valid": valid, "malformed": malformed}, f, ensure_ascii=False, indent=1)
    os.replace(manifest + ".tmp", manifest)


if __name__ == "__main__":
    main()
