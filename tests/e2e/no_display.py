#!/usr/bin/env python3
"""The program started where no X server answers, or on another Qt platform outside simulation
mode: one line on standard error and exit 1, never Qt's abort, and no log folder made. A display
that takes the connection and never answers (a hung X server) is given up after 5 s, with a
line that says so, rather than waited for.
Usage: no_display.py PROGRAM"""
import os
import socket
import subprocess
import sys
import tempfile

LINE = "Helmvantor needs an X11 display (or QT_QPA_PLATFORM=offscreen with --test-port)."
OFFSCREEN = ('Helmvantor needs X11, not Qt\'s "offscreen" platform (use QT_QPA_PLATFORM=xcb, or '
             'offscreen with --test-port).')

# (what, environment additions, arguments, the line)
CASES = [
    ("no display at all", {}, [], LINE),
    ("a display nobody serves", {"DISPLAY": ":937"}, [], LINE),
    ("xcb asked for by name", {"QT_QPA_PLATFORM": "xcb"}, ["--no-camera"], LINE),
    ("simulation without offscreen", {}, ["--test-port", "0", "--no-camera"], LINE),
    ("offscreen outside simulation", {"QT_QPA_PLATFORM": "offscreen"}, ["--no-camera"],
     OFFSCREEN),
    ("offscreen as an argument", {}, ["-platform", "offscreen", "--no-camera"], OFFSCREEN),
]


def deaf_display():
    """A display number whose X11 port takes connections and never says a word."""
    for number in range(600, 1000):
        server = socket.socket()
        try:
            server.bind(("127.0.0.1", 6000 + number))
        except OSError:
            server.close()
            continue
        server.listen(16)  # the kernel completes the connection; nothing is ever read
        return server, f"127.0.0.1:{number}"
    raise RuntimeError("no free X11 port from 6600 to 6999")


def main():
    program = sys.argv[1]
    failed = False
    with tempfile.TemporaryDirectory() as home:
        base = {k: v for k, v in os.environ.items()
                if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        base.update(HOME=home, XDG_CONFIG_HOME=home + "/config",
                    XDG_STATE_HOME=home + "/state", XDG_DATA_HOME=home + "/data")
        server, deaf = deaf_display()
        hung = (f'The X11 display "{deaf}" took the connection but did not answer within 5 s '
                "(a hung X server?): Helmvantor can't start on it.")
        cases = CASES + [("a display that never answers", {"DISPLAY": deaf}, [], hung),
                         ("one named by -display", {}, ["-display", deaf], hung)]
        for what, extra, args, line in cases:
            env = dict(base, **extra)
            try:
                run = subprocess.run([program] + args, env=env, capture_output=True, text=True,
                                     timeout=20)
            except subprocess.TimeoutExpired:
                print(f"{what}: still running after 20 s")
                failed = True
                continue
            lines = run.stderr.splitlines()
            if run.returncode != 1 or lines != [line] or run.stdout:
                print(f"{what}: exit {run.returncode}, stderr {run.stderr!r}, "
                      f"stdout {run.stdout!r}")
                failed = True
        server.close()
        if os.path.exists(home + "/state/Pivmor"):
            print("a refused start made the log folder")
            failed = True
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
