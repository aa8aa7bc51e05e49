#!/usr/bin/env bash
# Starves one thread of a running program for a while, as a busy machine may: the thread
# is given the lowest priority and shares one processor with a busy loop of the highest
# (for a user who may not raise a priority, an ordinary one), then both are put back. The thread is the newest one of PID whose name starts with NAME (Linux names
# a thread after its program unless the program names it).
# Usage: starve_thread.sh PID NAME SECONDS
set -euo pipefail
pid=$1
name=$2
seconds=$3
thread=""
for task in /proc/"$pid"/task/*; do
  if [[ "$(cat "$task/comm" 2>/dev/null)" == "$name"* ]]; then thread=${task##*/}; fi
done
[ -n "$thread" ] || { echo "starve_thread.sh: no thread $name in $pid" >&2; exit 1; }
processor=$(awk '{ print $39 }' "/proc/$pid/task/$thread/stat")
affinity=$(taskset -p "$thread" | sed 's/.*: //')
taskset -p -c "$processor" "$thread" >/dev/null
renice -n 19 -p "$thread" >/dev/null
nice -n -20 taskset -c "$processor" bash -c 'while :; do :; done' 2>/dev/null &
loop=$!
sleep "$seconds"
kill "$loop"
renice -n 0 -p "$thread" >/dev/null 2>&1 || true
taskset -p "$affinity" "$thread" >/dev/null 2>&1 || true
echo "thread $thread of $pid starved for $seconds s on processor $processor"
