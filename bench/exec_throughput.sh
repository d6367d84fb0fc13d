#!/bin/sh
# Lines per second and peak memory of a plan action consuming 1,000,000 runner
# lines of 80 bytes (see exec_throughput_bench.cpp).
#
#   bench/exec_throughput.sh [build-dir]      (default build/release)
#
# Environment: OTX_BENCH_LINES (line count), OTX_BENCH_LOG (log file, default
# /dev/null). Goals: >= 500,000 lines/s, peak resident memory < 20 MB. The whole
# process through a pipe is bench/streaming.sh.
set -eu
build=${1:-build/release}
bin="$build/bench/exec_throughput_bench"
if [ ! -x "$bin" ]; then
  echo "missing $bin: cmake --build $build --target exec_throughput_bench" >&2
  exit 1
fi
report=$(mktemp)
trap 'rm -f "$report"' EXIT
/usr/bin/time -v "$bin" 2>"$report"
rss_kb=$(sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' "$report")
echo "peak resident memory: ${rss_kb} kB ($((rss_kb / 1024)) MB)"
