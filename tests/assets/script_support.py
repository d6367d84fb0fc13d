"""Helpers for the tests of the project's task scripts: where the scripts
are, a scratch folder per test, and a loopback HTTP(S) server in a thread."""

import http.server
import os
import shutil
import socket
import tempfile
import threading
import unittest

SOURCE_DIR = os.environ.get(
    "OTX_SOURCE_DIR", os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..")))
TASKS_DIR = os.path.join(SOURCE_DIR, "assets", "project", "tasks")


def task(name):
    return os.path.join(TASKS_DIR, name)


class ScratchTestCase(unittest.TestCase):
    """Gives each test its own empty folder, removed afterwards."""

    def setUp(self):
        super().setUp()
        self.scratch = tempfile.mkdtemp(prefix="otx-script-test-")
        self.addCleanup(shutil.rmtree, self.scratch, ignore_errors=True)

    def path(self, *parts):
        return os.path.join(self.scratch, *parts)


class LoopbackServer:
    """An HTTP server on 127.0.0.1 and a free port, serving from a thread.
    `wrap` may turn the listening socket into a TLS one."""

    def __init__(self, handler, wrap=None):
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.httpd.daemon_threads = True
        if wrap is not None:
            self.httpd.socket = wrap(self.httpd.socket)
        self.port = self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.httpd.shutdown()
        self.httpd.server_close()
        self.thread.join()


def unused_port():
    """A loopback port nothing listens on (bound, then released)."""
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class QuietHandler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass
