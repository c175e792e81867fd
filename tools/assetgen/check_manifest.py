#!/usr/bin/python3
"""Checks the asset manifest against the generated asset tree and against the game code.

  check_manifest.py --assets BUILD/assets --src SRC [--manifest FILE]
  check_manifest.py --self-test

(a) every manifest entry exists in the tree: files are there and decode, sheets list their
    frames inside their texture without overlap, text pictures exist in Chinese and English,
    animation files name their armature, movements and only frames that their sheets hold;
(b) every asset the code under src/ asks for is in the manifest: string literals that end in
    an asset extension, names passed to getLanguageImage, and stems passed to the
    rResouce*Name helpers (a literal with printf conversions must match some entry);
(c) nothing in the manifest is unused: an entry is checked only once one of the classes of
    its "usedBy" has a source file under src/, and then some literal in src/ must name it.
"""

import argparse
import json
import pathlib
import plistlib
import re
import struct
import sys
import zlib

HERE = pathlib.Path(__file__).resolve().parent
LANGS = ("CN", "EN")
ASSET_EXTENSIONS = (".png", ".plist", ".ccz", ".mp3", ".ExportJson", ".csb", ".TTF", ".ttf", ".tmx", ".jpg")
SOURCE_SUFFIXES = {".cpp", ".cc", ".cxx", ".h", ".hpp", ".hh", ".inl"}
RESOURCE_HELPERS = {
    "rResouceImageName": ".pvr.ccz",
    "rResoucePlistName": ".plist",
    "rResouceArmName": ".ExportJson",
    "rResouceTmxName": ".tmx",
}
IMAGE_FOLDER = "GameImage/"
# Suffixes that the helpers glue onto names; they are not assets of their own.
SUFFIX_LITERALS = {"_CN.png", "_EN.png", "_CN", "_EN"}

_CONVERSION = re.compile(r"%(?:%|[-+ #0]*\d*(?:\.\d+)?(?:hh|h|ll|l|z)?[diouxXsfgc])")


# ---- C++ string literals ---------------------------------------------------------------

_ESC = {"n": "\n", "t": "\t", "r": "\r", "0": "\0", "\\": "\\", "'": "'", '"': '"', "a": "\a",
        "b": "\b", "f": "\f", "v": "\v", "?": "?"}


def tokens(text):
    """Yields ("id", name), ("str", text, line) and ("p", char) tokens of C++ source;
    comments are skipped and adjacent string literals are joined."""
    i, n, line = 0, len(text), 1
    pending = None

    def flush():
        nonlocal pending
        if pending is not None:
            out = ("str", pending[0], pending[1])
            pending = None
            return out
        return None

    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
            i += 1
            continue
        if c.isspace():
            i += 1
            continue
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
            continue
        if text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            line += text.count("\n", i, j)
            i = j
            continue
        m = re.match(r'(?:u8|u|U|L)?R"([^(\s]{0,16})\(', text[i:])
        if m:
            end = ")" + m.group(1) + '"'
            j = text.find(end, i + m.end())
            j = n if j < 0 else j
            body = text[i + m.end():j]
            pending = (pending[0] + body, pending[1]) if pending else (body, line)
            line += body.count("\n")
            i = j + len(end)
            continue
        m = re.match(r'(?:u8|u|U|L)?"', text[i:])
        if m:
            j = i + m.end()
            buf = []
            while j < n and text[j] != '"' and text[j] != "\n":
                if text[j] == "\\" and j + 1 < n:
                    e = text[j + 1]
                    if e == "x":
                        hm = re.match(r"[0-9A-Fa-f]+", text[j + 2:])
                        buf.append(chr(int(hm.group(0), 16)) if hm else "x")
                        j += 2 + (len(hm.group(0)) if hm else 0)
                        continue
                    buf.append(_ESC.get(e, e))
                    j += 2
                    continue
                buf.append(text[j])
                j += 1
            body = "".join(buf)
            pending = (pending[0] + body, pending[1]) if pending else (body, line)
            i = j + 1
            continue
        t = flush()
        if t:
            yield t
        if c == "'":
            j = i + 1
            while j < n and text[j] != "'" and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            i = j + 1
            continue
        m = re.match(r"[A-Za-z_][A-Za-z0-9_]*", text[i:])
        if m:
            yield ("id", m.group(0))
            i += m.end()
            continue
        yield ("p", c)
        i += 1
    t = flush()
    if t:
        yield t


def scan_source(text):
    """(literals, calls): every string literal, and (function, literal) for f("literal")."""
    literals, calls = [], []
    prev2 = prev1 = None
    for tok in tokens(text):
        if tok[0] == "str":
            literals.append(tok[1])
            if prev1 == ("p", "(") and prev2 and prev2[0] == "id":
                calls.append((prev2[1], tok[1]))
        prev2, prev1 = prev1, tok
    return literals, calls


def pattern(literal):
    """A regex for a literal that holds printf conversions, or None for a plain literal."""
    if not _CONVERSION.search(literal):
        return None
    parts, last = [], 0
    for m in _CONVERSION.finditer(literal):
        parts.append(re.escape(literal[last:m.start()]))
        conv = m.group(0)
        parts.append("%" if conv == "%%" else ("[0-9]+" if conv[-1] in "diouxX" else ".*"))
        last = m.end()
    parts.append(re.escape(literal[last:]))
    return re.compile("^" + "".join(parts) + "$")


def names_match(literal, names):
    p = pattern(literal)
    if p is None:
        return literal in names
    return any(p.match(n) for n in names)


# ---- the manifest ------------------------------------------------------------------------

class Manifest:
    def __init__(self, doc):
        self.doc = doc
        self.pictures = doc.get("pictures", [])
        self.atlases = doc.get("atlases", [])
        self.text_pictures = doc.get("textPictures", [])
        self.animations = doc.get("animations", [])
        self.sounds = doc.get("sounds", [])
        self.fonts = doc.get("fonts", [])
        self.runtime = doc.get("runtimeFiles", [])
        strings = doc.get("strings")
        self.strings = [strings] if isinstance(strings, dict) and strings.get("path") else []

    def text_picture_frames(self, tp):
        return [f"{tp['name']}_{lang}.png" for lang in LANGS]

    def known_names(self):
        """Every name the code may use for an asset."""
        names = set()
        for p in self.pictures:
            names.add(p["path"])
        for a in self.atlases:
            names.update((a["image"], a["plist"]))
            names.update(f["name"] for f in a["frames"])
        for tp in self.text_pictures:
            names.update(self.text_picture_frames(tp))
        for section in (self.animations, self.sounds, self.fonts, self.strings, self.runtime):
            names.update(e["path"] for e in section if isinstance(e, dict) and "path" in e)
        return names

    def used_names(self, entry, kind):
        """Names by which code can refer to an entry (any one of them counts as a use)."""
        if kind == "atlas":
            return {entry["name"], entry["image"], entry["plist"]}
        if kind == "textPicture":
            return {entry["name"], *self.text_picture_frames(entry)}
        if kind == "animation":
            p = entry["path"]
            names = {p}
            if p.startswith(IMAGE_FOLDER) and p.endswith(".ExportJson"):
                names.add(p[len(IMAGE_FOLDER):-len(".ExportJson")])
            return names
        if kind == "frame":
            return {entry["name"]}
        return {entry["path"]}


# ---- (a) the generated tree --------------------------------------------------------------

def _png_size(path):
    data = path.read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise ValueError("not a PNG file")
    return struct.unpack(">II", data[16:24])


def _pvr_ccz_size(path):
    data = path.read_bytes()
    if data[:4] != b"CCZ!":
        raise ValueError("no CCZ header")
    length = struct.unpack(">I", data[12:16])[0]
    pvr = zlib.decompress(data[16:])
    if len(pvr) != length:
        raise ValueError("CCZ length %d, payload %d" % (length, len(pvr)))
    if struct.unpack("<I", pvr[:4])[0] != 0x03525650:
        raise ValueError("not a PVR version 3 image")
    height, width = struct.unpack("<II", pvr[24:32])
    if len(pvr) != 52 + width * height * 4:
        raise ValueError("pixel data does not match %dx%d RGBA8888" % (width, height))
    return width, height


def _rect(text):
    nums = [int(v) for v in re.findall(r"-?\d+", text)]
    if len(nums) != 4:
        raise ValueError("bad rectangle %r" % text)
    return nums


def check_tree(man, root):
    problems = []
    for p in man.pictures:
        f = root / p["path"]
        try:
            size = _png_size(f)
            if list(size) != list(p["size"]):
                problems.append(f"{p['path']}: is {size[0]}x{size[1]}, the manifest says {p['size']}")
        except (OSError, ValueError) as e:
            problems.append(f"{p['path']}: {e}")
    plist_frames = {}
    for a in man.atlases:
        name = a["name"]
        try:
            doc = plistlib.loads((root / a["plist"]).read_bytes())
        except (OSError, ValueError, plistlib.InvalidFileException) as e:
            problems.append(f"{a['plist']}: {e}")
            continue
        meta = doc.get("metadata", {})
        if meta.get("format") != 2:
            problems.append(f"{a['plist']}: metadata format {meta.get('format')!r}, expected 2")
        tex_name = pathlib.PurePosixPath(a["image"]).name
        for k in ("textureFileName", "realTextureFileName"):
            if meta.get(k) != tex_name:
                problems.append(f"{a['plist']}: {k} {meta.get(k)!r}, expected {tex_name!r}")
        try:
            tex = _pvr_ccz_size(root / a["image"]) if a["texture"] == "pvr.ccz" else _png_size(root / a["image"])
        except (OSError, ValueError) as e:
            problems.append(f"{a['image']}: {e}")
            continue
        if meta.get("size") != "{%d,%d}" % tex:
            problems.append(f"{a['plist']}: size {meta.get('size')!r}, texture is {tex[0]}x{tex[1]}")
        frames = doc.get("frames", {})
        plist_frames[name] = frames
        expected = {f["name"]: f["size"] for f in a["frames"]}
        for tp in man.text_pictures:
            if tp["atlas"] == name:
                for lang, fname in zip(LANGS, man.text_picture_frames(tp)):
                    expected[fname] = tp["size"][lang]
        rects = []
        for fname, size in sorted(expected.items()):
            fr = frames.get(fname)
            if fr is None:
                problems.append(f"{a['plist']}: frame {fname} is missing")
                continue
            x, y, w, h = _rect(fr.get("frame", ""))
            if [w, h] != list(size) or fr.get("sourceSize") != "{%d,%d}" % (w, h):
                problems.append(f"{a['plist']}: frame {fname} is {w}x{h}, the manifest says {size}")
            if x < 0 or y < 0 or x + w > tex[0] or y + h > tex[1]:
                problems.append(f"{a['plist']}: frame {fname} lies outside the {tex[0]}x{tex[1]} texture")
            if fr.get("rotated") not in (False, True):
                problems.append(f"{a['plist']}: frame {fname} has no rotated flag")
            rects.append((x, y, x + w, y + h, fname))
        extra = sorted(set(frames) - set(expected))
        if extra:
            problems.append(f"{a['plist']}: frames not in the manifest: {extra}")
        rects.sort()
        for i, r in enumerate(rects):
            for s in rects[i + 1:]:
                if s[0] >= r[2]:
                    break
                if s[1] < r[3] and r[1] < s[3]:
                    problems.append(f"{a['plist']}: frames {r[4]} and {s[4]} overlap")
    atlas_by_name = {a["name"]: a for a in man.atlases}
    for tp in man.text_pictures:
        if tp["atlas"] not in atlas_by_name:
            problems.append(f"text picture {tp['name']}: unknown sheet {tp['atlas']}")
        for lang in LANGS:
            if not tp.get("text", {}).get(lang):
                problems.append(f"text picture {tp['name']}: no {lang} text")
    for an in man.animations:
        problems += check_animation(an, root, atlas_by_name, plist_frames)
    for section, module in (("sounds", "sounds"), ("fonts", "fonts"), ("strings", "strings")):
        entries = getattr(man, section)
        if not (HERE / f"{module}.py").exists():
            continue
        for e in entries:
            if not (root / e["path"]).is_file() or (root / e["path"]).stat().st_size == 0:
                problems.append(f"{e['path']}: missing or empty ({section})")
    return problems


def check_animation(an, root, atlas_by_name, plist_frames):
    path = an["path"]
    try:
        doc = json.loads((root / path).read_text(encoding="utf-8"))
    except (OSError, ValueError) as e:
        return [f"{path}: {e}"]
    problems = []
    if doc.get("format") != "floe-armature" or doc.get("version") != 1:
        problems.append(f"{path}: not floe-armature version 1")
    want = [(atlas_by_name[t]["plist"], atlas_by_name[t]["image"]) for t in an["textures"] if t in atlas_by_name]
    got = [(t.get("plist"), t.get("image")) for t in doc.get("textures", [])]
    if got != want:
        problems.append(f"{path}: textures {got}, expected {want}")
    frames = set()
    for t in an["textures"]:
        frames |= set(plist_frames.get(t, {}))
    arm = next((a for a in doc.get("armatures", []) if a.get("name") == an["armature"]), None)
    if arm is None:
        return problems + [f"{path}: no armature {an['armature']}"]
    bones = {}
    for b in arm.get("bones", []):
        bones[b.get("name")] = b
        for d in b.get("displays", []):
            if d.get("frame") not in frames:
                problems.append(f"{path}: bone {b.get('name')} shows {d.get('frame')}, which no sheet of it holds")
    for b in bones.values():
        if b.get("parent") and b["parent"] not in bones:
            problems.append(f"{path}: bone {b['name']} has an unknown parent {b['parent']}")
    anim = next((a for a in doc.get("animations", []) if a.get("armature") == an["armature"]), None)
    moves = [m.get("name") for m in (anim or {}).get("movements", [])]
    if moves[:len(an["movements"])] != an["movements"]:
        problems.append(f"{path}: movements {moves}, expected {an['movements']}")
    for m in (anim or {}).get("movements", []):
        d = m.get("duration", 0)
        if not isinstance(d, int) or d <= 0:
            problems.append(f"{path}: movement {m.get('name')} has duration {d!r}")
        for bname, keys in m.get("bones", {}).items():
            if bname not in bones:
                problems.append(f"{path}: movement {m.get('name')} animates unknown bone {bname}")
            fr = [k.get("frame") for k in keys]
            if fr != sorted(fr) or any(not (0 <= f <= d) for f in fr):
                problems.append(f"{path}: movement {m.get('name')} bone {bname}: keyframes {fr} unsorted or outside 0..{d}")
            for k in keys:
                disp = k.get("display")
                if disp is not None and not (-1 <= disp < len(bones.get(bname, {}).get("displays", []))):
                    problems.append(f"{path}: movement {m.get('name')} bone {bname}: display {disp} does not exist")
        for ev in m.get("events", []):
            if ev.get("bone") not in bones or not (0 <= ev.get("frame", -1) <= d):
                problems.append(f"{path}: movement {m.get('name')}: bad event {ev}")
    return problems


# ---- (b) and (c) against the code ---------------------------------------------------------

def scan_tree(src):
    """(literals, calls, classes with a source file) of every source file under src."""
    literals, calls, classes = [], [], set()
    for f in sorted(pathlib.Path(src).rglob("*")):
        if f.suffix not in SOURCE_SUFFIXES or not f.is_file():
            continue
        classes.add(f.stem)
        text = f.read_text(encoding="utf-8", errors="replace")
        lits, cls = scan_source(text)
        rel = f.relative_to(src)
        literals += [(lit, rel) for lit in lits]
        calls += [(fn, lit, rel) for fn, lit in cls]
    return literals, calls, classes


def is_suffix_literal(lit):
    stem = lit
    for ext in (".pvr.ccz",) + ASSET_EXTENSIONS:
        if stem.endswith(ext):
            stem = stem[:-len(ext)]
            break
    return lit in SUFFIX_LITERALS or stem == "" or lit.startswith(".") or "%s" in lit


def check_code(man, src):
    problems, notes = [], []
    literals, calls, classes = scan_tree(src)
    known = man.known_names()
    text_names = {tp["name"] for tp in man.text_pictures}
    for lit, where in literals:
        if any(lit.endswith(ext) for ext in ASSET_EXTENSIONS) and not any(ch.isspace() for ch in lit):
            if is_suffix_literal(lit):
                continue
            if not names_match(lit, known):
                problems.append(f"{where}: the code asks for {lit!r}, which the manifest does not list")
    for fn, lit, where in calls:
        if fn == "getLanguageImage" and not names_match(lit, text_names):
            problems.append(f"{where}: getLanguageImage({lit!r}) has no text picture in the manifest")
        if fn in RESOURCE_HELPERS:
            path = IMAGE_FOLDER + lit + RESOURCE_HELPERS[fn]
            if not names_match(path, known):
                problems.append(f"{where}: {fn}({lit!r}) is {path}, which the manifest does not list")
    # (c)
    lits = [lit for lit, _ in literals]
    plain = set(lits)
    patterns = [p for p in (pattern(lit) for lit in set(lits)) if p is not None]

    def referenced(names):
        return any(n in plain or any(p.match(n) for p in patterns) for n in names)

    entries = [(p, "picture") for p in man.pictures]
    for a in man.atlases:
        entries.append((a, "atlas"))
        entries += [(f, "frame") for f in a["frames"]]
    entries += [(tp, "textPicture") for tp in man.text_pictures]
    entries += [(an, "animation") for an in man.animations]
    entries += [(s, "sound") for s in man.sounds if isinstance(s, dict)]
    by_path = {an["path"]: an for an in man.animations}
    checked = skipped = 0
    for e, kind in entries:
        users = e.get("usedBy") or []
        present = sorted(set(users) & classes)
        if not present:
            skipped += 1
            continue
        checked += 1
        via = e.get("via")
        if via and via in by_path:
            names = man.used_names(by_path[via], "animation")
        else:
            names = man.used_names(e, kind)
        if not referenced(names):
            label = e.get("name") or e.get("path")
            problems.append(f"{label} ({kind}) is used by {', '.join(present)} according to the manifest, "
                            f"but no literal under src/ names it")
    notes.append(f"unused-entry check: {checked} entries checked; {skipped} skipped because none of "
                 f"their usedBy classes has a source file under src/ yet")
    notes.append(f"code scan: {len(classes)} source files, {len(literals)} string literals")
    return problems, notes


def load(path):
    with open(path, encoding="utf-8") as f:
        return Manifest(json.load(f))


def run(manifest_path, assets, src):
    man = load(manifest_path)
    problems = check_tree(man, pathlib.Path(assets))
    code_problems, notes = check_code(man, pathlib.Path(src))
    return problems + code_problems, notes


# ---- self test --------------------------------------------------------------------------

SELF_TEST_SOURCE = r'''
// "Commented.png" must not count
/* neither "Block.png" */
auto a = Sprite::createWithSpriteFrameName("GameScene_Coin.png");
auto b = GKGameHelper::GetInstance()->getLanguageImage("GameScene_Logo");
auto c = StringUtils::format("GameScene_Color%d.png", 3);
auto d = rResouceImageName("GameScene/" "GameSceneImage");
auto e = R"(raw "Quoted.png")";
auto f = getLanguageImage("Missing_Text");
char g = '"';
auto h = "Not\"Listed.png";
log("cannot load %s.png");
'''


def self_test():
    lits, calls = scan_source(SELF_TEST_SOURCE)
    expect_lits = ["GameScene_Coin.png", "GameScene_Logo", "GameScene_Color%d.png", "GameScene/GameSceneImage",
                   'raw "Quoted.png"', "Missing_Text", 'Not"Listed.png', "cannot load %s.png"]
    failures = []
    if lits != expect_lits:
        failures.append(f"literals {lits}")
    if ("getLanguageImage", "GameScene_Logo") not in calls or ("rResouceImageName", "GameScene/GameSceneImage") not in calls:
        failures.append(f"calls {calls}")
    if not names_match("GameScene_Color%d.png", {"GameScene_Color5.png"}) or names_match("GameScene_Color%d.png", {"GameScene_ColorX.png"}):
        failures.append("printf patterns")
    if not is_suffix_literal("_CN.png") or is_suffix_literal("GameScene_Coin.png"):
        failures.append("suffix literals")
    for f in failures:
        print("self test FAILED:", f)
    if not failures:
        print("self test passed")
    return 1 if failures else 0


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--assets")
    p.add_argument("--src")
    p.add_argument("--manifest", default=str(HERE / "manifest.json"))
    p.add_argument("--self-test", action="store_true")
    args = p.parse_args(argv)
    if args.self_test:
        return self_test()
    if not args.assets or not args.src:
        p.error("--assets and --src are needed")
    try:
        problems, notes = run(args.manifest, args.assets, args.src)
    except (OSError, ValueError, KeyError) as e:
        print(f"check_manifest: cannot check: {e}")
        return 1
    for n in notes:
        print(n)
    for pr in problems:
        print("PROBLEM:", pr)
    print(f"{len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
