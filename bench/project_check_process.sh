#!/usr/bin/env bash
# The whole `otx install` without a parameters file, as a new user first runs
# it (runner check, the carried project checked file by file against its
# manifest, then the "no arguments provided" error), side by side in one
# hyperfine run with `sha256sum` over the same files and with the start-up
# floor (a hello-world linked with the same shared libraries as otx).
# Goal: otx install at most 2x sha256sum.
# Usage: bench/project_check_process.sh [path/to/otx]   (default: build/release/src/otx)
# Environment: OTX_BENCH_RUNS (default 200).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
otx="$(realpath "${1:-$root/build/release/src/otx}")"
runs="${OTX_BENCH_RUNS:-200}"
[[ -x "$otx" ]] || { echo "build the release preset first: $otx not found" >&2; exit 1; }
command -v hyperfine >/dev/null || { echo "hyperfine is missing (scripts/bootstrap installs it)" >&2; exit 1; }

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/bin" "$tmp/work"
printf '#!/bin/sh\necho 4.2.0\n' > "$tmp/bin/sarvik"  # the runner check only looks for it
chmod +x "$tmp/bin/sarvik"
export PATH="$tmp/bin:$PATH"
cd "$tmp/work"
"$otx" install > /dev/null 2>&1 || true  # unpacks .SProject once

find .SProject -type f ! -name inventory.yaml | sort > "$tmp/files"
echo "files checked: $(wc -l < "$tmp/files"), $(xargs cat < "$tmp/files" | wc -c) bytes"

mapfile -t needed < <(readelf -d "$otx" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p')
libs=()
for lib in "${needed[@]}"; do
  case "$lib" in libc.so.*|libm.so.*|libgcc_s.so.*|libstdc++.so.*|ld-linux*) ;; *) libs+=("-l:$lib") ;; esac
done
printf '#include <cstdio>\nint main() { std::puts("hello"); }\n' > "$tmp/hello.cpp"
g++ -O2 -o "$tmp/hello-same-libs" "$tmp/hello.cpp" -Wl,--no-as-needed "${libs[@]}"

hyperfine -N -i --warmup 10 --runs "$runs" --export-json "$tmp/check.json" \
  "sha256sum $(tr '\n' ' ' < "$tmp/files")" "$tmp/hello-same-libs" "$otx install" > /dev/null 2>&1
python3 - "$tmp/check.json" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
names = ["sha256sum, same files", "hello, same libraries", "otx install (no file)"]
base = results[0]
print(f"{'program':24s} {'median ms':>10s} {'user+sys ms':>12s} {'ratio (median)':>15s} {'ratio (cpu)':>12s}")
for name, r in zip(names, results):
    cpu, base_cpu = r["user"] + r["system"], base["user"] + base["system"]
    print(f"{name:24s} {r['median'] * 1000:10.2f} {cpu * 1000:12.2f} "
          f"{r['median'] / base['median']:15.2f} {cpu / base_cpu:12.2f}")
print("ratios are against sha256sum over the same files; goal: otx install <= 2")
PY
