#!/usr/bin/env bash
# Checking a valid project folder against its manifest versus sha256sum over
# the same files. The folder is synthetic: as many files as the carried
# project of the released product (682) with a spread of sizes (~9 MB).
# Usage: bench/project_check.sh [build folder]   (default: build/release)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/release}"
bench="$build/bench/project_check_bench"
[[ -x "$bench" ]] || { echo "build the target project_check_bench first: $bench not found" >&2; exit 1; }

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

python3 - "$tmp/project" "$tmp/manifest.json" "$tmp/files" <<'PY'
import hashlib, json, os, random, sys
folder, manifest_path, list_path = sys.argv[1:]
rng = random.Random(1119)
files = []
for i in range(682):
    rel = f"mod{i % 10}/sub{i % 7}/file{i:04d}.txt"
    size = int(min(400_000, rng.lognormvariate(8.3, 1.3)))
    data = rng.randbytes(size)
    path = os.path.join(folder, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    files.append({"path": rel, "hash": hashlib.sha256(data).hexdigest()})
files.sort(key=lambda f: f["path"])
with open(manifest_path, "w") as f:
    json.dump({"files": files}, f)
with open(list_path, "w") as f:
    f.write("\n".join(os.path.join(folder, x["path"]) for x in files) + "\n")
total = sum(os.path.getsize(os.path.join(folder, x["path"])) for x in files)
print(f"folder: {len(files)} files, {total / 1e6:.1f} MB")
PY

OTX_BENCH_PROJECT="$tmp/project" OTX_BENCH_MANIFEST="$tmp/manifest.json" \
  "$bench" --benchmark_repetitions=15 --benchmark_report_aggregates_only=true \
  --benchmark_format=json > "$tmp/bench.json"

python3 - "$tmp/bench.json" "$tmp/files" <<'PY'
import json, statistics, subprocess, sys, time
report = json.load(open(sys.argv[1]))
median = next(b for b in report["benchmarks"] if b.get("aggregate_name") == "median")
scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[median["time_unit"]]
check_ms = median["real_time"] * scale

files = open(sys.argv[2]).read().split()
subprocess.run(["sha256sum", *files], check=True, stdout=subprocess.DEVNULL)  # warm the cache
runs = []
for _ in range(15):
    start = time.perf_counter()
    subprocess.run(["sha256sum", *files], check=True, stdout=subprocess.DEVNULL)
    runs.append((time.perf_counter() - start) * 1e3)
sum_ms = statistics.median(runs)
print(f"project check (median of 15): {check_ms:8.2f} ms")
print(f"sha256sum     (median of 15): {sum_ms:8.2f} ms")
print(f"ratio check / sha256sum:      {check_ms / sum_ms:8.2f}  (below 1 is faster)")
PY
