#!/usr/bin/env python3
"""quillmere-xm play: a mute key and an order key are heard within 0.1 s, in what SDL's disk
audio driver recorded. The player runs on a pseudo-terminal for its keys; the driver
writes what it plays at real time, so the recording's length when a key is pressed is
where the key falls in the sound. Each step waits for the recording to reach a length,
with a generous limit.
  mute 2:   the recording is the song until the key, and render --mute 2 from at most
            0.1 s after it on, to the end;
  right:    it leaves the song within 0.1 s of the key and becomes render --start 1 (the
            next order) once the old order's notes have given way to its own;
  up:       from at most 0.1 s after the key on, it is the song exactly 10 s further on,
            as a render from that time would hold it.
Usage: play_heard.py QUILLMERE_XM PLAY_FIXTURE"""
import os
import pty
import select
import signal
import subprocess
import sys
import tempfile
import time

xm, fixture = sys.argv[1], sys.argv[2]
RATE = 44100
FRAME = 4  # 16-bit stereo
HEARD_WITHIN = RATE // 10
failures = []


def render(workdir, name, *options, seconds=8):
    path = os.path.join(workdir, name + ".raw")
    subprocess.run([xm, "render", os.path.join(workdir, "song.xm"), "-o", path, "--seconds", str(seconds)] +
                   list(options), check=True)
    with open(path, "rb") as f:
        return f.read()


def size_of(path):
    try:
        return os.path.getsize(path)
    except OSError:
        return 0


def record(workdir, name, key):
    """Plays the song, presses key after 1.5 s of sound and q a second later; returns the
    recording and the frame at which the key was pressed, or None."""
    recording = os.path.join(workdir, name + ".play.raw")
    pid, master = pty.fork()
    if pid == 0:
        os.environ["SDL_AUDIODRIVER"] = "disk"
        os.environ["SDL_DISKAUDIOFILE"] = recording
        os.execv(xm, [xm, "play", os.path.join(workdir, "song.xm")])

    def wait_for_frames(frames):
        deadline = time.monotonic() + 60
        while size_of(recording) < frames * FRAME:
            if time.monotonic() > deadline:
                failures.append("%s: the recording never held %d frames" % (name, frames))
                return False
            # The screen is read meanwhile, so that the player never blocks on it.
            ready, _, _ = select.select([master], [], [], 0.01)
            if ready:
                try:
                    os.read(master, 65536)
                except OSError:
                    pass
        return True

    pressed = None
    if wait_for_frames(int(RATE * 1.5)):
        pressed = size_of(recording) // FRAME
        os.write(master, key)
        if not wait_for_frames(pressed + RATE):
            pressed = None
    os.write(master, b"q")
    deadline = time.monotonic() + 60
    while not os.waitpid(pid, os.WNOHANG)[0]:
        if time.monotonic() > deadline:
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
            failures.append(name + ": play did not end after q")
            break
        select.select([master], [], [], 0.05)
        try:
            os.read(master, 65536)
        except OSError:
            pass
    os.close(master)
    with open(recording, "rb") as f:
        return f.read(), pressed


def leading_silence(sound):
    """Frames of silence the output played before the song started."""
    for frame in range(len(sound) // FRAME):
        if sound[frame * FRAME:(frame + 1) * FRAME] != b"\0\0\0\0":
            return frame
    return None


def frames_equal(a, a_frame, b, b_frame, count):
    return a[a_frame * FRAME:(a_frame + count) * FRAME] == b[b_frame * FRAME:(b_frame + count) * FRAME]


def first_difference(recording, lead, sound, begin, end):
    """The first recording frame in [begin, end) that differs from sound played after lead."""
    for frame in range(begin, end):
        if not frames_equal(recording, frame, sound, frame - lead, 1):
            return frame
    return None


with tempfile.TemporaryDirectory() as workdir:
    subprocess.run([fixture, os.path.join(workdir, "song.xm")], check=True)
    whole = render(workdir, "whole", seconds=20)
    muted = render(workdir, "muted", "--mute", "2")
    next_order = render(workdir, "start1", "--start", "1")
    song_lead = leading_silence(whole)

    recording, pressed = record(workdir, "mute 2", b"2")
    if pressed is not None:
        lead = leading_silence(recording) - song_lead
        end = len(recording) // FRAME
        if not frames_equal(recording, lead, whole, 0, pressed - lead):
            failures.append("mute 2: the recording is not the song before the key")
        # Where the muted song begins: after the last frame that differs from it.
        last = None
        for frame in range(end - 1, lead - 1, -1):
            if not frames_equal(recording, frame, muted, frame - lead, 1):
                last = frame
                break
        heard = lead if last is None else last + 1
        if heard - pressed > HEARD_WITHIN:
            failures.append("mute 2: heard %.3f s after the key" % ((heard - pressed) / RATE))
        elif heard >= end:
            failures.append("mute 2: the recording never became the song with channel 2 muted")
        else:
            print("mute 2: heard %.3f s after the key" % ((heard - pressed) / RATE))

    recording, pressed = record(workdir, "right", b"\x1b[C")
    if pressed is not None:
        lead = leading_silence(recording) - song_lead
        end = len(recording) // FRAME
        left = first_difference(recording, lead, whole, lead, end)
        if left is None or left < pressed:
            failures.append("right: the recording leaves the song at %s, before the key at %d" % (left, pressed))
        elif left - pressed > HEARD_WITHIN:
            failures.append("right: the song changed %.3f s after the key" % ((left - pressed) / RATE))
        # The next order's own sound, a quarter of a second after the move, to the end.
        settle = RATE // 4
        landed = None
        for start in range(pressed - 2048, pressed + HEARD_WITHIN):
            count = end - start - settle
            if count > RATE // 2 and frames_equal(recording, start + settle, next_order, settle, count):
                landed = start
                break
        if landed is None:
            failures.append("right: the recording never became the next order's sound")
        elif left is not None and not failures:
            print("right: heard %.3f s after the key, the next order from there on" % ((left - pressed) / RATE))

    recording, pressed = record(workdir, "up", b"\x1b[A")
    if pressed is not None:
        lead = leading_silence(recording) - song_lead
        end = len(recording) // FRAME
        jump = 10 * RATE
        if not frames_equal(recording, lead, whole, 0, pressed - lead):
            failures.append("up: the recording is not the song before the key")
        # The first frame from which the recording is the song 10 s on, to its end.
        on = None
        for frame in range(pressed, pressed + HEARD_WITHIN + 1):
            if frames_equal(recording, frame, whole, frame - lead + jump, end - frame):
                on = frame
                break
        if on is None:
            failures.append("up: the recording is not the song 10 s on within 0.1 s of the key")
        else:
            print("up: the song 10 s on, exactly, %.3f s after the key" % ((on - pressed) / RATE))

for failure in failures:
    print("FAIL:", failure, file=sys.stderr)
sys.exit(1 if failures else 0)
