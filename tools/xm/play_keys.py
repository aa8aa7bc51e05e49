#!/usr/bin/env python3
"""quillmere-xm play in a terminal: the keys mute, pause, quit, skip to the next file and go
back an order, the status line shows time, order and row, and the terminal's settings
come back after q and after Ctrl-C.
The player runs on a pseudo-terminal with SDL's disk audio driver; every step waits for
the words it expects on the screen, with a generous limit.
Usage: play_keys.py QUILLMERE_XM SONG.xm"""
import fcntl
import os
import pty
import re
import struct
import select
import signal
import sys
import tempfile
import termios
import time

xm, song = sys.argv[1], sys.argv[2]
failures = []


class Player:
    def __init__(self, workdir, files=None, stdin_song=False):
        # The pseudo-terminal becomes the player's controlling terminal, so that Ctrl-C
        # typed on it raises SIGINT; its master side reads and sets the same settings.
        # With stdin_song the song comes on standard input and the keys from /dev/tty.
        self.pid, self.master = pty.fork()
        if self.pid == 0:
            os.environ["SDL_AUDIODRIVER"] = "disk"
            os.environ["SDL_DISKAUDIOFILE"] = os.path.join(workdir, "disk.raw")
            if stdin_song:
                os.dup2(os.open(song, os.O_RDONLY), 0)
            os.execv(xm, [xm, "play"] + (files or [song]))
        self.screen = b""

    def read_until(self, seen, what, limit):
        """Reads the screen until seen(the screen drawn after this point) holds."""
        deadline = time.monotonic() + limit
        start = len(self.screen)
        while not seen(self.screen[start:]):
            left = deadline - time.monotonic()
            if left <= 0:
                failures.append("never saw %s; the screen ends with %r" % (what, self.screen[-200:]))
                return False
            ready, _, _ = select.select([self.master], [], [], left)
            if ready:
                try:
                    self.screen += os.read(self.master, 4096)
                except OSError:
                    pass
        return True

    def wait_for(self, words, limit=60):
        """Reads the screen until words appear after the point reached so far."""
        return self.read_until(lambda screen: words.encode() in screen, repr(words), limit)

    def wait_for_status(self, test, what, limit=60):
        """Reads the screen until a whole status line drawn after this point passes test;
        the last piece may be a line still being drawn."""
        return self.read_until(
            lambda screen: any(b"order" in line and test(line) for line in screen.split(b"\r")[:-1]),
            "a status line " + what, limit)

    def line_editing(self):
        flags = termios.tcgetattr(self.master)[3]
        return (flags & termios.ICANON) != 0 and (flags & termios.ECHO) != 0

    def press(self, key):
        os.write(self.master, key)

    def finish(self, expected_status, name):
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                break
            ready, _, _ = select.select([self.master], [], [], 0.2)
            if ready:
                try:
                    self.screen += os.read(self.master, 4096)
                except OSError:
                    pass
        else:
            os.kill(self.pid, signal.SIGKILL)
            os.waitpid(self.pid, 0)
            failures.append(name + ": play did not end")
            return
        code = os.waitstatus_to_exitcode(status)
        if code != expected_status:
            failures.append("%s: exit %d, expected %d" % (name, code, expected_status))
        if not self.line_editing():
            failures.append(name + ": the terminal's line editing and echo were not restored")
        os.close(self.master)


with tempfile.TemporaryDirectory() as workdir:
    player = Player(workdir)
    if player.wait_for("order") and player.wait_for("row"):
        if player.line_editing():
            failures.append("keys wait for Enter while playing")
        player.press(b"2")
        player.wait_for("muted 2")
        player.press(b"3")
        player.wait_for("muted 2,3")
        player.press(b"2")
        player.wait_for("muted 3")
        player.press(b" ")
        player.wait_for("paused")
        player.press(b" ")
        player.press(b"q")
    player.finish(0, "q")

    player = Player(workdir)
    if player.wait_for("order"):
        player.press(b"\x03")
    player.finish(130, "Ctrl-C")

    # n moves to the next file; left goes back an order, which the song itself never does.
    player = Player(workdir, [song, song])
    if player.wait_for("(1 of 2)") and player.wait_for("order"):
        player.press(b"n")
        if player.wait_for("(2 of 2)") and player.wait_for("order   2/", limit=120):
            player.press(b"\x1b[D")
            player.wait_for("order   1/")
        player.press(b"q")
    player.finish(0, "n and left")

    # Left goes back an order and playback goes on there, with one file as with several:
    # the move back is no return that ends the song.
    player = Player(workdir)
    if player.wait_for("order   0/"):
        player.press(b"\x1b[C")
        if player.wait_for("order   1/"):
            player.press(b"\x1b[C")
        if player.wait_for("order   2/"):
            player.press(b"\x1b[D")
        if player.wait_for("order   1/"):
            player.wait_for("order   1/24  row  24")
        player.press(b"q")
    player.finish(0, "right, right, left")

    # The song's names on screen; h lists the keys; ! unmutes all; + raises the volume;
    # up and down move 10 s on and back, and the time shown follows; an arrow whose bytes
    # arrive apart is still an arrow; a lone Escape quits.
    player = Player(workdir)
    player.wait_for("Quillmere - Quillmere, 4 channels")
    if player.wait_for("order"):
        player.press(b"h")
        player.wait_for("keys: space pause")
        player.press(b"2")
        player.press(b"3")
        player.wait_for("muted 2,3")
        player.press(b"!")
        player.wait_for_status(lambda line: b"muted" not in line, "without muted channels after !")
        player.press(b"+")
        player.wait_for("volume 110%")
        # Narrowed to 30 columns, the status line is cut to fit at the next redraw.
        fcntl.ioctl(player.master, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 30, 0, 0))
        player.wait_for_status(lambda line: len(line.split(b"\x1b[K")[0]) == 29, "cut to 29 columns")
        fcntl.ioctl(player.master, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 200, 0, 0))
        player.wait_for_status(lambda line: b"volume 110%" in line, "whole again at 200 columns")
        player.press(b"\x1b[A")
        player.wait_for_status(lambda line: re.match(rb"0:1\d\.", line), "at 0:1x after up")
        player.press(b"\x1b[B")
        player.wait_for_status(lambda line: re.match(rb"0:0\d\.", line), "at 0:0x after down")
        # The bytes of Right apart, as tmux or ssh may pass them on.
        player.press(b"\x1b")
        time.sleep(0.05)
        player.press(b"[C")
        player.wait_for("order   1/")
        player.press(b"\x1b")
    player.finish(0, "names, h, !, +, up, down, a split arrow and Escape")

    # p goes back a file; n on again.
    player = Player(workdir, [song, song])
    if player.wait_for("(1 of 2)") and player.wait_for("order"):
        player.press(b"n")
        if player.wait_for("(2 of 2)") and player.wait_for("order"):
            player.press(b"p")
            player.wait_for("(1 of 2)")
        player.press(b"q")
    player.finish(0, "p")

    # play -: the song on standard input, the keys still from the terminal.
    player = Player(workdir, ["-"], stdin_song=True)
    if player.wait_for("order") and player.wait_for("row"):
        player.press(b"2")
        player.wait_for("muted 2")
        player.press(b"q")
    player.finish(0, "play - with keys from the terminal")

for failure in failures:
    print("FAIL:", failure, file=sys.stderr)
if not failures:
    print("play keys: mute, pause, quit, next file, previous order and Ctrl-C as expected; the terminal restored")
sys.exit(1 if failures else 0)
