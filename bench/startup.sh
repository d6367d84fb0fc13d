#!/usr/bin/env bash
# Start-up cost of `otx --version` against the floor the dynamic loader sets: a
# hello-world linked against exactly the shared libraries otx loads at start.
# Usage: bench/startup.sh [path/to/otx]   (default: build/release/src/otx)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
otx="${1:-$root/build/release/src/otx}"
[[ -x "$otx" ]] || { echo "build the release preset first: $otx not found" >&2; exit 1; }
command -v hyperfine >/dev/null || { echo "hyperfine is missing (scripts/bootstrap installs it)" >&2; exit 1; }

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# The libraries otx needs directly (NEEDED entries), linked into the floor program.
mapfile -t needed < <(readelf -d "$otx" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p')
libs=()
for lib in "${needed[@]}"; do
  case "$lib" in
    libc.so.*|libm.so.*|libgcc_s.so.*|libstdc++.so.*|ld-linux*) ;;
    *) libs+=("-l:$lib") ;;
  esac
done
printf '#include <cstdio>\nint main() { std::puts("otx version v0"); }\n' > "$tmp/hello.cpp"
g++ -O2 -o "$tmp/hello" "$tmp/hello.cpp" -Wl,--no-as-needed "${libs[@]}"

echo "shared libraries loaded at start: ${needed[*]}"
cd "$tmp"
hyperfine -N --warmup 20 --runs 300 --export-json "$tmp/startup.json" \
  "$tmp/hello" "$otx --version"
python3 - "$tmp/startup.json" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
floor, otx = r[0]["median"] * 1000, r[1]["median"] * 1000
print(f"median: floor {floor:.2f} ms, otx --version {otx:.2f} ms, own start-up work {otx - floor:.2f} ms")
PY
