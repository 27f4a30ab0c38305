#!/usr/bin/env python3
"""Says, in one line, who holds the TCP port the hub could not listen on, for scripts/run.sh:
the program and its pid, found through the kernel's tables of listening sockets and the files
each process has open, or as much as can be told when it cannot be named.
Usage: port_holder.py PORT WHY   (WHY: the reason the log gives)"""
import os
import pwd
import sys

LISTEN = "0A"  # the state column of a listening socket in /proc/net/tcp


def listeners(port):
    """The listening sockets on port in this network namespace: inode -> owner's uid."""
    found = {}
    for table in ("/proc/net/tcp", "/proc/net/tcp6"):
        try:
            with open(table) as f:
                rows = f.read().splitlines()[1:]
        except OSError:
            continue
        for row in rows:
            # sl local_address rem_address st tx_queue:rx_queue tr:tm->when retrnsmt uid
            # timeout inode ...
            cols = row.split()
            if len(cols) > 9 and cols[3] == LISTEN and \
                    int(cols[1].rsplit(":", 1)[1], 16) == port:
                found[cols[9]] = int(cols[7])
    return found


def holders(inodes):
    """The pids that have one of these sockets open, and whether any process's open files
    could not be read."""
    wanted = {f"socket:[{inode}]" for inode in inodes}
    found, unreadable = [], False
    for pid in sorted(filter(str.isdigit, os.listdir("/proc")), key=int):
        try:
            fds = os.listdir(f"/proc/{pid}/fd")
        except PermissionError:
            unreadable = True
            continue
        except OSError:  # ended while we looked
            continue
        for fd in fds:
            try:
                if os.readlink(f"/proc/{pid}/fd/{fd}") in wanted:
                    found.append(int(pid))
                    break
            except OSError:
                continue
    return found, unreadable


def read(path):
    try:
        with open(path) as f:
            return f.read().strip()
    except OSError:
        return ""


def helmvantor(pid):
    try:
        exe = os.path.basename(os.readlink(f"/proc/{pid}/exe"))
    except OSError:
        exe = ""
    return "helmvantor" in (exe.removesuffix(" (deleted)"), read(f"/proc/{pid}/comm"))


def user(uid):
    try:
        return f"{pwd.getpwuid(uid).pw_name} (uid {uid})"
    except KeyError:
        return f"uid {uid}"


def sentence(port, why):
    sockets = listeners(port)
    if not sockets:
        return (f"The hub could not listen on port {port} ({why}), and nothing listens on it "
                "here now: PCs can't reach Helmvantor.")
    pids, unreadable = holders(sockets)
    copies = [pid for pid in pids if helmvantor(pid)]
    if copies:
        return (f"The hub's port {port} is held by another copy of Helmvantor "
                f"(pid {', '.join(map(str, copies))}): PCs can't reach this one. "
                "Stop that copy first.")
    if pids:
        named = ", ".join(f"{read(f'/proc/{pid}/comm') or 'a program'} (pid {pid})"
                          for pid in pids)
        return f"The hub's port {port} is held by {named}: PCs can't reach Helmvantor."
    owners = " and ".join(sorted({user(uid) for uid in sockets.values()}))
    if unreadable:
        reason = "this user may not look into its processes"
    else:
        reason = "no process this system shows has it open: it may run in another container"
    return (f"The hub's port {port} is held by a program of {owners} that can't be named "
            f"({reason}): PCs can't reach Helmvantor.")


def main():
    print(sentence(int(sys.argv[1]), sys.argv[2] if len(sys.argv) > 2 else "no reason given"))


if __name__ == "__main__":
    main()
