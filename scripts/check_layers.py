#!/usr/bin/env python3
"""Keeps the folders depending one way.

Folders are ordered from the engine layer up; a folder may include its own headers and those of the
folders below it, never one above. A cross-folder include of a game folder (or of app/) must be that
folder's chief header or one of its hooks headers: a header whose leading comment says "chief header"
or "hooks header". Each offending line is printed as FILE:LINE: INCLUDE: WHY; the exit status is 1
when there is any. Adding a folder is one word in FOLDERS.
"""
import argparse
import re
import sys
from pathlib import Path

# From the bottom up.
FOLDERS = ["platform", "economy", "vehicle", "session", "ads", "config", "ui", "app"]
ENGINE = "platform"
SOURCE_SUFFIXES = {".cpp", ".hpp", ".h", ".cc", ".inl"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
ROLE = re.compile(r"\b(chief|hooks) header\b", re.IGNORECASE)


def leading_comment(path):
    """The comment lines at the top of a header (after #pragma once), lower-cased."""
    text = []
    try:
        lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
    except OSError:
        return ""
    for line in lines:
        stripped = line.strip()
        if not stripped or stripped.startswith("#pragma"):
            continue
        if stripped.startswith("//") or stripped.startswith("/*") or stripped.startswith("*"):
            text.append(stripped)
            continue
        break
    return " ".join(text)


def public_role(root, header, cache):
    if header not in cache:
        match = ROLE.search(leading_comment(root / header))
        cache[header] = match.group(1).lower() if match else None
    return cache[header]


def check(root):
    rank = {name: i for i, name in enumerate(FOLDERS)}
    roles = {}
    faults = []
    for folder in FOLDERS:
        base = root / folder
        if not base.is_dir():
            continue
        for path in sorted(base.rglob("*")):
            if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
                continue
            rel = path.relative_to(root).as_posix()
            for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = match.group(1)
                where = f"{rel}:{number}: {line.strip()}"
                if ".." in Path(target).parts:
                    faults.append(f"{where}: include from the repository root, not through '..'")
                    continue
                top = target.split("/", 1)[0]
                if top not in rank or top == folder:
                    continue
                if rank[top] > rank[folder]:
                    if folder == ENGINE:
                        faults.append(f"{where}: {ENGINE}/ must not include game code or app/")
                    else:
                        faults.append(f"{where}: {folder}/ is below {top}/: declare a hooks header in {folder}/ "
                                      f"for {top}/ to install itself into")
                    continue
                if top == ENGINE:
                    continue
                if public_role(root, target, roles) is None:
                    faults.append(f"{where}: {top}/ is reached through its chief header or a hooks header "
                                  f"(a header whose leading comment says so)")
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", type=Path, default=Path(__file__).resolve().parent.parent,
                        help="repository root (default: this script's repository)")
    args = parser.parse_args()
    faults = check(args.root)
    for fault in faults:
        print(fault)
    if faults:
        print(f"check_layers: {len(faults)} include(s) against the folder order {' < '.join(FOLDERS)}",
              file=sys.stderr)
        return 1
    print(f"check_layers: folders depend one way ({' < '.join(FOLDERS)})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
