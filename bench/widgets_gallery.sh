#!/bin/sh
# Whole-process figures of the widget gallery: peak resident memory, and the
# CPU time it uses over 10 s while its spinner section animates (four spinners
# at 7 to 12 frames a second) and over 10 s on a still section.
#
#   bench/widgets_gallery.sh [path/to/ui-gallery]     (needs tmux and GNU time)
set -eu
bin=${1:-build/release/tools/ui-gallery/ui-gallery}
[ -x "$bin" ] || { echo "no gallery at $bin" >&2; exit 1; }
bin=$(cd "$(dirname "$bin")" && pwd)/$(basename "$bin")
tmp=$(mktemp -d)
session="gallery-bench-$$"
trap 'tmux kill-session -t "$session" 2>/dev/null || true; rm -rf "$tmp"' EXIT

run() {  # run <label> <keys to reach the section...>
  label=$1
  shift
  printf '#!/bin/sh\nexec /usr/bin/time -f "%%U %%S %%M" -o %s/%s "%s"\n' "$tmp" "$label" "$bin" >"$tmp/run.sh"
  chmod +x "$tmp/run.sh"
  tmux new-session -d -s "$session" -x 100 -y 30 "$tmp/run.sh"
  sleep 1
  for k in "$@"; do tmux send-keys -t "$session" "$k"; done
  sleep 10
  tmux send-keys -t "$session" C-c
  sleep 1
  read -r user sys rss <"$tmp/$label"
  echo "$label: cpu $(echo "$user + $sys" | bc) s over ~11 s, peak RSS ${rss} KB"
}

run still
run spinners Tab Tab Tab
