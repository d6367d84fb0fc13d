#!/usr/bin/env python3
"""Makes the runner-package fixture for the download and installation tests.

In --out it creates:
  keyring.gpg             the maker's public key (a keyring for gpgv)
  www/<package>           a package holding bin/sarvik (prints --version text)
  www/<package>.sig       its detached signature by the maker
  www/tampered.tar.gz     the package with one byte changed, with the
                          package's signature
  www/foreign.tar.gz      the package signed by a key outside the keyring
  www/broken.tar.gz       not an archive, validly signed by the maker
  www/unsigned.tar.gz     the package without any signature beside it
The signing keys are made with gpg in a throw-away home folder whose agent
is stopped before the script ends.
"""

import argparse
import io
import os
import shutil
import subprocess
import sys
import tarfile
import tempfile


def gpg(home, *args):
    subprocess.run(["gpg", "--homedir", home, "--batch", "--quiet", "--pinentry-mode", "loopback",
                    "--passphrase", "", *args],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make_key(home, uid):
    os.makedirs(home, mode=0o700)
    gpg(home, "--quick-gen-key", uid, "ed25519", "sign", "never")


def sign(home, file, sig):
    gpg(home, "--yes", "--detach-sign", "-o", sig, file)


def make_package(path, version, filler):
    script = f"#!/bin/sh\nif [ \"$1\" = --version ]; then echo {version}; exit 0; fi\nexit 3\n".encode()
    with tarfile.open(path, "w:gz") as tar:
        info = tarfile.TarInfo("bin/sarvik")
        info.mode = 0o755
        info.size = len(script)
        tar.addfile(info, io.BytesIO(script))
        info = tarfile.TarInfo("share/filler.bin")
        info.size = filler
        tar.addfile(info, io.BytesIO(os.urandom(filler)))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--package", default="tolvane-sarvik-x64-latest.tar.gz")
    parser.add_argument("--version", default="4.2.0")
    parser.add_argument("--filler", type=int, default=256 * 1024)
    args = parser.parse_args()

    www = os.path.join(args.out, "www")
    os.makedirs(www, exist_ok=True)
    homes = tempfile.mkdtemp(prefix="otx-gpg-", dir="/tmp")
    maker = os.path.join(homes, "maker")
    stranger = os.path.join(homes, "stranger")
    try:
        make_key(maker, "Tolvane Test Maker <maker@example.test>")
        make_key(stranger, "Someone Else <stranger@example.test>")
        with open(os.path.join(args.out, "keyring.gpg"), "wb") as out:
            out.write(subprocess.run(["gpg", "--homedir", maker, "--batch", "--export"],
                                     check=True, capture_output=True).stdout)

        package = os.path.join(www, args.package)
        make_package(package, args.version, args.filler)
        sign(maker, package, package + ".sig")

        tampered = os.path.join(www, "tampered.tar.gz")
        data = bytearray(open(package, "rb").read())
        data[len(data) // 2] ^= 0xFF
        open(tampered, "wb").write(bytes(data))
        shutil.copy(package + ".sig", tampered + ".sig")

        foreign = os.path.join(www, "foreign.tar.gz")
        shutil.copy(package, foreign)
        sign(stranger, foreign, foreign + ".sig")

        shutil.copy(package, os.path.join(www, "unsigned.tar.gz"))

        broken = os.path.join(www, "broken.tar.gz")
        open(broken, "wb").write(b"this is not an archive\n" * 64)
        sign(maker, broken, broken + ".sig")
    finally:
        for home in (maker, stranger):
            if os.path.isdir(home):
                subprocess.run(["gpgconf", "--homedir", home, "--kill", "all"],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shutil.rmtree(homes, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
