#!/usr/bin/env python3
"""Loopback HTTPS file server for the download tests.

Serves the files of --root over TLS with a certificate made at start-up
(written to --cert-dir; tests trust it as their CA file). Honours
"Range: bytes=N-" and "bytes=N-M" requests so that resumed downloads can be
tested. Special path prefixes change how a file is served:

  /cut/<name>            announces the whole length, sends half, then closes
  /slow/<name>           sends the file in small pieces with pauses
  /redirect-http/<name>  redirects to the same file over plain http://
  /chunked/<name>        sends the file chunked, without a length
  /flood/<name>          sends the file over and over, chunked and without a
                         length, up to 16 MiB
  /drip/<name>           announces the whole length, then sends 2 bytes every
                         half second until the client leaves
  /stall/<name>          announces the whole length, then sends nothing

Each request is appended to --log as "<METHOD> <path> range=<Range header>".
Once listening, the port number is written to --port-file.
"""

import argparse
import http.server
import os
import ssl
import subprocess
import sys
import threading
import time


def make_certificate(cert_dir):
    cert = os.path.join(cert_dir, "cert.pem")
    key = os.path.join(cert_dir, "key.pem")
    if not (os.path.exists(cert) and os.path.exists(key)):
        subprocess.run(
            ["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
             "-nodes", "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=localhost",
             "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost"],
            check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return cert, key


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    root = "."
    log_path = None
    log_lock = threading.Lock()

    def log_message(self, format, *args):  # quiet on stderr
        pass

    def record(self):
        if not self.log_path:
            return
        with self.log_lock, open(self.log_path, "a") as log:
            log.write(f"{self.command} {self.path} range={self.headers.get('Range', '')}\n")

    def do_HEAD(self):
        self.serve(send_body=False)

    def do_GET(self):
        self.serve(send_body=True)

    def serve(self, send_body):
        self.record()
        path = self.path.split("?", 1)[0]
        mode = ""
        for prefix in ("/cut/", "/slow/", "/redirect-http/", "/chunked/", "/flood/", "/drip/", "/stall/"):
            if path.startswith(prefix):
                mode = prefix.strip("/")
                path = "/" + path[len(prefix):]
        name = os.path.normpath(path.lstrip("/"))
        if name.startswith("..") or os.path.isabs(name):
            self.send_error(403)
            return
        file = os.path.join(self.root, name)
        if not os.path.isfile(file):
            self.send_error(404)
            return
        if mode == "redirect-http":
            self.send_response(302)
            self.send_header("Location", f"http://127.0.0.1:{self.server.server_port}/{name}")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        with open(file, "rb") as f:
            data = f.read()
        if mode in ("chunked", "flood"):
            self.send_chunked(data, send_body, 16 << 20 if mode == "flood" else len(data))
            return
        start, end = 0, len(data) - 1
        rng = self.headers.get("Range")
        if rng and rng.startswith("bytes=") and mode != "cut":
            first, _, last = rng[len("bytes="):].partition("-")
            start = int(first) if first else 0
            end = int(last) if last else len(data) - 1
            if start >= len(data):
                self.send_response(416)
                self.send_header("Content-Range", f"bytes */{len(data)}")
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            self.send_response(206)
            self.send_header("Content-Range", f"bytes {start}-{end}/{len(data)}")
        else:
            self.send_response(200)
        body = data[start:end + 1]
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Accept-Ranges", "bytes")
        if mode == "cut":
            self.send_header("Connection", "close")
        self.end_headers()
        if not send_body:
            return
        if mode == "cut":
            self.wfile.write(body[:len(body) // 2])
            self.wfile.flush()
            self.close_connection = True
            self.connection.shutdown(2)
            return
        if mode in ("drip", "stall"):
            self.trickle(body, 2 if mode == "drip" else 0)
            return
        if mode == "slow":
            piece = max(1, len(body) // 10)
            for i in range(0, len(body), piece):
                self.wfile.write(body[i:i + piece])
                self.wfile.flush()
                time.sleep(0.1)
            return
        self.wfile.write(body)

    def send_chunked(self, data, send_body, total):
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Transfer-Encoding", "chunked")
        self.end_headers()
        if not send_body:
            return
        sent = 0
        try:
            while sent < total:
                piece = data[:min(len(data), 64 * 1024, total - sent)]
                self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
                sent += len(piece)
                data = data[len(piece):] + data[:len(piece)]
            self.wfile.write(b"0\r\n\r\n")
            self.wfile.flush()
        except (ConnectionError, ssl.SSLError, OSError):
            self.close_connection = True

    def trickle(self, body, per_step):
        """Sends per_step bytes every half second until the body or the client ends."""
        self.close_connection = True
        sent = 0
        try:
            while sent < len(body):
                if per_step:
                    self.wfile.write(body[sent:sent + per_step])
                    self.wfile.flush()
                    sent += per_step
                time.sleep(0.5)
        except (ConnectionError, ssl.SSLError, OSError):
            pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--cert-dir", required=True)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--log")
    args = parser.parse_args()

    cert, key = make_certificate(args.cert_dir)
    Handler.root = args.root
    Handler.log_path = args.log
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    tmp = args.port_file + ".tmp"
    with open(tmp, "w") as f:
        f.write(f"{server.server_port}\n")
    os.replace(tmp, args.port_file)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
