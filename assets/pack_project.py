#!/usr/bin/env python3
"""Packs the task-runner project tree into the archive the program carries,
and writes the manifest of SHA-256 digests of its files.

The archive is deterministic: entries in sorted path order, directories as
their own entries (before what they hold), one fixed time stamp, Unix modes
0755 for directories and 0644 or 0755 for files (from the executable bit).
"VERSION" is stored uncompressed, everything else deflated. The manifest lists
the files (never directories) in the same path order.

The runner's plan and task caches are generated from the tree (see
project_caches.py) and packed like any other file; copies in the tree are
ignored, so the caches can never drift from the plans and tasks carried.

Usage: pack_project.py --source DIR --archive OUT.zip --manifest OUT.json
"""

import argparse
import hashlib
import json
import os
import stat
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import project_caches  # noqa: E402

FIXED_TIME = (1980, 1, 1, 0, 0, 0)
UNIX_SYSTEM = 3
MSDOS_DIRECTORY = 0x10
STORED_FILES = {"VERSION"}
# Files that only exist in an unpacked folder and never belong to the project.
# The caches are generated, never taken from the tree.
EXCLUDED_FILES = {"inventory.yaml", project_caches.PLAN_CACHE, project_caches.TASK_CACHE}


class PackError(Exception):
    pass


def collect(source):
    """Returns the sorted list of (archive name, full path or bytes, is_dir) below
    source, the generated caches included."""
    entries = []
    for root, dirs, files in os.walk(source, followlinks=False):
        rel_root = os.path.relpath(root, source)
        for name in dirs + files:
            full = os.path.join(root, name)
            rel = name if rel_root == "." else os.path.join(rel_root, name)
            rel = rel.replace(os.sep, "/")
            st = os.lstat(full)
            if stat.S_ISLNK(st.st_mode):
                raise PackError(f"symbolic links are not allowed in the project: {rel}")
            if stat.S_ISDIR(st.st_mode):
                entries.append((rel + "/", full, True))
            elif stat.S_ISREG(st.st_mode):
                if rel in EXCLUDED_FILES:
                    continue
                entries.append((rel, full, False))
            else:
                raise PackError(f"not a regular file or directory: {rel}")
    try:
        entries.append((project_caches.PLAN_CACHE, project_caches.render(project_caches.plan_cache(source)), False))
        entries.append((project_caches.TASK_CACHE, project_caches.render(project_caches.task_cache(source)), False))
    except (project_caches.CacheError, UnicodeDecodeError) as err:
        raise PackError(f"cannot build the runner's caches: {err}") from None
    # Byte order of the names; a directory's "name/" sorts before its contents.
    entries.sort(key=lambda entry: entry[0].encode("utf-8"))
    return entries


def file_mode(full):
    return 0o755 if os.stat(full).st_mode & stat.S_IXUSR else 0o644


def entry_info(name, mode, is_dir):
    info = zipfile.ZipInfo(name, date_time=FIXED_TIME)
    info.create_system = UNIX_SYSTEM
    kind = stat.S_IFDIR if is_dir else stat.S_IFREG
    info.external_attr = ((kind | mode) << 16) | (MSDOS_DIRECTORY if is_dir else 0)
    if is_dir or name in STORED_FILES:
        info.compress_type = zipfile.ZIP_STORED
    else:
        info.compress_type = zipfile.ZIP_DEFLATED
    return info


def write_atomically(path, write):
    """Calls write(file) on a temporary file beside path, then renames it."""
    folder = os.path.dirname(os.path.abspath(path))
    os.makedirs(folder, exist_ok=True)
    fd, tmp = tempfile.mkstemp(dir=folder, prefix=".pack-")
    try:
        with os.fdopen(fd, "wb") as out:
            write(out)
        os.chmod(tmp, 0o644)
        os.replace(tmp, path)
    except BaseException:
        os.unlink(tmp)
        raise


def pack(source, archive_path, manifest_path):
    entries = collect(source)
    if not any(name == "VERSION" for name, _, _ in entries):
        raise PackError(f"{source} has no VERSION file")

    manifest = []

    def write_archive(out):
        with zipfile.ZipFile(out, "w") as archive:
            for name, full, is_dir in entries:
                if is_dir:
                    archive.writestr(entry_info(name, 0o755, True), b"")
                    continue
                if isinstance(full, bytes):
                    data, mode = full, 0o644
                else:
                    with open(full, "rb") as f:
                        data = f.read()
                    mode = file_mode(full)
                archive.writestr(entry_info(name, mode, False), data)
                manifest.append({"path": name, "hash": hashlib.sha256(data).hexdigest()})

    write_atomically(archive_path, write_archive)

    def write_manifest(out):
        out.write((json.dumps({"files": manifest}, indent=2) + "\n").encode("utf-8"))

    write_atomically(manifest_path, write_manifest)
    return len(entries), len(manifest)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", required=True, help="the project tree")
    parser.add_argument("--archive", required=True, help="the zip archive to write")
    parser.add_argument("--manifest", required=True, help="the manifest to write")
    args = parser.parse_args(argv)
    try:
        pack(args.source, args.archive, args.manifest)
    except (PackError, OSError) as err:
        print(f"pack_project: {err}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
