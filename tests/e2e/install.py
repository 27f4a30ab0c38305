#!/usr/bin/env python3
"""`make install` into a private prefix puts the program, its menu entry (starting the installed
program by its full path) and its icon in place; `make uninstall` with the same prefix takes
every one of them away again, and the folders the install made, and nothing else: not another
program's file, nor a folder that was there before, empty or not (/usr/local/bin on a fresh
system). Usage: install.py SOURCE_DIR BUILD_DIR"""
import os
import subprocess
import sys
import tempfile

PLACED = ["bin/helmvantor", "share/applications/helmvantor.desktop",
          "share/icons/hicolor/scalable/apps/helmvantor.svg"]
# (what, folders there before, another program's files there before, installs in a row)
CASES = [
    ("an empty prefix, installed twice", [], [], 2),
    ("a prefix in use", ["bin", "share/icons"], ["share/applications/other.desktop"], 1),
]


def tree(root):
    return sorted(os.path.relpath(os.path.join(d, n), root)
                  for d, dirs, files in os.walk(root) for n in dirs + files)


def one(source, build, prefix, folders, others, installs, problems):
    os.makedirs(prefix)
    for folder in folders:
        os.makedirs(f"{prefix}/{folder}")
    for other in others:
        os.makedirs(os.path.dirname(f"{prefix}/{other}"), exist_ok=True)
        open(f"{prefix}/{other}", "w").close()
    before = tree(prefix)
    # The component's own manifest, so a real install's list in the build stays as it is.
    manifest = build + "/install_manifest_Unspecified.txt"
    for _ in range(installs):
        subprocess.run(["cmake", "--install", build, "--component", "Unspecified",
                        "--prefix", prefix], check=True, capture_output=True)
    missing = [p for p in PLACED if not os.path.isfile(f"{prefix}/{p}")]
    if missing:
        problems.append(f"not installed: {missing}")
    with open(f"{prefix}/share/applications/helmvantor.desktop") as f:
        if f'Exec="{prefix}/bin/helmvantor"\n' not in f.readlines():
            problems.append("the menu entry does not start the installed program")
    run = subprocess.run(["make", "-s", "-C", source, "uninstall", f"PREFIX={prefix}",
                          f"MANIFEST={manifest}"], capture_output=True, text=True)
    if run.returncode != 0:
        problems.append(f"make uninstall: {run.returncode} {run.stderr}")
    if tree(prefix) != before:
        problems.append(f"left behind after uninstall: {sorted(set(tree(prefix)) - set(before))}"
                        f", gone: {sorted(set(before) - set(tree(prefix)))}")


def main():
    source, build = sys.argv[1], sys.argv[2]
    problems = []
    with tempfile.TemporaryDirectory() as root:
        for n, (what, folders, others, installs) in enumerate(CASES):
            found = []
            one(source, build, f"{root}/my prefix {n}", folders, others, installs, found)
            problems += [f"{what}: {p}" for p in found]
    if os.path.exists(build + "/install_folders_Unspecified.txt"):
        problems.append("the list of the folders the install made stayed after uninstall")
    print("\n".join(problems))
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
