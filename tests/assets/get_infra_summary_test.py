"""get_infra_summary.rb against a stand-in of the inventory database: HTTPS
on loopback, client certificates required, certificates made per test run."""

import json
import os
import re
import shutil
import ssl
import subprocess
import tempfile
import unittest
import urllib.parse

from script_support import LoopbackServer, QuietHandler, ScratchTestCase, task

ROLE_OID = "2.25.118957972091591086854022216910006614670"
MANAGED = {ROLE_OID: "tolvane/server"}


def openssl(*args, cwd):
    subprocess.run(["openssl", *args], cwd=cwd, check=True, capture_output=True)


def make_pki(folder):
    """A CA, a server certificate for localhost and a client certificate for
    the agent, all signed by the CA; and a second CA that signed nothing."""
    conf = os.path.join(folder, "san.cnf")
    with open(conf, "w") as f:
        f.write("subjectAltName=DNS:localhost,IP:127.0.0.1\n")
    for ca in ("ca", "other-ca"):
        openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", f"{ca}.key", "-out", f"{ca}.pem",
                "-days", "2", "-subj", f"/CN=test {ca}", cwd=folder)
    for name, cn in (("server", "localhost"), ("client", "primary.example")):
        openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", f"{name}.key", "-out", f"{name}.csr",
                "-subj", f"/CN={cn}", cwd=folder)
        extra = ["-extfile", conf] if name == "server" else []
        openssl("x509", "-req", "-in", f"{name}.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
                "-out", f"{name}.pem", "-days", "2", *extra, cwd=folder)


class Inventory:
    """Answers the four queries the task makes from a list of nodes:
    {"certname", "facts": {...}, "extensions": {oid: value}}."""

    PATTERNS = [
        ("nodes", re.compile(r'^nodes\[certname\] \{ fact "qx_build" != null \}$')),
        ("version", re.compile(r'^facts\[value\] \{ name = "qx_server_version" \}$')),
        ("role", re.compile(r'^facts\[value\] \{ name = "qx_status_check_role" and certname = ("(?:[^"\\]|\\.)*") \}$')),
        ("managed", re.compile(r'^nodes\[certname\] \{ certname = ("(?:[^"\\]|\\.)*") and '
                               r'trusted_extension ("(?:[^"\\]|\\.)*") ~ ("(?:[^"\\]|\\.)*") \}$')),
    ]

    def __init__(self, nodes, empty_body=False):
        self.nodes = nodes
        self.empty_body = empty_body
        self.queries = []

    def node(self, certname):
        return next((n for n in self.nodes if n["certname"] == certname), None)

    def answer(self, query):
        self.queries.append(query)
        if self.empty_body:
            return None
        for kind, pattern in self.PATTERNS:
            m = pattern.match(query)
            if not m:
                continue
            args = [json.loads(g) for g in m.groups()]
            if kind == "nodes":
                return [{"certname": n["certname"]} for n in self.nodes
                        if n["facts"].get("qx_build") is not None]
            if kind == "version":
                return [{"value": n["facts"]["qx_server_version"]} for n in self.nodes
                        if "qx_server_version" in n["facts"]]
            if kind == "role":
                node = self.node(args[0])
                role = node and node["facts"].get("qx_status_check_role")
                return [{"value": role}] if role else []
            node = self.node(args[0])
            value = node and node.get("extensions", {}).get(args[1])
            return [{"certname": args[0]}] if value and args[2] in value else []
        raise ValueError(f"unknown query: {query}")


def make_handler(inventory):
    class Handler(QuietHandler):
        def do_GET(self):
            url = urllib.parse.urlsplit(self.path)
            form = urllib.parse.parse_qs(url.query)
            if url.path != "/tdb/query/v4" or "query" not in form:
                self.send_error(404)
                return
            try:
                rows = inventory.answer(form["query"][0])
            except ValueError as err:
                self.send_error(400, str(err))
                return
            body = b"" if rows is None else json.dumps(rows).encode()
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
    return Handler


def node(certname, role=None, build="1", version=None, extensions=None):
    facts = {"qx_build": build}
    if role:
        facts["qx_status_check_role"] = role
    if version:
        facts["qx_server_version"] = version
    return {"certname": certname, "facts": facts, "extensions": extensions or {}}


class GetInfraSummaryTest(ScratchTestCase):
    @classmethod
    def setUpClass(cls):
        cls.pki = tempfile.mkdtemp(prefix="otx-pki-")
        make_pki(cls.pki)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.pki, ignore_errors=True)

    def tls(self):
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(os.path.join(self.pki, "server.pem"), os.path.join(self.pki, "server.key"))
        context.load_verify_locations(os.path.join(self.pki, "ca.pem"))
        context.verify_mode = ssl.CERT_REQUIRED  # the agent must present its certificate
        return lambda sock: context.wrap_socket(sock, server_side=True)

    def run_task(self, inventory, ca="ca.pem", with_client_cert=True):
        config = self.path("agent.conf")
        with open(config, "w") as f:
            f.write("# agent settings\n[agent]\n")
            f.write("node_name = localhost\n")
            if with_client_cert:
                f.write(f"node_cert = {os.path.join(self.pki, 'client.pem')}\n")
                f.write(f"node_key = {os.path.join(self.pki, 'client.key')}\n")
            else:  # a certificate the database does not trust
                f.write(f"node_cert = {os.path.join(self.pki, 'other-ca.pem')}\n")
                f.write(f"node_key = {os.path.join(self.pki, 'other-ca.key')}\n")
            f.write(f"ca_cert = {os.path.join(self.pki, ca)}\n")
        with LoopbackServer(make_handler(inventory), wrap=self.tls()) as server:
            env = dict(os.environ, TOLVANE_AGENT_CONFIG=config, TDB_PORT=str(server.port))
            result = subprocess.run(["ruby", task("get_infra_summary.rb")], env=env, capture_output=True,
                                    timeout=60)
        return result.returncode, result.stdout.decode(), result.stderr.decode()

    def summary(self, nodes):
        status, out, err = self.run_task(Inventory(nodes))
        self.assertEqual(status, 0, out + err)
        lines = out.splitlines()
        self.assertEqual(len(lines), 1, out)
        return json.loads(lines[0])

    def test_layouts(self):
        cases = [
            ("every role", [
                node("primary.example", "primary", version="2023.8.11", extensions=MANAGED),
                node("replica.example", "replica"),
                node("compile-1.example", "compiler"),
                node("old-compile.example", "qx_compiler"),
                node("compile-2.example", "compiler"),
                node("db-1.example", "postgres"),
                node("db-2.example", "postgres"),
            ], {
                "qx_version": "2023.8.11", "primary_host": "primary.example", "replica_host": "replica.example",
                "compilers": ["compile-1.example", "compile-2.example"],
                "primary_postgresql_host": "db-1.example", "replica_postgresql_host": "db-2.example",
                "convert_required": False,
            }),
            ("only old-style compilers, three databases", [
                node("db-a", "postgres"),
                node("c-1", "qx_compiler"),
                node("primary", "primary", version="2021.7.9", extensions=MANAGED),
                node("db-b", "postgres"),
                node("c-2", "qx_compiler"),
                node("db-c", "postgres"),
            ], {
                "qx_version": "2021.7.9", "primary_host": "primary", "compilers": ["c-1", "c-2"],
                "primary_postgresql_host": "db-a", "replica_postgresql_host": "db-c", "convert_required": False,
            }),
            ("primary alone, one database, set up by hand", [
                node("primary", "primary", version="2025.11.3"),
                node("db", "postgres"),
                node("agent-only", "compiler", build=None),  # not a product node
            ], {
                "qx_version": "2025.11.3", "primary_host": "primary", "primary_postgresql_host": "db",
                "convert_required": True,
            }),
            ("role extension of another kind", [
                node("primary", "primary", version="2025.11.3", extensions={ROLE_OID: "tolvane/compiler"}),
            ], {"qx_version": "2025.11.3", "primary_host": "primary", "convert_required": True}),
            ("no primary, no version fact", [node("c", "compiler")],
             {"qx_version": None, "primary_host": None, "compilers": ["c"], "convert_required": True}),
        ]
        for name, nodes, expected in cases:
            with self.subTest(name):
                self.assertEqual(self.summary(nodes), expected)

    def test_queries_are_sent_as_the_query_form_field(self):
        inventory = Inventory([node('odd"name', "primary", version="1", extensions=MANAGED)])
        status, out, _ = self.run_task(inventory)
        self.assertEqual(status, 0, out)
        self.assertEqual(json.loads(out)["primary_host"], 'odd"name')
        self.assertIn('facts[value] { name = "qx_status_check_role" and certname = "odd\\"name" }',
                      inventory.queries)

    def test_failures(self):
        cases = [
            ("no product nodes", Inventory([node("agent", "compiler", build=None)]), {}, "No QX servers found!"),
            ("answer without a body", Inventory([], empty_body=True), {}, "No QX servers found!"),
            ("server signed by another CA", Inventory([node("p", "primary")]), {"ca": "other-ca.pem"}, "certificate"),
            ("client certificate not trusted", Inventory([node("p", "primary")]), {"with_client_cert": False}, ""),
        ]
        for name, inventory, options, message in cases:
            with self.subTest(name):
                status, out, err = self.run_task(inventory, **options)
                self.assertEqual(status, 1, out + err)
                error = json.loads(out)["_error"]
                self.assertIn(message, error["msg"])


if __name__ == "__main__":
    unittest.main()
