#!/usr/bin/env bash
# quillmere-xm play, and the SDL platform's own audio output, recorded through SDL's
# disk audio driver, hold the very samples that quillmere-xm render writes, for their
# first seconds: from the start, from a later order, and with a channel muted, which is
# also the song without that channel's notes. Ctrl-C ends play with status 130.
# Nothing here is timed by the clock: play stops after its --seconds of sound, and the
# output check plays until its recording holds enough. SDL's disk driver is let run at
# about twice real time, which the player's ring of two seconds stays well ahead of.
# Usage: play_matches_render.sh QUILLMERE_XM OUTPUT_CHECK PLAY_FIXTURE
set -euo pipefail
here=$(dirname "$0")
xm=$1
check=$2
fixture=$3
seconds=3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The disk driver's wait in milliseconds per 512-frame buffer (11.6 ms of sound).
export SDL_DISKAUDIODELAY=5
song=$tmp/song.xm
"$fixture" "$song"
"$fixture" "$tmp/without2.xm" without 2
status=0
fail() {
  echo "FAIL: $*" >&2
  status=1
}

# render NAME ARGS...: NAME.raw, seconds + 1 of the song rendered with ARGS.
render() {
  local name=$1
  shift
  "$xm" render "$@" -o "$tmp/$name.raw" --seconds $((seconds + 1))
}

# play NAME ARGS...: NAME.play.raw, what the disk driver recorded of play with ARGS. Play
# stops by itself after its --seconds; the timeout only stops a hung player.
play() {
  local name=$1
  shift
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/$name.play.raw" timeout 120 "$xm" play "$@" \
    --seconds $((seconds + 1)) </dev/null >"$tmp/$name.out" 2>"$tmp/$name.log" ||
    { fail "play $*: exit $?"; cat "$tmp/$name.log" >&2; }
}

render whole "$song"
play whole "$song"
bash "$here/compare_recording.sh" "quillmere-xm play" "$tmp/whole.raw" "$tmp/whole.play.raw" $seconds || status=1

render start "$song" --start 3
play start "$song" --start 3
bash "$here/compare_recording.sh" "play --start 3" "$tmp/start.raw" "$tmp/start.play.raw" $seconds || status=1
cmp -s "$tmp/start.raw" "$tmp/whole.raw" && fail "render --start 3 sounds as the start of the song"

render muted "$song" --mute 2
play muted "$song" --mute 2
bash "$here/compare_recording.sh" "play --mute 2" "$tmp/muted.raw" "$tmp/muted.play.raw" $seconds || status=1
render without "$tmp/without2.xm"
cmp -s "$tmp/muted.raw" "$tmp/without.raw" || fail "render --mute 2 is not the song without channel 2"
render solo "$song" --solo 1,3-4
cmp -s "$tmp/solo.raw" "$tmp/without.raw" || fail "render --solo 1,3-4 is not the song without channel 2"
cmp -s "$tmp/muted.raw" "$tmp/whole.raw" && fail "render --mute 2 sounds as the whole song"

# Ctrl-C once the device has played some of the song: status 130.
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/interrupted.raw" "$xm" play "$song" </dev/null >/dev/null \
  2>"$tmp/interrupted.log" &
player=$!
for _ in $(seq 600); do
  [ "$(stat -c %s "$tmp/interrupted.raw" 2>/dev/null || echo 0)" -gt 0 ] && break
  sleep 0.1
done
kill -INT "$player"
interrupted=0
wait "$player" || interrupted=$?
[ "$interrupted" -eq 130 ] || fail "play ended by SIGINT exits with $interrupted, not 130"

# Asked to play far longer than it takes; stopped once the recording holds enough.
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/output.raw" "$check" "$song" 600 2>"$tmp/output.log" &
output=$!
bash "$here/compare_recording.sh" "SDL platform output" "$tmp/whole.raw" "$tmp/output.raw" $seconds $output ||
  { status=1; cat "$tmp/output.log" >&2; }
# SDL turns SIGTERM into a quit event that the check does not read.
kill -KILL "$output" 2>/dev/null || true
wait "$output" 2>/dev/null || true
exit $status
