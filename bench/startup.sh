#!/usr/bin/env bash
# Start-up cost of `otx --version` against the floor the dynamic loader sets,
# side by side in one hyperfine run: hello-world programs linked with nothing
# but libc, with exactly the shared libraries otx needs (libcurl excluded: otx
# opens it only when a download starts), and with those plus libcurl.
# Goal: otx --version at most 1.2x the hello-world with the same libraries.
# Usage: bench/startup.sh [path/to/otx]   (default: build/release/src/otx)
# Environment: OTX_BENCH_RUNS (default 300).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
otx="$(realpath "${1:-$root/build/release/src/otx}")"
runs="${OTX_BENCH_RUNS:-300}"
[[ -x "$otx" ]] || { echo "build the release preset first: $otx not found" >&2; exit 1; }
command -v hyperfine >/dev/null || { echo "hyperfine is missing (scripts/bootstrap installs it)" >&2; exit 1; }

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# The libraries otx needs directly (NEEDED entries), linked into the floor programs.
mapfile -t needed < <(readelf -d "$otx" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p')
libs=()
for lib in "${needed[@]}"; do
  case "$lib" in
    libcurl.so.*) echo "warning: otx links libcurl at start again" >&2 ;;
    libc.so.*|libm.so.*|libgcc_s.so.*|libstdc++.so.*|ld-linux*) ;;
    *) libs+=("-l:$lib") ;;
  esac
done
printf '#include <cstdio>\nint main() { std::puts("otx version v0"); }\n' > "$tmp/hello.cpp"
g++ -O2 -o "$tmp/hello-libc" "$tmp/hello.cpp" -static-libstdc++ -static-libgcc
g++ -O2 -o "$tmp/hello-same-libs" "$tmp/hello.cpp" -Wl,--no-as-needed "${libs[@]}"
g++ -O2 -o "$tmp/hello-with-curl" "$tmp/hello.cpp" -Wl,--no-as-needed "${libs[@]}" -l:libcurl.so.4

echo "shared libraries otx loads at start: ${needed[*]}"
cd "$tmp"
hyperfine -N --warmup 20 --runs "$runs" --export-json "$tmp/startup.json" \
  "$tmp/hello-libc" "$tmp/hello-same-libs" "$tmp/hello-with-curl" "$otx --version" > /dev/null
python3 - "$tmp/startup.json" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
names = ["hello, libc only", "hello, same libraries", "hello, same + libcurl", "otx --version"]
floor = results[1]
print(f"{'program':24s} {'median ms':>10s} {'user+sys ms':>12s} {'ratio (median)':>15s} {'ratio (cpu)':>12s}")
for name, r in zip(names, results):
    cpu, floor_cpu = r["user"] + r["system"], floor["user"] + floor["system"]
    print(f"{name:24s} {r['median'] * 1000:10.2f} {cpu * 1000:12.2f} "
          f"{r['median'] / floor['median']:15.2f} {cpu / floor_cpu:12.2f}")
print("ratios are against the hello-world linked with the same libraries; goal: otx --version <= 1.2")
PY
