#!/usr/bin/python3
"""Checks the string table against the game code.

Every key the code under src/ passes to getPlistString must have both language forms:
a string literal is looked up as it is; a literal with printf conversions
(getPlistString(format("Key%d", i))) must match at least one key of the table. Calls whose
key is computed some other way cannot be checked and are listed as notes.

  check_strings.py [--src DIR] [--plist FILE]   check the table (and a generated plist)
  check_strings.py --self-test                  check the code scanner on its own fixture
"""

import argparse
import pathlib
import plistlib
import re
import struct
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import fonts  # noqa: E402
import strings  # noqa: E402

# The language font each text is drawn in.
LANGUAGE_FONTS = {"CN": "FontFiles/Chinese.TTF", "EN": "FontFiles/AGENCYB.TTF"}

SOURCE_SUFFIXES = {".cpp", ".cc", ".cxx", ".h", ".hpp", ".hh", ".inl", ".mm"}
LOOKUP = "getPlistString"

_IDENT_RE = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
_STRING_PREFIXES = ("u8", "u", "U", "L")
_SIMPLE_ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "0": "\0", "\\": "\\", "'": "'", '"': '"',
                   "a": "\a", "b": "\b", "f": "\f", "v": "\v", "?": "?"}


def _unescape(body):
    out, i = [], 0
    while i < len(body):
        c = body[i]
        if c == "\\" and i + 1 < len(body):
            out.append(_SIMPLE_ESCAPES.get(body[i + 1], body[i + 1]))
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def tokenize(text):
    """C++ tokens as (kind, value, line): 'id', 'str', 'punct'. Comments and char literals
    are dropped; preprocessor lines are scanned like code (a key in a macro still counts)."""
    tokens, i, line, n = [], 0, 1, len(text)
    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
            i += 1
        elif c.isspace():
            i += 1
        elif text.startswith("//", i):
            end = text.find("\n", i)
            i = n if end < 0 else end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            line += text.count("\n", i, end)
            i = end
        elif c == '"' or c == "R" and text.startswith('R"', i):
            i, line = _string_token(text, i, line, tokens)
        elif c == "'":
            j = i + 1
            while j < n and text[j] != "'" and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            i = j + 1
        elif c.isalpha() or c == "_":
            m = _IDENT_RE.match(text, i)
            word = m.group()
            nxt = m.end()
            if word in _STRING_PREFIXES + tuple(p + "R" for p in _STRING_PREFIXES) and nxt < n \
                    and text[nxt] == '"':
                i, line = _string_token(text, nxt - (1 if word.endswith("R") else 0), line, tokens)
            else:
                tokens.append(("id", word, line))
                i = nxt
        elif c.isdigit():
            m = re.compile(r"[0-9A-Za-z_.']+").match(text, i)
            i = m.end()
        else:
            tokens.append(("punct", c, line))
            i += 1
    return tokens


def _string_token(text, i, line, tokens):
    start_line = line
    if text[i] == "R":
        m = re.compile(r'R"([^()\\ ]{0,16})\(').match(text, i)
        if not m:
            tokens.append(("punct", "R", line))
            return i + 1, line
        close = ")" + m.group(1) + '"'
        end = text.find(close, m.end())
        end = len(text) if end < 0 else end
        value = text[m.end():end]
        tokens.append(("str", value, start_line))
        return end + len(close), line + value.count("\n")
    j = i + 1
    while j < len(text) and text[j] != '"':
        if text[j] == "\n":  # unterminated literal: stop at the line end
            break
        j += 2 if text[j] == "\\" else 1
    tokens.append(("str", _unescape(text[i + 1:j]), start_line))
    return j + 1, line


def lookups(text):
    """Yields (line, argument tokens) for every call of the lookup function."""
    tokens = tokenize(text)
    for k, (kind, value, line) in enumerate(tokens):
        if kind != "id" or value != LOOKUP or k + 1 >= len(tokens) or tokens[k + 1][1] != "(":
            continue
        depth, j, arg = 0, k + 1, []
        while j < len(tokens):
            tok = tokens[j]
            if tok[0] == "punct" and tok[1] in "([{":
                depth += 1
            elif tok[0] == "punct" and tok[1] in ")]}":
                depth -= 1
                if depth == 0:
                    break
            if j > k + 1:
                arg.append(tok)
            j += 1
        yield line, arg


def pattern_regex(literal):
    parts, pos = [], 0
    for m in strings._CONVERSION_RE.finditer(literal):
        parts.append(re.escape(literal[pos:m.start()]))
        conv = m.group()
        if conv == "%%":
            parts.append("%")
        elif conv[-1] in "diu":
            parts.append(r"-?\d+")
        elif conv[-1] in "xXo":
            parts.append(r"[0-9A-Fa-f]+")
        else:
            parts.append(r".+")
        pos = m.end()
    parts.append(re.escape(literal[pos:]))
    return re.compile("^" + "".join(parts) + "$")


def scan(src_root):
    """Returns (literal keys {key: [where]}, patterns {literal: [where]}, unchecked [where])."""
    keys, patterns, unchecked = {}, {}, []
    root = pathlib.Path(src_root)
    files = sorted(p for p in root.rglob("*") if p.is_file() and p.suffix in SOURCE_SUFFIXES) \
        if root.is_dir() else []
    for path in files:
        text = path.read_text(encoding="utf-8", errors="replace")
        for line, arg in lookups(text):
            where = f"{path.relative_to(root)}:{line}"
            literals = [v for kind, v, _ in arg if kind == "str"]
            if arg and all(kind == "str" for kind, _, _ in arg):
                keys.setdefault("".join(literals), []).append(where)
                continue
            formats = [lit for lit in literals if strings.conversions(lit)]
            if formats:
                for lit in formats:
                    patterns.setdefault(lit, []).append(where)
            elif not _is_declaration(arg):
                unchecked.append(where)
    return keys, patterns, unchecked


def _is_declaration(arg):
    # The lookup's own declaration or definition: a parameter, not a key.
    if not arg or any(kind == "str" for kind, _, _ in arg):
        return not arg
    return len(arg) >= 2 and arg[-1][0] == "id" and (arg[-2][1] in "&*" or arg[-2][0] == "id")


def check(table, src_root, plist_path=None):
    """Returns (problems, notes)."""
    problems = list(strings.validate_table(table))
    notes = []
    keys, patterns, unchecked = scan(src_root)
    for key, wheres in sorted(keys.items()):
        if key not in table:
            problems.append(f"key {key!r} used at {', '.join(wheres)} is not in {strings.TABLE_PATH.name}")
    for literal, wheres in sorted(patterns.items()):
        rx = pattern_regex(literal)
        if not any(rx.match(k) for k in table):
            problems.append(f"no key of the table matches {literal!r} used at {', '.join(wheres)}")
    for where in unchecked:
        notes.append(f"key computed at {where} cannot be checked")
    problems += glyph_problems(table)

    with tempfile.TemporaryDirectory() as tmp:
        if not problems:
            strings.build(pathlib.Path(tmp), {})
            problems += compare_plist(table, pathlib.Path(tmp) / strings.PLIST_PATH)
    if plist_path is not None:
        problems += compare_plist(table, pathlib.Path(plist_path))
    notes.append(f"{len(table)} keys in the table; code uses {len(keys)} literal keys "
                 f"and {len(patterns)} key patterns")
    return problems, notes


def glyph_problems(table):
    problems = []
    for key, entry in sorted(table.items()):
        for lang, font in LANGUAGE_FONTS.items():
            text = entry.get(lang) if isinstance(entry, dict) else None
            if not isinstance(text, str):
                continue
            try:
                missing = fonts.missing_glyphs(font, text)
            except (RuntimeError, ValueError, struct.error) as e:
                return [f"{font}: cannot read its character map ({e})"]
            if missing:
                problems.append(f"{key!r}: {font} has no glyph for {''.join(missing)!r} ({lang})")
    return problems


def compare_plist(table, path):
    try:
        with open(path, "rb") as f:
            data = plistlib.load(f)
    except (OSError, plistlib.InvalidFileException, ValueError) as e:
        return [f"{path}: cannot be read as a property list ({e})"]
    expected = strings.plist_entries(table)
    problems = []
    for name in sorted(set(expected) | set(data)):
        if name not in data:
            problems.append(f"{path}: {name} is missing")
        elif name not in expected:
            problems.append(f"{path}: {name} is not in the table")
        elif data[name] != expected[name]:
            problems.append(f"{path}: {name} is {data[name]!r}, the table says {expected[name]!r}")
    return problems


SELF_TEST_SOURCE = r'''
// getPlistString("InComment") is not code
/* getPlistString("InBlockComment") */
void f(GKGameHelper* h, int kind, const std::string& name) {
    auto a = h->getPlistString("Present");
    auto b = h->getPlistString(
        "Multi" "Line");
    auto c = h->getPlistString(floe::format("Kind%d", kind));
    auto d = h->getPlistString(floe::format("Nothing%02d", kind));
    auto e = h->getPlistString(u8"Absent");
    auto g = h->getPlistString(name);
    auto s = "getPlistString(\"InString\")";
    char q = '"';
    auto r = h->getPlistString(R"(Raw)");
}
std::string GKGameHelper::getPlistString(const std::string& key) { return key; }
'''


def self_test():
    table = {k: {"CN": "中", "EN": "E", "usedBy": ["X"]}
             for k in ("Present", "MultiLine", "Kind0", "Kind1", "Raw")}
    with tempfile.TemporaryDirectory() as tmp:
        (pathlib.Path(tmp) / "game").mkdir()
        (pathlib.Path(tmp) / "game" / "Fixture.cpp").write_text(SELF_TEST_SOURCE, encoding="utf-8")
        keys, patterns, unchecked = scan(tmp)
        problems, _ = check(table, tmp)
    failures = []

    def expect(what, got, want):
        if got != want:
            failures.append(f"{what}: got {got!r}, want {want!r}")

    expect("literal keys", sorted(keys), ["Absent", "MultiLine", "Present", "Raw"])
    expect("key lines", keys.get("MultiLine"), ["game/Fixture.cpp:6"])
    expect("patterns", sorted(patterns), ["Kind%d", "Nothing%02d"])
    expect("unchecked", unchecked, ["game/Fixture.cpp:11"])
    expect("problems", sorted(p.split(" used at")[0] for p in problems),
           ["key 'Absent'", "no key of the table matches 'Nothing%02d'"])

    bad = {"Two": {"CN": "一\n二\n三", "EN": "a\nb", "usedBy": ["X"]},
           "Fmt": {"CN": "%d分", "EN": "%s points", "usedBy": ["X"]},
           "Empty_EN": {"CN": "中", "EN": " ", "usedBy": []}}
    found = strings.validate_table(bad)
    for needle in ("more than two lines", "placeholders", "EN text is missing",
                   "without its language suffix", "usedBy"):
        if not any(needle in p for p in found):
            failures.append(f"validation misses: {needle}")

    if not glyph_problems({"Odd": {"CN": "中", "EN": "中", "usedBy": ["X"]}}):
        failures.append("a Chinese glyph in the Latin font is not reported")
    if glyph_problems({"Ok": {"CN": "QB币，好的！", "EN": "Time's up: 90%!", "usedBy": ["X"]}}):
        failures.append("a text both fonts can show is reported")

    good = {"Two": {"CN": "第一行\n第二行", "EN": "One\nTwo", "usedBy": ["X"]}}
    entries = plistlib.loads(strings.render(good))
    expect("line break form", entries, {"Two_CN": "第一行\\n第二行", "Two_EN": "One\\nTwo"})
    expect("deterministic", strings.render(good), strings.render(dict(good)))

    for f in failures:
        print("FAIL:", f)
    print("self-test:", "failed" if failures else "passed")
    return 1 if failures else 0


def main():
    repo = pathlib.Path(__file__).resolve().parents[2]
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--src", default=str(repo / "src"), help="game code to scan")
    ap.add_argument("--plist", help="a generated LanguageString.plist to compare with the table")
    ap.add_argument("--self-test", action="store_true")
    args = ap.parse_args()
    if args.self_test:
        return self_test()
    try:
        table = strings.load_table()
    except (OSError, ValueError) as e:
        print(f"FAIL: {strings.TABLE_PATH}: {e}")
        return 1
    problems, notes = check(table, args.src, args.plist)
    for n in notes:
        print("note:", n)
    for p in problems:
        print("FAIL:", p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
