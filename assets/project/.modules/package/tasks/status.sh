#!/usr/bin/env bash
# Prints the installed version of one package, or "absent".
set -euo pipefail
name="${PT_name:?}"
if command -v rpm >/dev/null 2>&1; then
  rpm -q --qf "%{VERSION}-%{RELEASE}\n" -- "$name" 2>/dev/null || echo absent
else
  dpkg-query -W -f "\${Version}\n" -- "$name" 2>/dev/null || echo absent
fi
