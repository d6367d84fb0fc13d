#!/usr/bin/env bash
# Streaming of the runner's output by `otx install` into a pipe, the way an
# operator runs `otx install params.json | tee run.log`:
#   1. lines per second through a pipe, side by side with `sed` adding a time
#      stamp to the same lines through the same kind of pipe;
#   2. how long after the runner falls silent its last line leaves otx;
#   3. peak resident memory of otx while it streams a large output.
# The runner is a small stand-in script put first on PATH.
#
# Usage: bench/streaming.sh [path/to/otx]   (default: build/release/src/otx)
# Environment: OTX_BENCH_LINES (default 1,000,000), OTX_BENCH_RUNS (default 5),
# OTX_BENCH_BIG_BYTES (output for the memory run, default 1 GB; 0 skips it).
# Goals: >= 500,000 lines/s, last line within 10 ms, memory < 20 MB.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
otx="$(realpath "${1:-$root/build/release/src/otx}")"
[[ -x "$otx" ]] || { echo "build the release preset first: $otx not found" >&2; exit 1; }
lines="${OTX_BENCH_LINES:-1000000}"
runs="${OTX_BENCH_RUNS:-5}"
big="${OTX_BENCH_BIG_BYTES:-1000000000}"

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/bin" "$tmp/work"
line="$(printf 'x%.0s' $(seq 80))"
# The stand-in runner: answers --version, and for a plan run prints what
# OTX_BENCH_MODE asks for.
cat > "$tmp/bin/sarvik" <<SH
#!/bin/sh
[ "\$1" = "--version" ] && { echo 4.2.0; exit 0; }
case "\$OTX_BENCH_MODE" in
  lines) exec yes '$line' | head -n "\$OTX_BENCH_COUNT" ;;
  quiet) exec python3 "$tmp/quiet_runner.py" ;;
esac
SH
chmod +x "$tmp/bin/sarvik"
# Bursts of lines, each followed by a marker line carrying the time it was
# written (ns), then a silence.
cat > "$tmp/quiet_runner.py" <<'PY'
import os, sys, time
out = sys.stdout
for burst in range(20):
    out.write(("y" * 80 + "\n") * 10)
    out.write(f"MARK {time.time_ns()}\n")
    out.flush()
    time.sleep(0.05)
PY
echo '{"primary_host":"bench.invalid","version":"1.0.0"}' > "$tmp/params.json"
export PATH="$tmp/bin:$PATH"
cd "$tmp/work"
OTX_BENCH_MODE=lines OTX_BENCH_COUNT=1 "$otx" install "$tmp/params.json" > /dev/null  # unpacks .SProject

python3 - "$otx" "$tmp/params.json" "$lines" "$runs" "$line" <<'PY'
import os, statistics, subprocess, sys, time
otx, params, lines, runs, line = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
env = dict(os.environ, OTX_BENCH_MODE="lines", OTX_BENCH_COUNT=str(lines))
commands = {
    "otx install | cat": f"'{otx}' install '{params}' | cat > /dev/null",
    "sed time stamp | cat": f"yes '{line}' | head -n {lines} | sed \"s/^/$(date -Iseconds) /\" | cat > /dev/null",
}
times = {name: [] for name in commands}
for _ in range(runs):  # side by side: one of each per round
    for name, command in commands.items():
        start = time.perf_counter()
        subprocess.run(["sh", "-c", command], env=env, check=True)
        times[name].append(time.perf_counter() - start)
print(f"throughput into a pipe, {lines} lines of 80 bytes, median of {runs} runs side by side:")
for name, values in times.items():
    median = statistics.median(values)
    print(f"  {name:22s} {median * 1000:8.1f} ms  {lines / median:12,.0f} lines/s")
ratio = statistics.median(times["otx install | cat"]) / statistics.median(times["sed time stamp | cat"])
print(f"  otx / sed time ratio:  {ratio:.2f}")

def silences(command, env):
    """Delays (ms) between the runner writing a marker line and the reader seeing it."""
    proc = subprocess.Popen(command, env=env, stdout=subprocess.PIPE)
    delays = []
    for raw in proc.stdout:
        seen = time.time_ns()
        text = raw.decode(errors="replace").rstrip("\n")
        if "MARK " in text:
            delays.append((seen - int(text.rsplit("MARK ", 1)[1])) / 1e6)
    proc.wait()
    return sorted(delays)

env = dict(os.environ, OTX_BENCH_MODE="quiet")
runner = os.path.join(os.path.dirname(params), "quiet_runner.py")
for name, command in (("otx install", [otx, "install", params]),
                      ("runner | cat (floor)", ["sh", "-c", f"python3 '{runner}' | cat"])):
    delays = silences(command, env)
    print(f"last line before a silence, {name:20s}: median {statistics.median(delays):6.2f} ms, "
          f"max {delays[-1]:6.2f} ms ({len(delays)} silences)")
PY

if [[ "$big" != 0 ]]; then
  count=$((big / 81))
  /usr/bin/time -f '%M' -o "$tmp/rss" env OTX_BENCH_MODE=lines OTX_BENCH_COUNT="$count" \
    "$otx" install "$tmp/params.json" | cat > /dev/null
  echo "peak resident memory streaming $count lines ($((big / 1000000)) MB): $(( $(cat "$tmp/rss") / 1024 )) MB"
fi
