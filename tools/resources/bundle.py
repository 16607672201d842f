"""Builds the client's resource bundle from resources/ and the generated art and sounds:

    bundle.py --respack PATH --out DIR

DIR/bundle/           the read-only resources (EM_BUNDLE_PATH): "channel.plist", "Lumo_Channel.plist" and Resource/ with
                      the packages and "res_hash" of resource version 1.1
DIR/bundle-update/    resource version 1.2, which the embedded update server serves, so that the
                      update road runs once on a first start
DIR/art/, DIR/sound/  the generated pictures and sounds
DIR/bundle-items.tsv, DIR/bundle-update-items.tsv
                      what went into each version, one "package, name, prefix, path" line a file,
                      so a test can pack a variant (other server ports) without drawing again

Every picture comes from a module tools/resources/art/<feature>.py whose pictures() yields
(name, PIL.Image.Image) pairs, name as the client loads it; a module's PACKAGE names its package
(default "ui.pkg"). Files under resources/<folder>/ go into "<folder>.pkg" ("config.pkg" for the
tables and the loose files at the top), under their bare file names. Every sound is a file of its
own beside the packages, its catalogue entry naming it as its package."""
import argparse
import importlib
import os
import pkgutil
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
RESOURCES = os.path.join(SOURCE, "resources")
# Read by the client from the bundle folder itself, never through the catalogue.
LOOSE = ("channel.plist", "Lumo_Channel.plist")
DESIGN = (960, 640)


class BundleError(Exception):
    pass


def _add(items, names, package, name, prefix, path):
    if name in names:
        raise BundleError("resource %s comes from both %s and %s" % (name, names[name], path))
    if len(name) > 47:
        raise BundleError("resource name %s is longer than a package entry holds (47)" % name)
    names[name] = path
    items.append((package, name, prefix, path))


NOTICE_PAGE_URL = "http://127.0.0.1:17080/notice?game=%u"


def _with_notice_page(item, out):
    package, name, prefix, path = item
    with open(path, encoding="utf-8") as f:
        text = f.read()
    line = '  <d key="NOTICE_PAGE_URL" value="%s"/>\n' % NOTICE_PAGE_URL
    if "NOTICE_PAGE_URL" not in text:
        text = text.replace("</base>", line + "</base>")
    copy = os.path.join(out, "base_data_update.xml")
    with open(copy, "w", encoding="utf-8") as f:
        f.write(text)
    return (package, name, prefix, copy)


def make_art(out, items, names):
    sys.path.insert(0, HERE)
    art = importlib.import_module("art")
    folder = os.path.join(out, "art")
    os.makedirs(folder, exist_ok=True)
    for info in sorted(pkgutil.iter_modules(art.__path__), key=lambda m: m.name):
        if info.name.startswith("_"):
            continue
        module = importlib.import_module("art." + info.name)
        package = getattr(module, "PACKAGE", "ui.pkg")
        if getattr(module, "FOLDER", None):
            make_folder_art(out, info.name, module)
            continue
        for name, image in module.pictures():
            jpeg = name.endswith(".jpg")
            if not (name.endswith(".png") or jpeg) or os.sep in name or not hasattr(image, "save"):
                raise BundleError("art/%s.py: %r is not a PNG or JPEG picture name with an image" % (info.name, name))
            path = os.path.join(folder, name)
            if jpeg:
                # Fixed quality and no metadata: the same picture gives the same bytes.
                image.convert("RGB").save(path, "JPEG", quality=90)
            else:
                image.save(path, "PNG")
            _add(items, names, package, name, "art/", path)


def make_folder_art(out, module_name, module):
    # Pictures read by path from a folder of the bundle (not a package): names may hold "/", but
    # never climb out of the folder.
    root = os.path.join(out, "bundle", module.FOLDER)
    for name, image in module.pictures():
        parts = name.split("/")
        if not name.endswith(".png") or name.startswith("/") or "" in parts or ".." in parts or "\\" in name \
                or not hasattr(image, "save"):
            raise BundleError("art/%s.py: %r is not a PNG picture path with an image" % (module_name, name))
        path = os.path.join(root, *parts)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        image.save(path, "PNG")


def make_sounds(out, items, names):
    sys.path.insert(0, HERE)
    sounds = importlib.import_module("sounds")
    folder = os.path.join(out, "sound")
    os.makedirs(folder, exist_ok=True)
    for name, data in sounds.sounds():
        path = os.path.join(folder, name)
        with open(path, "wb") as f:
            f.write(data)
        # Each sound is its own file in the bundle, named in the catalogue as its own package: the
        # audio engine streams and decodes files by path.
        _add(items, names, name, name, "sound/", path)


def collect_sources(items, names):
    for top, dirs, files in os.walk(RESOURCES):
        dirs.sort()
        relative = os.path.relpath(top, RESOURCES)
        for name in sorted(files):
            if name.startswith(".") or (relative == "." and name in LOOSE):
                continue
            if relative == ".":
                package, prefix = "config.pkg", "resources/"
            else:
                first = relative.split(os.sep)[0]
                package, prefix = first + ".pkg", "resources/%s/" % relative.replace(os.sep, "/")
            _add(items, names, package, name, prefix, os.path.join(top, name))


def write_items(items, path):
    with open(path, "w", encoding="utf-8") as f:
        for item in items:
            f.write("\t".join(item) + "\n")


def pack(respack, items, folder, minor):
    os.makedirs(folder, exist_ok=True)
    for old in os.listdir(folder):
        if old.endswith((".pkg", ".wav", ".mp3", ".ogg")) or old == "res_hash":
            os.remove(os.path.join(folder, old))
    listing = os.path.join(folder, "respack.list")
    write_items(items, listing)
    rc = subprocess.run([respack, listing, folder, "1", str(minor), str(minor), str(DESIGN[0]), str(DESIGN[1])])
    os.remove(listing)
    if rc.returncode != 0:
        raise BundleError("respack failed for %s" % folder)


def build(respack, out):
    items, names = [], {}
    collect_sources(items, names)
    make_art(out, items, names)
    make_sounds(out, items, names)
    bundle = os.path.join(out, "bundle")
    pack(respack, items, os.path.join(bundle, "Resource"), 1)
    for name in LOOSE:
        shutil.copyfile(os.path.join(RESOURCES, name), os.path.join(bundle, name))
    # The newer version differs from the shipped one by a note of its version in the tables'
    # package, so that one package is fetched and installed.
    note = os.path.join(out, "res_version.txt")
    with open(note, "w") as f:
        f.write("1.2\n")
    newer = list(items)
    _add(newer, dict(names), "config.pkg", "res_version.txt", "resources/", note)
    # The newer base data names the embedded server's notice page, which the entrance shows once
    # the update is installed.
    newer = [_with_notice_page(item, out) if item[1] == "base_data.xml" else item for item in newer]
    pack(respack, newer, os.path.join(out, "bundle-update"), 2)
    write_items(items, os.path.join(out, "bundle-items.tsv"))
    write_items(newer, os.path.join(out, "bundle-update-items.tsv"))
    return len(items)


def main(argv=None):
    p = argparse.ArgumentParser(prog="bundle.py")
    p.add_argument("--respack", required=True, help="the packer program (target respack)")
    p.add_argument("--out", required=True, help="the build tree's folder for the bundle")
    args = p.parse_args(argv)
    try:
        count = build(os.path.abspath(args.respack), os.path.abspath(args.out))
    except (BundleError, ImportError, OSError) as e:
        # A missing python3-pil, an unwritable tree or a missing packer end the build with one line.
        print("bundle: %s" % e, file=sys.stderr)
        return 1
    print("bundle: %d resources packed into %s" % (count, os.path.join(args.out, "bundle")))
    return 0


if __name__ == "__main__":
    sys.exit(main())
