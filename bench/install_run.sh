#!/bin/sh
# Lines per second, frames and peak memory of the install run screen taking
# 100,000 runner lines from the stand-in (see install_run_bench.cpp), and the
# peak memory with ten times as many lines: it must stay flat.
#
#   bench/install_run.sh [build-dir]      (default build/release)
#
# Goals: >= 20,000 lines/s, every line logged in order, no frame slower than
# 1/60 s, peak resident memory independent of the line count.
set -eu
build=${1:-build/release}
bin="$build/bench/install_run_bench"
if [ ! -x "$bin" ]; then
  echo "missing $bin: cmake --build $build --target install_run_bench" >&2
  exit 1
fi
report=$(mktemp)
trap 'rm -f "$report"' EXIT
for lines in 100000 1000000; do
  echo "== $lines lines"
  OTX_BENCH_LINES=$lines /usr/bin/time -v "$bin" 2>"$report"
  rss_kb=$(sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' "$report")
  echo "peak resident memory: ${rss_kb} kB ($((rss_kb / 1024)) MB)"
done
