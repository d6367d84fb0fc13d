"""download.sh: fetches a source into a temporary file and prints its path."""

import os
import subprocess
import unittest

from script_support import LoopbackServer, QuietHandler, ScratchTestCase, task, unused_port

PAYLOAD = b"module archive bytes\x00\x01\x02" * 100


class Handler(QuietHandler):
    def do_GET(self):
        if self.path == "/v3/files/module.tar.gz":
            self.send_response(200)
            self.send_header("Content-Length", str(len(PAYLOAD)))
            self.end_headers()
            self.wfile.write(PAYLOAD)
        elif self.path == "/moved":
            self.send_response(302)
            self.send_header("Location", "/v3/files/module.tar.gz")
            self.send_header("Content-Length", "0")
            self.end_headers()
        else:
            body = b"not here"
            self.send_response(404)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)


class DownloadTest(ScratchTestCase):
    def run_download(self, source):
        env = dict(os.environ, PT_source=source, TMPDIR=self.scratch)
        return subprocess.run(["bash", task("download.sh")], env=env, capture_output=True, timeout=60)

    def leftovers(self):
        return os.listdir(self.scratch)

    def test_success_prints_the_file_path_without_line_break(self):
        with LoopbackServer(Handler) as server:
            result = self.run_download(f"http://127.0.0.1:{server.port}/v3/files/module.tar.gz")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        path = result.stdout.decode()
        self.assertFalse(path.endswith("\n"))
        self.assertEqual(os.path.dirname(path), self.scratch)
        with open(path, "rb") as f:
            self.assertEqual(f.read(), PAYLOAD)

    def test_failures_report_and_remove_the_temporary_file(self):
        cases = {
            "http 404": "http://127.0.0.1:{port}/missing",
            "redirect to plain http": "http://127.0.0.1:{port}/moved",
            "unreachable port": "http://127.0.0.1:{unused}/v3/files/module.tar.gz",
            "other protocol": "file:///etc/hostname",
        }
        with LoopbackServer(Handler) as server:
            for name, source in cases.items():
                with self.subTest(name):
                    result = self.run_download(source.format(port=server.port, unused=unused_port()))
                    self.assertEqual(result.returncode, 1)
                    lines = result.stdout.decode().splitlines()
                    self.assertEqual(len(lines), 2, lines)
                    self.assertEqual(lines[0], "Error: Curl has failed to download the file")
                    self.assertTrue(lines[1].startswith("Removing temporary file " + self.scratch + "/"), lines)
                    self.assertEqual(self.leftovers(), [])


if __name__ == "__main__":
    unittest.main()
