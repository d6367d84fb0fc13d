#!/usr/bin/env python3
"""Loopback HTTP proxy that tunnels CONNECT requests, for the proxy tests.

Each request line it receives is appended to --log ("CONNECT host:port").
Once listening, the port number is written to --port-file.
"""

import argparse
import os
import select
import socket
import socketserver
import sys
import threading


class Proxy(socketserver.StreamRequestHandler):
    rbufsize = 0  # unbuffered: no tunnel byte is left behind in a reader's buffer
    log_path = None
    log_lock = threading.Lock()

    def handle(self):
        line = self.rfile.readline(65536).decode("latin-1").strip()
        while True:  # skip the request headers
            header = self.rfile.readline(65536)
            if header in (b"\r\n", b"\n", b""):
                break
        if self.log_path:
            with self.log_lock, open(self.log_path, "a") as log:
                log.write(line + "\n")
        parts = line.split()
        if len(parts) != 3 or parts[0] != "CONNECT":
            self.wfile.write(b"HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\n\r\n")
            return
        host, _, port = parts[1].rpartition(":")
        try:
            upstream = socket.create_connection((host, int(port)), timeout=10)
        except OSError:
            self.wfile.write(b"HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n")
            return
        self.wfile.write(b"HTTP/1.1 200 Connection established\r\n\r\n")
        self.wfile.flush()
        client = self.connection
        with upstream:
            sockets = [client, upstream]
            while True:
                readable, _, _ = select.select(sockets, [], [], 30)
                if not readable:
                    return
                for s in readable:
                    data = s.recv(65536)
                    if not data:
                        return
                    (upstream if s is client else client).sendall(data)


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--log")
    args = parser.parse_args()
    Proxy.log_path = args.log
    server = Server(("127.0.0.1", 0), Proxy)
    tmp = args.port_file + ".tmp"
    with open(tmp, "w") as f:
        f.write(f"{server.server_address[1]}\n")
    os.replace(tmp, args.port_file)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
