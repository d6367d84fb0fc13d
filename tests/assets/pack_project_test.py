"""pack_project.py: a deterministic archive of a project tree and its manifest."""

import hashlib
import json
import os
import stat
import subprocess
import sys
import time
import zipfile

from script_support import SOURCE_DIR, ScratchTestCase

PACKER = os.path.join(SOURCE_DIR, "assets", "pack_project.py")


class PackProjectTest(ScratchTestCase):
    def setUp(self):
        super().setUp()
        self.tree = self.path("project")
        self.write("VERSION", "9.9.9\n")
        self.write("sarvik-project.yaml", "name: demo\n")
        self.write("tasks/run.sh", "#!/bin/sh\necho hi\n", 0o755)
        self.write("plans/b.plan", "# Says b.\nplan demo::b\n" + "  print 'b'\n" * 50 + "end\n")
        self.write(".modules/m/metadata.json", "{}\n")
        self.write("inventory.yaml", "left over by a run\n")
        self.write(".plan_cache.json", "{\"stale\": true}\n")

    def write(self, rel, text, mode=0o644):
        path = os.path.join(self.tree, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)
        os.chmod(path, mode)

    def pack(self, name="out"):
        archive, manifest = self.path(f"{name}.zip"), self.path(f"{name}.json")
        result = subprocess.run([sys.executable, "-B", PACKER, "--source", self.tree, "--archive", archive,
                                 "--manifest", manifest], capture_output=True, text=True)
        return result, archive, manifest

    def test_archive_layout(self):
        result, archive, manifest = self.pack()
        self.assertEqual(result.returncode, 0, result.stderr)
        with zipfile.ZipFile(archive) as z:
            infos = {i.filename: i for i in z.infolist()}
            self.assertEqual([i.filename for i in z.infolist()], [
                ".modules/", ".modules/m/", ".modules/m/metadata.json", ".plan_cache.json", ".task_cache.json",
                "VERSION", "plans/", "plans/b.plan", "sarvik-project.yaml", "tasks/", "tasks/run.sh"])
            modes = {name: i.external_attr >> 16 for name, i in infos.items()}
            self.assertEqual(modes["tasks/"], stat.S_IFDIR | 0o755)
            self.assertEqual(modes["tasks/run.sh"], stat.S_IFREG | 0o755)
            self.assertEqual(modes["plans/b.plan"], stat.S_IFREG | 0o644)
            self.assertEqual(infos["VERSION"].compress_type, zipfile.ZIP_STORED)
            self.assertEqual(infos["plans/b.plan"].compress_type, zipfile.ZIP_DEFLATED)
            self.assertEqual({i.date_time for i in infos.values()}, {(1980, 1, 1, 0, 0, 0)})
            self.assertEqual(z.read("VERSION"), b"9.9.9\n")
        with open(manifest) as f:
            files = json.load(f)["files"]
        self.assertEqual([f["path"] for f in files],
                         [".modules/m/metadata.json", ".plan_cache.json", ".task_cache.json", "VERSION",
                          "plans/b.plan", "sarvik-project.yaml", "tasks/run.sh"])
        with open(os.path.join(self.tree, "plans/b.plan"), "rb") as f:
            self.assertEqual(files[4]["hash"], hashlib.sha256(f.read()).hexdigest())

    def test_caches_describe_every_plan_and_task_of_the_tree(self):
        self.write(".modules/m/plans/deploy.plan",
                   "# Deploys\n# the thing.\nplan m::deploy\n  param targets: TargetSpec\n"
                   "  param secret: Sensitive[String[1]]\n"
                   '  param scope: Array[Enum["a", "b"]] = ["a", "b"]\n  run command "x" on targets\nend\n')
        self.write(".modules/m/tasks/probe.sh", "#!/bin/sh\n", 0o755)
        self.write("tasks/fetch.json", json.dumps({
            "description": "Fetch", "parameters": {"url": {"type": "String"}},
            "implementations": [{"name": "fetch.sh"}, {"name": "fetch.ps1"}]}))
        self.write("tasks/fetch.ps1", "param($url)\n")
        self.write("tasks/fetch.sh", "#!/bin/sh\n", 0o755)
        result, archive, _ = self.pack()
        self.assertEqual(result.returncode, 0, result.stderr)
        with zipfile.ZipFile(archive) as z:
            plans = json.loads(z.read(".plan_cache.json"))
            tasks = json.loads(z.read(".task_cache.json"))
        self.assertEqual(plans, {
            "demo::b": {"description": "Says b.", "file": "plans/b.plan", "parameters": {}},
            "m::deploy": {"description": "Deploys the thing.", "file": ".modules/m/plans/deploy.plan",
                          "parameters": {
                              "scope": {"type": 'Array[Enum["a", "b"]]', "default_value": ["a", "b"]},
                              "secret": {"type": "Sensitive[String[1]]", "sensitive": True},
                              "targets": {"type": "TargetSpec"}}}})
        self.assertEqual(tasks, {
            "demo::fetch": {"description": "Fetch", "files": ["tasks/fetch.sh", "tasks/fetch.ps1"],
                            "metadata": "tasks/fetch.json", "parameters": {"url": {"type": "String"}}},
            "demo::run": {"description": "", "files": ["tasks/run.sh"], "metadata": None, "parameters": {}},
            "m::probe": {"description": "", "files": [".modules/m/tasks/probe.sh"], "metadata": None,
                         "parameters": {}}})

    def test_refuses_a_tree_its_caches_cannot_describe(self):
        cases = {
            "plan outside its namespace": ("plans/x.plan", "plan other::x\nend\n"),
            "default that is no value": ("plans/y.plan", "plan demo::y\n  param a: String = nope\nend\n"),
            "metadata naming a missing file": ("tasks/z.json", '{"implementations": [{"name": "z.sh"}]}'),
        }
        for name, (rel, text) in cases.items():
            with self.subTest(name):
                self.write(rel, text)
                result, archive, _ = self.pack(name.replace(" ", "_"))
                self.assertNotEqual(result.returncode, 0)
                self.assertIn("cannot build the runner's caches", result.stderr)
                self.assertIn(rel, result.stderr)
                self.assertFalse(os.path.exists(archive))
                os.remove(os.path.join(self.tree, rel))

    def test_same_tree_gives_the_same_bytes(self):
        _, first, first_manifest = self.pack("first")
        future = time.time() + 3600
        for root, _, names in os.walk(self.tree):
            for name in names:
                os.utime(os.path.join(root, name), (future, future))
        _, second, second_manifest = self.pack("second")
        for a, b in ((first, second), (first_manifest, second_manifest)):
            with open(a, "rb") as fa, open(b, "rb") as fb:
                self.assertEqual(fa.read(), fb.read())

    def test_refuses_links_and_missing_version(self):
        os.symlink("/etc/passwd", os.path.join(self.tree, "tasks", "link"))
        result, archive, _ = self.pack()
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("symbolic links", result.stderr)
        self.assertFalse(os.path.exists(archive))

        os.remove(os.path.join(self.tree, "tasks", "link"))
        os.remove(os.path.join(self.tree, "VERSION"))
        result, archive, _ = self.pack()
        self.assertNotEqual(result.returncode, 0)
        self.assertFalse(os.path.exists(archive))


if __name__ == "__main__":
    import unittest
    unittest.main()
