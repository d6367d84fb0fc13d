#!/usr/bin/env python3
"""Checks that the runner stand-in keeps to the command-line contract."""

import hashlib
import json
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SARVIK = os.path.join(HERE, "sarvik")
PARAMS = '{"primary_host":"qx1.example.test","version":"2023.8.1","note":"a b\\tc é"}'


class SarvikSimTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.project = os.path.join(self.tmp.name, ".SProject")
        os.mkdir(self.project)
        with open(os.path.join(self.project, "VERSION"), "w") as f:
            f.write("1\n")
        self.journal = os.path.join(self.tmp.name, "journal.jsonl")

    def tearDown(self):
        self.tmp.cleanup()

    def run_sim(self, *args, scenario="success", cwd=None):
        env = dict(os.environ, SARVIK_SIM_JOURNAL=self.journal)
        if isinstance(scenario, dict):
            path = os.path.join(self.tmp.name, "scenario.json")
            with open(path, "w") as f:
                json.dump(scenario, f)
            scenario = path
        env["SARVIK_SIM_SCENARIO"] = scenario
        return subprocess.run([SARVIK, *args], cwd=cwd or self.project, env=env,
                              capture_output=True, text=True, timeout=60)

    def journal_entries(self):
        with open(self.journal) as f:
            return [json.loads(line) for line in f]

    def test_accepted_command_lines(self):
        cases = [
            ["--no-host-key-check", "plan", "run", "qxadm::install", "--params", PARAMS],
            ["--no-host-key-check", "plan", "run", "qxadm::restore", "--params", "{}",
             "--user", "admin", "--password", "--dashes", "--no-ssl", "--log-level", "debug"],
            ["--no-host-key-check", "plan", "run", "installer::get_infra_summary", "-t", "h1",
             "--format", "json", "--user", "u", "--private-key", "/k"],
        ]
        for args in cases:
            with self.subTest(args=args):
                res = self.run_sim(*args)
                self.assertEqual(res.returncode, 0, res.stderr)

    def test_refused_command_lines(self):
        cases = {
            "no prefix": ["plan", "run", "qxadm::install", "--params", "{}"],
            "unknown plan": ["--no-host-key-check", "plan", "run", "qxadm::nuke", "--params", "{}"],
            "missing params": ["--no-host-key-check", "plan", "run", "qxadm::install"],
            "spaced params": ["--no-host-key-check", "plan", "run", "qxadm::install", "--params",
                              '{"a": 1}'],
            "array params": ["--no-host-key-check", "plan", "run", "qxadm::install", "--params", "[]"],
            "not json": ["--no-host-key-check", "plan", "run", "qxadm::install", "--params", "{x}"],
            "summary without format": ["--no-host-key-check", "plan", "run",
                                       "installer::get_infra_summary", "-t", "h1"],
            "stray positional": ["--no-host-key-check", "plan", "run", "qxadm::backup", "--params",
                                 "{}", "extra"],
            "flag without value": ["--no-host-key-check", "plan", "run", "qxadm::backup",
                                   "--params", "{}", "--user"],
            "log level not last": ["--no-host-key-check", "--log-level", "debug", "plan", "run",
                                   "qxadm::backup", "--params", "{}"],
        }
        for name, args in cases.items():
            with self.subTest(name):
                res = self.run_sim(*args)
                self.assertEqual(res.returncode, 64)
                self.assertEqual(res.stdout, "")
                self.assertIn("sarvik:", res.stderr)

    def test_refuses_outside_project_folder(self):
        args = ["--no-host-key-check", "plan", "run", "qxadm::install", "--params", "{}"]
        self.assertEqual(self.run_sim(*args, cwd=self.tmp.name).returncode, 64)
        os.remove(os.path.join(self.project, "VERSION"))
        self.assertEqual(self.run_sim(*args).returncode, 64)

    def test_version_comes_from_scenario(self):
        res = self.run_sim("--version", scenario={"version": "3.9.1-beta", "plans": {}})
        self.assertEqual((res.returncode, res.stdout), (0, "3.9.1-beta\n"))
        self.assertEqual(self.run_sim("--version").stdout.strip(), "4.2.0")

    def test_plays_lines_streams_and_exit_code(self):
        scenario = {"plans": {"*": {
            "lines": [{"text": "Starting on ${target}"},
                      {"text": "oops", "stream": "stderr", "delay_ms": 5},
                      {"text": "Finished"}],
            "exit_code": 3, "result": [{"x": 1}]}}}
        res = self.run_sim("--no-host-key-check", "plan", "run", "qxadm::convert", "--params",
                           PARAMS, scenario=scenario)
        self.assertEqual(res.returncode, 3)
        # Not JSON output mode, so no result line.
        self.assertEqual(res.stdout, "Starting on qx1.example.test\nFinished\n")
        self.assertEqual(res.stderr, "oops\n")

    def test_summary_result_line(self):
        for scenario, convert in (("success", False), ("convert_required", True)):
            with self.subTest(scenario):
                res = self.run_sim("--no-host-key-check", "plan", "run",
                                   "installer::get_infra_summary", "-t", "qx9", "--format", "json",
                                   scenario=scenario)
                self.assertEqual(res.returncode, 0, res.stderr)
                last = res.stdout.splitlines()[-1]
                records = json.loads(last)
                self.assertEqual(len(records), 1)
                rec = records[0]
                self.assertEqual((rec["target"], rec["object"], rec["status"]),
                                 ("qx9", "installer::get_infra_summary", "success"))
                self.assertEqual(rec["value"]["qx_version"], "2023.8.0")
                self.assertEqual(rec["value"]["primary_host"], "qx9")
                self.assertIs(rec["value"]["convert_required"], convert)

    def test_upgrade_scenarios(self):
        summary = ["--no-host-key-check", "plan", "run", "installer::get_infra_summary", "-t", "qx9",
                   "--format", "json"]
        # scenario: (summary exit, last line as records or None when not JSON, convert exit, upgrade exit)
        cases = {
            "upgrade_2023_8_11": (0, [("success", "2023.8.11", False, "qx9")], 0, 0),
            "upgrade_2023_2_0": (0, [("success", "2023.2.0", False, "qx9")], 0, 0),
            "upgrade_convert": (0, [("success", "2023.8.11", True, "qx9")], 0, 0),
            "upgrade_latest": (0, [("success", "2025.11.3", False, "qx9")], 0, 0),
            "upgrade_summary_fails": (2, "Failed", 0, 0),
            "upgrade_summary_not_success": (0, [("failure", "2023.8.11", False, "qx9")], 0, 0),
            "upgrade_summary_two_records": (0, [("success", "2023.8.11", False, "qx9")] * 2, 0, 0),
            "upgrade_summary_not_json": (0, None, 0, 0),
            "upgrade_summary_no_primary": (0, [("success", "2023.8.11", False, None)], 0, 0),
            "upgrade_convert_fails": (0, [("success", "2023.8.11", True, "qx9")], 2, 0),
            "upgrade_fails": (0, [("success", "2023.8.11", False, "qx9")], 0, 2),
        }
        for scenario, (code, records, convert_code, upgrade_code) in cases.items():
            with self.subTest(scenario):
                res = self.run_sim(*summary, scenario=scenario)
                self.assertEqual(res.returncode, code, res.stderr)
                out = res.stdout.splitlines()
                if records == "Failed":
                    self.assertTrue(any(l.startswith("Failed") for l in res.stderr.splitlines()))
                elif records is None:
                    self.assertIn('"object"', out[-1])
                    with self.assertRaises(ValueError):
                        json.loads(out[-1])
                else:
                    got = [(r["status"], r["value"]["qx_version"], r["value"]["convert_required"],
                            r["value"].get("primary_host")) for r in json.loads(out[-1])]
                    self.assertEqual(got, records)
                for plan, want in (("qxadm::convert", convert_code), ("qxadm::upgrade", upgrade_code)):
                    res = self.run_sim("--no-host-key-check", "plan", "run", plan, "--params", PARAMS,
                                       scenario=scenario)
                    self.assertEqual(res.returncode, want, plan)
                    failed = any(l.startswith("Failed") for l in res.stderr.splitlines())
                    self.assertEqual(failed, want != 0, plan)

    def test_failure_scenario(self):
        res = self.run_sim("--no-host-key-check", "plan", "run", "qxadm::install", "--params",
                           PARAMS, scenario="failure")
        self.assertEqual(res.returncode, 2)
        self.assertTrue(any(l.startswith("Failed") for l in res.stdout.splitlines()))

    def test_repeat_prints_numbered_lines(self):
        scenario = {"plans": {"*": {"lines": [{"text": "Starting"}],
                                    "repeat": {"count": 45001, "text": "row {n}!"}}}}
        res = self.run_sim("--no-host-key-check", "plan", "run", "qxadm::backup", "--params", "{}",
                           scenario=scenario)
        lines = res.stdout.splitlines()
        self.assertEqual(len(lines), 45002)
        self.assertEqual(lines[:3], ["Starting", "row 1!", "row 2!"])
        self.assertEqual(lines[-1], "row 45001!")

    def test_journal_records_invocations_without_secrets(self):
        with open(os.path.join(self.project, "inventory.yaml"), "w") as f:
            f.write("all:\n  hosts: {}\n")
        params = '{"primary_host":"h","console_password":"Secr3t!"}'
        self.run_sim("--no-host-key-check", "plan", "run", "qxadm::install", "--params", params,
                     "--user", "admin", "--password", "hunter2")
        os.remove(os.path.join(self.project, "inventory.yaml"))
        self.run_sim("--no-host-key-check", "plan", "run", "qxadm::backup", "--params", PARAMS)

        first, second = self.journal_entries()
        with open(self.journal) as f:
            raw = f.read()
        self.assertNotIn("hunter2", raw)
        self.assertNotIn("Secr3t!", raw)
        self.assertEqual(first["argv"][-4:], ["--user", "admin", "--password", "********"])
        self.assertEqual(json.loads(first["argv"][5]), {"primary_host": "h",
                                                        "console_password": "********"})
        self.assertEqual(first["secret_sha256"]["--password"],
                         hashlib.sha256(b"hunter2").hexdigest())
        self.assertEqual(first["secret_sha256"]["console_password"],
                         hashlib.sha256(b"Secr3t!").hexdigest())
        self.assertEqual(first["inventory"], "all:\n  hosts: {}\n")
        self.assertEqual(os.path.realpath(first["cwd"]), os.path.realpath(self.project))
        # Without secrets the parameters are kept byte for byte.
        self.assertEqual(second["argv"][5], PARAMS)
        self.assertIsNone(second["inventory"])
        self.assertNotIn("secret_sha256", second)

    def test_scenario_problems(self):
        args = ["--no-host-key-check", "plan", "run", "qxadm::install", "--params", "{}"]
        self.assertEqual(self.run_sim(*args, scenario="no_such_scenario").returncode, 66)
        self.assertEqual(self.run_sim(*args, scenario={"plans": {}}).returncode, 66)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], *sys.argv[1:]])
