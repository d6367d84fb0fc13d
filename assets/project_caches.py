"""The runner's caches of plan and task metadata, built from a project tree.

The runner keeps two caches at the top of a project: ".plan_cache.json" (every
plan of the project and of its installed modules, with its parameters) and
".task_cache.json" (every task, with its implementation files and the
parameters of its metadata). They are derived here from the tree itself, so
they always describe exactly the plans and tasks that are carried.

Names: the project's own plans and tasks are named after the project
("name:" in sarvik-project.yaml); a module's after its folder under .modules.
A plan's name is the one its "plan" line declares; a task's is its file name
without the extension.
"""

import json
import os
import re

PLAN_CACHE = ".plan_cache.json"
TASK_CACHE = ".task_cache.json"

_PLAN_LINE = re.compile(r"^plan\s+(\S+)\s*$")
_PARAM_LINE = re.compile(r"^\s+param\s+(\w+)\s*:\s*(.+?)\s*(?:=\s*(.+?)\s*)?$")
_PROJECT_NAME = re.compile(r"^name:\s*(\S+)\s*$", re.MULTILINE)


class CacheError(Exception):
    pass


def _read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def project_name(source):
    config = os.path.join(source, "sarvik-project.yaml")
    if not os.path.isfile(config):
        return None
    match = _PROJECT_NAME.search(_read(config))
    return match.group(1) if match else None


def _namespaces(source):
    """(namespace, folder relative to source) for the project and each module."""
    found = []
    name = project_name(source)
    if name:
        found.append((name, ""))
    modules = os.path.join(source, ".modules")
    if os.path.isdir(modules):
        for module in sorted(os.listdir(modules)):
            if os.path.isdir(os.path.join(modules, module)):
                found.append((module, f".modules/{module}/"))
    return found


def _files(source, folder, suffix=None):
    """Sorted paths relative to source of the regular files in folder (recursively)."""
    top = os.path.join(source, folder)
    result = []
    for root, _, names in os.walk(top):
        for name in names:
            if suffix is None or name.endswith(suffix):
                rel = os.path.relpath(os.path.join(root, name), source).replace(os.sep, "/")
                result.append(rel)
    return sorted(result)


def _default(text, where):
    try:
        return json.loads(text)
    except ValueError as err:
        raise CacheError(f"{where}: cannot read the default value {text}: {err}") from None


def _plan_entry(source, rel):
    lines = _read(os.path.join(source, rel)).splitlines()
    comment = []
    name = None
    parameters = {}
    for number, line in enumerate(lines, 1):
        if name is None:
            if line.startswith("#"):
                comment.append(line.lstrip("#").strip())
                continue
            match = _PLAN_LINE.match(line)
            if match:
                name = match.group(1)
            continue
        match = _PARAM_LINE.match(line)
        if match:
            param_name, type_text, default = match.groups()
            param = {"type": type_text}
            if default is not None:
                param["default_value"] = _default(default, f"{rel}:{number}")
            if type_text.startswith("Sensitive["):
                param["sensitive"] = True
            parameters[param_name] = param
    if name is None:
        raise CacheError(f"{rel}: no plan line")
    entry = {"description": " ".join(c for c in comment if c), "file": rel,
             "parameters": dict(sorted(parameters.items()))}
    return name, entry


def plan_cache(source):
    cache = {}
    for namespace, folder in _namespaces(source):
        for rel in _files(source, folder + "plans", ".plan"):
            name, entry = _plan_entry(source, rel)
            if not name.startswith(namespace + "::"):
                raise CacheError(f"{rel}: plan {name} is outside its namespace {namespace}")
            if name in cache:
                raise CacheError(f"{rel}: plan {name} is also declared in {cache[name]['file']}")
            cache[name] = entry
    return dict(sorted(cache.items()))


def _task_entry(source, folder, stem, paths):
    metadata_rel = next((p for p in paths if p.endswith(".json")), None)
    implementations = [p for p in paths if p != metadata_rel]
    metadata = {}
    if metadata_rel:
        try:
            metadata = json.loads(_read(os.path.join(source, metadata_rel)))
        except ValueError as err:
            raise CacheError(f"{metadata_rel}: {err}") from None
    listed = [impl.get("name") for impl in metadata.get("implementations", [])]
    if listed:
        missing = [n for n in listed if f"{folder}tasks/{n}" not in implementations]
        if missing:
            raise CacheError(f"{metadata_rel}: implementation files missing: {', '.join(missing)}")
        implementations = [f"{folder}tasks/{n}" for n in listed]
    if not implementations:
        raise CacheError(f"{metadata_rel}: task {stem} has no implementation file")
    return {
        "description": metadata.get("description", ""),
        "files": implementations,
        "metadata": metadata_rel,
        "parameters": dict(sorted(metadata.get("parameters", {}).items())),
    }


def task_cache(source):
    cache = {}
    for namespace, folder in _namespaces(source):
        groups = {}
        # Only the top of tasks/: subfolders hold files the tasks ship with.
        top = os.path.join(source, folder + "tasks")
        if not os.path.isdir(top):
            continue
        for name in sorted(os.listdir(top)):
            if os.path.isfile(os.path.join(top, name)):
                stem = name.split(".", 1)[0]
                groups.setdefault(stem, []).append(f"{folder}tasks/{name}")
        for stem, paths in groups.items():
            cache[f"{namespace}::{stem}"] = _task_entry(source, folder, stem, paths)
    return dict(sorted(cache.items()))


def render(cache):
    return (json.dumps(cache, indent=2, ensure_ascii=False) + "\n").encode("utf-8")
