"""The localised string table "GameData/LanguageString.plist".

Translators edit strings.json beside this file, never the plist: one entry per key,
{"CN": ..., "EN": ..., "usedBy": [classes], "note": optional hint for translators}.
A text that needs two lines holds one real line break in the JSON; the plist gets the
two characters backslash and n instead, which the game's string lookup turns into a line
break (only the first pair, so a text has at most two lines).
"""

import json
import pathlib
import plistlib
import re

TABLE_PATH = pathlib.Path(__file__).resolve().parent / "strings.json"
PLIST_PATH = "GameData/LanguageString.plist"
LANGUAGES = ("CN", "EN")

_KEY_RE = re.compile(r"^[A-Za-z][A-Za-z0-9_]*$")
_FIELDS = {"CN", "EN", "usedBy", "note"}
# printf conversions, "%%" included so that it is compared as well.
_CONVERSION_RE = re.compile(r"%(?:%|[-+ #0]*(?:\d+|\*)?(?:\.\d+)?(?:hh|h|ll|l|z|j|t)?[diouxXeEfgGcsp])")


def load_table(path=TABLE_PATH):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def conversions(text):
    return _CONVERSION_RE.findall(text)


def validate_table(table):
    """Returns a list of problems; an empty list means the table can be written."""
    problems = []
    if not isinstance(table, dict):
        return ["the table must be a JSON object of key -> entry"]
    for key, entry in sorted(table.items()):
        where = f"{key!r}"
        if not _KEY_RE.match(key):
            problems.append(f"{where}: a key is letters, digits and '_', starting with a letter")
        if key.endswith(("_CN", "_EN")):
            problems.append(f"{where}: write the key without its language suffix")
        if not isinstance(entry, dict):
            problems.append(f"{where}: the entry must be an object with CN, EN and usedBy")
            continue
        unknown = set(entry) - _FIELDS
        if unknown:
            problems.append(f"{where}: unknown fields {sorted(unknown)} (allowed: {sorted(_FIELDS)})")
        for lang in LANGUAGES:
            text = entry.get(lang)
            if not isinstance(text, str) or not text.strip():
                problems.append(f"{where}: the {lang} text is missing or empty")
                continue
            if "\\n" in text:
                problems.append(f"{where}: {lang} holds a literal backslash-n; write a real line break")
            if text.count("\n") > 1:
                problems.append(f"{where}: {lang} has more than two lines; only the first break is honoured")
            if any(line != line.strip() or not line for line in text.split("\n")):
                problems.append(f"{where}: {lang} has an empty line or spaces at a line's ends")
        cn, en = entry.get("CN"), entry.get("EN")
        if isinstance(cn, str) and isinstance(en, str) and conversions(cn) != conversions(en):
            problems.append(f"{where}: CN and EN differ in their placeholders "
                            f"({conversions(cn)} vs {conversions(en)})")
        used_by = entry.get("usedBy")
        if (not isinstance(used_by, list) or not used_by
                or not all(isinstance(c, str) and c for c in used_by)):
            problems.append(f"{where}: usedBy must list the classes that show the text")
    return problems


def plist_entries(table):
    entries = {}
    for key, entry in table.items():
        for lang in LANGUAGES:
            entries[f"{key}_{lang}"] = entry[lang].replace("\n", "\\n")
    return entries


def render(table):
    return plistlib.dumps(plist_entries(table), fmt=plistlib.FMT_XML, sort_keys=True)


def _write_if_changed(path, data):
    if path.exists() and path.read_bytes() == data:
        return
    path.parent.mkdir(parents=True, exist_ok=True)
    tmp = path.with_name(path.name + ".tmp")
    tmp.write_bytes(data)
    tmp.replace(path)


def build(out_root: pathlib.Path, manifest: dict) -> None:
    listed = manifest.get("strings") if isinstance(manifest, dict) else None
    if isinstance(listed, dict) and listed.get("path") not in (None, PLIST_PATH):
        raise ValueError(f"the manifest names the string table {listed.get('path')}; "
                         f"strings.py writes {PLIST_PATH}")
    table = load_table()
    problems = validate_table(table)
    if problems:
        raise ValueError(f"{TABLE_PATH.name}: " + "; ".join(problems))
    _write_if_changed(pathlib.Path(out_root) / PLIST_PATH, render(table))
