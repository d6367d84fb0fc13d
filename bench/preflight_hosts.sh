#!/usr/bin/env bash
# `otx preflight` over many hosts, side by side in one run with a plain loop of
# `ssh ... true` over the same hosts at the same concurrency (xargs -P 32):
#   1. every host a loopback address (127.0.x.y) served by one real OpenSSH
#      sshd, and one in twenty black-holed (10.99.x.y, routed into the loopback
#      device, so a connection never gets an answer and runs into its time limit);
#   2. time and peak resident memory of otx over all of them, and time of the
#      ssh loop;
#   3. time of otx over the reachable hosts alone (the reachable work).
# Everything runs in a private network namespace of its own, with an sshd
# started here (throwaway host and client keys, its own configuration): the
# machine's sshd, users and network are left alone. sshd runs each command
# through root's shell, which reads root's ~/.bashrc; on a workstation whose
# ~/.bashrc starts tools (pyenv and the like) that would be most of every
# command's time, so in a private mount namespace an empty file is mounted
# over it: the figures are about logging in and asking, not about this shell.
#
# Usage: bench/preflight_hosts.sh [hosts] [path/to/otx]
#        (defaults: 1000 hosts, build/release/src/otx); needs root.
# Environment: OTX_BENCH_RUNS (rounds of the three runs, medians; default 1),
# OTX_BENCH_KEEP=1 keeps the folder with the reports and logs.
# Goals: otx over all hosts at most 2 x the connection time limit + the
# reachable work; peak resident memory < 30 MB.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
hosts="${1:-1000}"
otx="$(realpath "${2:-$root/build/release/src/otx}")"
runs="${OTX_BENCH_RUNS:-1}"
concurrency=32   # otx's own pool size
timeout_s=5      # otx's connection time limit, and ssh's ConnectTimeout
port=2222        # any port will do: nothing else listens in the namespace
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || { echo "OTX_BENCH_RUNS: a number of rounds" >&2; exit 2; }
[[ "$hosts" =~ ^[1-9][0-9]*$ ]] || { echo "usage: $0 [hosts] [path/to/otx]" >&2; exit 2; }
((hosts <= 60000)) || { echo "at most 60000 hosts" >&2; exit 2; }
[[ -x "$otx" ]] || { echo "build the release preset first: $otx not found" >&2; exit 1; }
for tool in /usr/sbin/sshd ssh ssh-keygen ip unshare /usr/bin/time python3; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/bootstrap installs it)" >&2; exit 1; }
done

# Once, from outside: move into a network namespace of our own and start over.
if [[ -z "${OTX_BENCH_NETNS:-}" ]]; then
  if ((EUID != 0)); then
    echo "no figures: a private network namespace needs root (run as root)"
    exit 0
  fi
  if ! why="$(unshare -n -m --propagation private true 2>&1)"; then
    echo "no figures: no network and mount namespace of our own here: $why"
    exit 0
  fi
  OTX_BENCH_NETNS=1 exec unshare -n -m --propagation private -- "$0" "$hosts" "$otx"
fi

tmp="$(mktemp -d)"
# Every process this script started, the deepest first: sshd and what it
# forked, and whatever command is being measured.
descendants() {
  local child children
  read -ra children <<< "$(cat /proc/"$1"/task/*/children 2>/dev/null)"
  for child in "${children[@]}"; do
    descendants "$child"
    echo "$child"
  done
}
cleanup() {
  local pids
  pids="$(descendants $$ | grep -vx "$BASHPID" || true)"
  # shellcheck disable=SC2086  # a list of ids
  [[ -n "$pids" ]] && kill $pids 2>/dev/null
  wait 2>/dev/null
  if [[ -n "${OTX_BENCH_KEEP:-}" ]]; then echo "kept: $tmp"; else rm -rf "$tmp"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Loopback answers every 127.x address; 10.99.0.0/16 goes out through the
# loopback device and comes back to a host that forwards nothing: dropped
# without a word.
ip link set lo up
ip route add 10.99.0.0/16 dev lo

root_bashrc="$(getent passwd root | cut -d: -f6)/.bashrc"
if [[ -f "$root_bashrc" ]]; then
  : > "$tmp/empty_bashrc"
  mount --bind "$tmp/empty_bashrc" "$root_bashrc"  # gone with the namespace
fi

ssh-keygen -q -t ed25519 -N '' -f "$tmp/host_key"
ssh-keygen -q -t ed25519 -N '' -f "$tmp/client_key"
cp "$tmp/client_key.pub" "$tmp/authorized_keys"
cat > "$tmp/sshd_config" <<EOF
Port $port
ListenAddress 0.0.0.0
HostKey $tmp/host_key
PidFile $tmp/sshd.pid
AuthorizedKeysFile $tmp/authorized_keys
PermitRootLogin prohibit-password
PubkeyAuthentication yes
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
MaxStartups 1000
MaxSessions 100
LoginGraceTime 60
LogLevel ERROR
EOF
/usr/sbin/sshd -D -e -f "$tmp/sshd_config" 2> "$tmp/sshd.log" &
sshd_pid=$!
for _ in $(seq 100); do
  (exec 3<> "/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
  kill -0 "$sshd_pid" 2>/dev/null || { echo "sshd did not start:" >&2; cat "$tmp/sshd.log" >&2; exit 1; }
  sleep 0.05
done

# The hosts: one in twenty black-holed, spread evenly through the list.
python3 - "$hosts" "$tmp" <<'PY'
import json, sys
count, tmp = int(sys.argv[1]), sys.argv[2]
every, black = [], []
for i in range(count):
    if i % 20 == 19:
        n = len(black)
        black.append(f"10.99.{n // 250}.{n % 250 + 1}")
        every.append(black[-1])
    else:
        every.append(f"127.0.{i // 250 + 1}.{i % 250 + 1}")
reachable = [h for h in every if not h.startswith("10.99.")]

def params(names):
    doc = {"primary_host": names[0]}
    rest = names[1:]
    for key in ("replica_host", "primary_postgresql_host", "replica_postgresql_host"):
        if rest:
            doc[key] = rest.pop(0)
    doc["compiler_hosts"] = rest
    return doc

for name, names in (("all", every), ("reachable", reachable)):
    json.dump(params(names), open(f"{tmp}/{name}.json", "w"))
    open(f"{tmp}/{name}.hosts", "w").write("\n".join(names) + "\n")
PY
black_holed=$(grep -c '^10\.99\.' "$tmp/all.hosts" || true)
reachable=$((hosts - black_holed))

mkdir -p "$tmp/work"
cd "$tmp/work"
# Sets variable $1 to the seconds (three decimals) the command after it took;
# its status does not matter. Waited for in the background, so that a signal
# reaches the trap at once.
seconds_of() {
  local into=$1 start end
  shift
  start=$(date +%s%N)
  "$@" &
  wait $! || true
  end=$(date +%s%N)
  printf -v "$into" '%d.%03d' $(((end - start) / 1000000000)) $(((end - start) / 1000000 % 1000))
}
run_otx() {  # name: otx over $tmp/name.json; its report, CPU and peak memory kept
  /usr/bin/time -f '%M %U %S' -o "$tmp/$1.rss" "$otx" preflight "$tmp/$1.json" \
    -b user=root -b "private-key=$tmp/client_key" -b "port=$port" > "$tmp/$1.out" 2> "$tmp/$1.err" || true
  tail -n 1 "$tmp/$1.rss" >> "$tmp/$1.use"
}
run_ssh_loop() {  # the CPU of every ssh client (and its sh) kept
  # shellcheck disable=SC2016  # the script for sh, its $1.. its own
  /usr/bin/time -f '0 %U %S' -o "$tmp/ssh.rss" xargs -P "$concurrency" -I'{}' sh -c 'if ssh -F /dev/null -o BatchMode=yes -o ConnectTimeout='"$timeout_s"' \
      -o StrictHostKeyChecking=no -o UserKnownHostsFile=/dev/null -o LogLevel=ERROR -i "$1" -p "$2" "root@$3" true 2>> "$4"; then
      echo "ok $3"; else echo "fail $3"; fi' _ "$tmp/client_key" "$port" '{}' "$tmp/ssh.err" \
    < "$tmp/all.hosts" > "$tmp/ssh.out" || true
  tail -n 1 "$tmp/ssh.rss" >> "$tmp/ssh.use"
}
# CPU clock ticks of sshd and of everything it ran and reaped (the logins,
# their sessions and the commands).
server_ticks() { awk '{ print $14 + $15 + $16 + $17 }' "/proc/$sshd_pid/stat"; }
measure() {  # name command...: one line "seconds server-ticks" more in $tmp/name.times
  local name=$1 wall="" before after
  shift
  before=$(server_ticks)
  seconds_of wall "$@"
  after=$(server_ticks)
  echo "$wall $((after - before))" >> "$tmp/$name.times"
}

load_before="$(cut -d' ' -f1-3 /proc/loadavg)"
for ((round = 1; round <= runs; round++)); do  # side by side: one of each per round
  measure all run_otx all
  measure ssh run_ssh_loop
  measure reachable run_otx reachable
done

# "seconds server-CPU client-CPU peak-KiB" of the round with the median time;
# the peak memory is the largest of all rounds.
figures() {
  paste -d' ' "$tmp/$1.times" "$tmp/$1.use" | sort -n -k1,1 | awk -v ticks="$(getconf CLK_TCK)" '
    { wall[NR] = $1; server[NR] = $2 / ticks; client[NR] = $4 + $5; if ($3 > peak) peak = $3 }
    END { m = int((NR + 1) / 2); printf "%s %.1f %.1f %d", wall[m], server[m], client[m], peak }'
}
read -r otx_all server_all client_all peak_all <<< "$(figures all)"
read -r ssh_all server_ssh client_ssh _ <<< "$(figures ssh)"
read -r otx_reach server_reach client_reach peak_reach <<< "$(figures reachable)"

# One row per check and host: count each check's outcomes.
outcomes() {
  awk 'NR > 1 && NF >= 3 && $3 ~ /^(pass|warn|fail|skipped)$/ { n[$1 " " $3]++ }
       END { for (k in n) print k, n[k] }' "$tmp/$1.out" | sort |
    awk '{ line[$1] = line[$1] sprintf(" %s %d", $2, $3) } END { for (c in line) printf "    %-11s%s\n", c, line[c] }' | sort
}
echo "load average before the runs: $load_before on $(nproc) cores; median of $runs round(s)"
echo "hosts: $hosts (reachable $reachable, black-holed $black_holed); concurrency $concurrency; connection time limit ${timeout_s} s"
echo "CPU seconds: client = otx, or every ssh (and its sh); server = sshd and what it ran"
echo "otx preflight, all hosts:        ${otx_all} s (CPU client $client_all, server $server_all)"
echo "    $(grep -m 1 ' checks: ' "$tmp/all.out")"
outcomes all
echo "ssh ... true loop, all hosts:    ${ssh_all} s (CPU client $client_ssh, server $server_ssh)"
echo "    $(grep -c '^ok ' "$tmp/ssh.out" || true) logged in, $(grep -c '^fail ' "$tmp/ssh.out" || true) failed"
echo "otx preflight, reachable alone:  ${otx_reach} s (CPU client $client_reach, server $server_reach)"
echo "    $(grep -m 1 ' checks: ' "$tmp/reachable.out")"
awk -v o="$otx_all" -v s="$ssh_all" -v r="$otx_reach" -v t="$timeout_s" 'BEGIN {
  printf "otx / ssh loop time ratio:       %.2f\n", o / s
  printf "goal, 2 x %d s + reachable work:  %.3f s -> %s (otx took %.3f s)\n", t, 2 * t + r, (o <= 2 * t + r ? "met" : "missed"), o
}'
awk -v a="$peak_all" -v r="$peak_reach" 'BEGIN {
  printf "otx peak resident memory:        %.1f MB all hosts, %.1f MB reachable alone; goal < 30 MB -> %s\n",
         a / 1024, r / 1024, (a < 30 * 1024 && r < 30 * 1024 ? "met" : "missed") }'
if [[ -s "$tmp/sshd.log" ]]; then
  echo "sshd said ($(wc -l < "$tmp/sshd.log") lines; the port probes' connections closed before a login among them):"
  sort "$tmp/sshd.log" | uniq -c | sort -rn | head -n 5
fi
