#!/usr/bin/python3
"""Writes the game's complete asset tree from manifest.json.

  generate.py --out BUILD/assets [--contact-sheet BUILD/asset-contact-sheet.png] [--stamp FILE]
              [--jobs N]

Pictures, sprite sheets, localised text pictures and animation data come from the painters
in art.py and the builders in anim.py; the string table, the fonts and the sounds come from
strings.py, fonts.py and sounds.py beside this file, each run only when it is present.
The output depends only on the inputs: no time stamps, fixed random seeds, sorted order.
Files whose bytes do not change are not rewritten.
"""

import argparse
import importlib
import json
import multiprocessing
import os
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

import anim  # noqa: E402
import art  # noqa: E402
import atlas  # noqa: E402
import contact  # noqa: E402

MANIFEST = HERE / "manifest.json"
LANGS = ("CN", "EN")
TEXT_MODULES = ("strings", "fonts", "sounds")


class AssetError(Exception):
    pass


def load_manifest(path=MANIFEST):
    with open(path, encoding="utf-8") as f:
        doc = json.load(f)
    if doc.get("format") != "tumblo-asset-manifest":
        raise AssetError(f"{path}: not an asset manifest")
    return doc


def write_if_changed(path, data):
    path = pathlib.Path(path)
    if path.exists() and path.stat().st_size == len(data) and path.read_bytes() == data:
        return False
    path.parent.mkdir(parents=True, exist_ok=True)
    tmp = path.with_name(path.name + ".tmp")
    tmp.write_bytes(data)
    os.replace(tmp, path)
    return True


def painter_args(entry, lang):
    a = dict(entry.get("args") or {})
    by_lang = a.pop("byLang", None)
    if by_lang and lang:
        a.update(by_lang[lang])
    if "text" in entry and "text" not in a:
        a["text"] = entry["text"]
    return a


def render(entry, name, size, lang):
    fn = art.PAINTERS.get(entry["draw"])
    if fn is None:
        raise AssetError(f"{name}: no painter named {entry['draw']!r}")
    w, h = size
    a = painter_args(entry, lang)
    try:
        im = fn(w, h, a, lang or a.get("lang"))
    except (ValueError, KeyError) as e:
        raise AssetError(f"{name}: {e}") from e
    if im.mode != "RGBA" or im.size != (w, h):
        raise AssetError(f"{name}: painter {entry['draw']} made {im.mode} {im.size}, expected RGBA {(w, h)}")
    if im.getchannel("A").getextrema()[1] == 0:
        raise AssetError(f"{name}: the picture is empty")
    return im


def text_picture_names(tp):
    return {lang: f"{tp['name']}_{lang}.png" for lang in LANGS}


def atlas_frames(manifest, atlas_entry):
    """[(frame name, entry, size, lang)] of one sheet: its frames and its text pictures."""
    out = [(f["name"], f, f["size"], None) for f in atlas_entry["frames"]]
    for tp in manifest.get("textPictures", []):
        if tp["atlas"] == atlas_entry["name"]:
            for lang, fname in text_picture_names(tp).items():
                out.append((fname, tp, tp["size"][lang], lang))
    return out


def thumb(im, label, group):
    return (group, f"{label}  {im.width}x{im.height}", atlas.png_bytes(contact.thumbnail(im)))


def build_atlas(manifest, atlas_name, out_root):
    entry = next(a for a in manifest["atlases"] if a["name"] == atlas_name)
    frames = {}
    thumbs = []
    for name, e, size, lang in atlas_frames(manifest, entry):
        if name in frames:
            raise AssetError(f"{atlas_name}: frame {name} listed twice")
        im = render(e, name, size, lang)
        frames[name] = im
        thumbs.append(thumb(im, name, atlas_name))
    sheet, rects = atlas.compose(frames)
    image_path = pathlib.Path(entry["image"])
    write_if_changed(out_root / image_path, atlas.texture_bytes(sheet, entry["texture"]))
    write_if_changed(out_root / entry["plist"], atlas.plist_bytes(image_path.name, sheet.size, rects))
    return thumbs, f"{entry['image']}: {len(frames)} frames, {sheet.size[0]}x{sheet.size[1]}"


def build_picture(manifest, path, out_root):
    entry = next(p for p in manifest["pictures"] if p["path"] == path)
    im = render(entry, path, entry["size"], None)
    write_if_changed(out_root / path, atlas.png_bytes(im))
    return [thumb(im, path, "pictures")], None


def _job(args):
    kind, name, manifest, out_root = args
    if kind == "atlas":
        return build_atlas(manifest, name, out_root)
    return build_picture(manifest, name, out_root)


def build_animations(manifest, out_root):
    sheets = {a["name"]: a for a in manifest["atlases"]}
    for entry in manifest.get("animations", []):
        fn = anim.BUILDERS.get(entry["build"])
        if fn is None:
            raise AssetError(f"{entry['path']}: no animation builder named {entry['build']!r}")
        textures = [(sheets[t]["plist"], sheets[t]["image"]) for t in entry["textures"]]
        doc = fn(textures)
        data = (json.dumps(doc, ensure_ascii=False, indent=1) + "\n").encode("utf-8")
        write_if_changed(out_root / entry["path"], data)


def text_modules():
    """The string table, font and sound builders that exist beside this file."""
    mods = []
    for name in TEXT_MODULES:
        if (HERE / f"{name}.py").exists():
            mods.append((name, importlib.import_module(name)))
    return mods


def generate(out_root, contact_path=None, jobs=None, manifest_path=MANIFEST, with_text=True):
    manifest = load_manifest(manifest_path)
    out_root = pathlib.Path(out_root)
    out_root.mkdir(parents=True, exist_ok=True)
    work = [("atlas", a["name"], manifest, out_root) for a in manifest["atlases"]]
    work += [("picture", p["path"], manifest, out_root) for p in manifest["pictures"]]
    # the heaviest sheets first so that the pool stays busy
    weight = {a["name"]: sum(f["size"][0] * f["size"][1] for f in a["frames"]) for a in manifest["atlases"]}
    work.sort(key=lambda w: -weight.get(w[1], 0))
    jobs = jobs or min(4, os.cpu_count() or 1)
    ctx = multiprocessing.get_context("fork")
    with ctx.Pool(jobs) as pool:
        pending = pool.map_async(_job, work)
        build_animations(manifest, out_root)
        for name, mod in (text_modules() if with_text else []):
            if not hasattr(mod, "build"):
                raise AssetError(f"{name}.py has no build(out_root, manifest)")
            mod.build(out_root, manifest)
        results = pending.get()
    thumbs, notes = [], []
    for t, note in results:
        thumbs += t
        if note:
            notes.append(note)
    if contact_path:
        sheet = contact.sheet(thumbs)
        write_if_changed(contact_path, atlas.png_bytes(sheet))
    return notes


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--out", required=True, help="asset root to write")
    p.add_argument("--contact-sheet", help="PNG showing every picture with its name")
    p.add_argument("--stamp", help="file touched after a complete run")
    p.add_argument("--jobs", type=int, default=0)
    p.add_argument("--manifest", default=str(MANIFEST))
    p.add_argument("--quiet", action="store_true")
    p.add_argument("--pictures-only", action="store_true",
                   help="skip the string table, fonts and sounds (for quick looks at pictures)")
    args = p.parse_args(argv)
    try:
        notes = generate(args.out, args.contact_sheet, args.jobs or None, pathlib.Path(args.manifest),
                         with_text=not args.pictures_only)
    except (AssetError, ValueError, KeyError, OSError, RuntimeError) as e:
        sys.stderr.write(f"assetgen: {e}\n")
        return 1
    if not args.quiet:
        for n in sorted(notes):
            print("assetgen:", n)
    if args.stamp:
        pathlib.Path(args.stamp).write_text("assets generated\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
