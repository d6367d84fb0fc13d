"""install_module.sh: installs a module with the platform's tool, then runs
the agent twice, stopping at the first failure."""

import os
import subprocess
import unittest

from script_support import ScratchTestCase, task

# Stand-in of the platform's command-line tool: appends its arguments to a
# journal and fails (status 3) when they equal $FAIL_ON.
STAND_IN = """#!/usr/bin/env bash
printf '%s\\n' "$*" >> "$JOURNAL"
if [ "$*" = "${FAIL_ON:-}" ]; then echo "failing on purpose: $*" >&2; exit 3; fi
"""


class InstallModuleTest(ScratchTestCase):
    def setUp(self):
        super().setUp()
        self.tool = self.path("tolvane")
        with open(self.tool, "w") as f:
            f.write(STAND_IN)
        os.chmod(self.tool, 0o755)
        self.journal = self.path("journal")

    def run_task(self, module, airgapped=None, fail_on=None):
        env = dict(os.environ, TOLVANE_BIN=self.tool, JOURNAL=self.journal, PT_module=module)
        env.pop("PT_airgapped", None)
        if airgapped is not None:
            env["PT_airgapped"] = airgapped
        if fail_on is not None:
            env["FAIL_ON"] = fail_on
        result = subprocess.run(["bash", task("install_module.sh")], env=env, capture_output=True, timeout=60)
        calls = []
        if os.path.exists(self.journal):
            with open(self.journal) as f:
                calls = f.read().splitlines()
        return result.returncode, calls

    def test_calls_in_order(self):
        agent = ["agent --onetime", "agent --onetime"]
        cases = [
            ("airgapped", "/tmp/vennrick-qx_status_check.tar.gz", "true",
             ["module install /tmp/vennrick-qx_status_check.tar.gz --ignore-dependencies"] + agent),
            ("from the repository", "vennrick-qx_status_check", "false",
             ["module install vennrick-qx_status_check"] + agent),
            ("airgapped not given", "vennrick-qx_status_check", None,
             ["module install vennrick-qx_status_check"] + agent),
        ]
        for name, module, airgapped, expected in cases:
            with self.subTest(name):
                if os.path.exists(self.journal):
                    os.remove(self.journal)
                status, calls = self.run_task(module, airgapped)
                self.assertEqual(status, 0)
                self.assertEqual(calls, expected)

    def test_stops_at_the_first_failure(self):
        cases = [
            ("module install fails", "module install vennrick-x", ["module install vennrick-x"]),
            ("first agent run fails", "agent --onetime", ["module install vennrick-x", "agent --onetime"]),
        ]
        for name, fail_on, expected in cases:
            with self.subTest(name):
                if os.path.exists(self.journal):
                    os.remove(self.journal)
                status, calls = self.run_task("vennrick-x", "false", fail_on=fail_on)
                self.assertEqual(status, 3)
                self.assertEqual(calls, expected)

    def test_refuses_a_flag_that_is_not_a_boolean(self):
        status, calls = self.run_task("vennrick-x", "yes")
        self.assertNotEqual(status, 0)
        self.assertEqual(calls, [])


if __name__ == "__main__":
    unittest.main()
