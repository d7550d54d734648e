#!/usr/bin/env python3
"""The Linux side of the COM ports that Windows tests use under Wine.

Wine maps COM5 and COM6 to the links PORTS/com5 and PORTS/com6 (scripts/wine-prefix.sh). This
points them at pseudo-terminals, runs the command (a test through Wine) and plays their other
side until it ends, then exits with its status:

  COM5, the modem line: by default a pseudo-terminal of its own whose received bytes are kept
  for the test to ask for; with --modem CMD the pseudo-terminal of a program that prints its
  path on its first line (the simulator, genpro-sim --follow-stdin), which then answers itself.
  With --tap FILE before --modem, COM5 is a pseudo-terminal of its own again, relayed both ways
  to the program's, and every byte the Windows side sends is also written to FILE.

  COM6, the test's control line, one command a line, each answered with one line:
    send HEX          the bytes go out on COM5 at once            -> ok
    later MS HEX      the bytes go out on COM5 after MS ms        -> ok
    take N            waits (10 s at most) for N bytes from COM5  -> HEX of them (fewer: timeout)
    drain             at once, every byte from COM5 not yet taken -> HEX of them (maybe none)
    line              COM5's settings as the terminal has them    -> RATE BITS PARITY STOPBITS
    hangup            the cable is pulled: COM5's terminal ends, a new one takes its name -> ok

    winepty.py PORTS [[--tap FILE] --modem CMD...] -- COMMAND...
"""
import os
import selectors
import subprocess
import sys
import termios
import time
import tty

RATES = {getattr(termios, name): int(name[1:]) for name in dir(termios)
         if name.startswith("B") and name[1:].isdigit()}
CMSPAR = 0o10000000000


class Pty:
    def __init__(self, link):
        self.master, self.slave = os.openpty()
        tty.setraw(self.slave)
        os.set_blocking(self.master, False)
        self.path = os.ttyname(self.slave)
        relink(link, self.path)

    def close(self):
        os.close(self.master)
        os.close(self.slave)


def relink(link, target):
    temporary = link + ".new"
    if os.path.lexists(temporary):
        os.unlink(temporary)
    os.symlink(target, temporary)
    os.replace(temporary, link)


def write_all(fd, chunk):
    os.set_blocking(fd, True)
    while chunk:
        chunk = chunk[os.write(fd, chunk):]
    os.set_blocking(fd, False)


def line_settings(fd):
    _, _, cflag, _, ispeed, _, _ = termios.tcgetattr(fd)
    bits = {termios.CS5: 5, termios.CS6: 6, termios.CS7: 7, termios.CS8: 8}[cflag & termios.CSIZE]
    if not cflag & termios.PARENB:
        parity = "N"
    elif cflag & CMSPAR:
        parity = "M" if cflag & termios.PARODD else "S"
    else:
        parity = "O" if cflag & termios.PARODD else "E"
    stop = 2 if cflag & termios.CSTOPB else 1
    return f"{RATES.get(ispeed, 0)} {bits} {parity} {stop}"


def main():
    ports = sys.argv[1]
    rest = sys.argv[2:]
    split = rest.index("--")
    options, command = rest[:split], rest[split + 1:]
    tap_path = None
    if options[:1] == ["--tap"]:
        tap_path, options = options[1], options[2:]
    modem_command = options[1:] if options[:1] == ["--modem"] else None

    control = Pty(os.path.join(ports, "com6"))
    modem_program = None
    data = None
    modem_line = None  # the program's terminal, when tapped
    tap = None
    if modem_command:
        modem_program = subprocess.Popen(modem_command, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        path = modem_program.stdout.readline().decode().strip()
        if not path.startswith("/dev/"):
            print(f"winepty: {modem_command[0]} named no port", file=sys.stderr)
            return 1
        if tap_path:
            modem_line = os.open(path, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
            tty.setraw(modem_line)
            tap = open(tap_path, "wb", buffering=0)
            data = Pty(os.path.join(ports, "com5"))
        else:
            relink(os.path.join(ports, "com5"), path)
    else:
        data = Pty(os.path.join(ports, "com5"))

    child = subprocess.Popen(command)
    received = bytearray()
    pending = []          # (when, bytes) to send on COM5
    waiting_take = None   # (count, deadline)
    command_buffer = bytearray()
    selector = selectors.DefaultSelector()
    selector.register(control.master, selectors.EVENT_READ, "control")
    if data:
        selector.register(data.master, selectors.EVENT_READ, "data")
    if modem_line is not None:
        selector.register(modem_line, selectors.EVENT_READ, "modem")

    def answer(text):
        os.set_blocking(control.master, True)
        os.write(control.master, (text + "\n").encode())
        os.set_blocking(control.master, False)

    while child.poll() is None:
        now = time.monotonic()
        timeout = 0.05
        for when, _ in pending:
            timeout = min(timeout, max(0.0, when - now))
        for key, _ in selector.select(timeout):
            try:
                chunk = os.read(key.fd, 65536)
            except (BlockingIOError, OSError):
                continue
            if key.data == "data" and tap:
                tap.write(chunk)
                write_all(modem_line, chunk)
            elif key.data == "data":
                received += chunk
            elif key.data == "modem":
                write_all(data.master, chunk)
            else:
                command_buffer += chunk
        now = time.monotonic()
        for item in [p for p in pending if p[0] <= now]:
            pending.remove(item)
            os.write(data.master, item[1])
        while b"\n" in command_buffer:
            raw, _, rest_of = command_buffer.partition(b"\n")
            command_buffer = bytearray(rest_of)
            words = raw.decode(errors="replace").strip().split()
            if not words:
                continue
            verb = words[0]
            if data is None or tap:
                answer("error: the modem line is another program's")
            elif verb == "send":
                os.write(data.master, bytes.fromhex(words[1]) if len(words) > 1 else b"")
                answer("ok")
            elif verb == "later":
                pending.append((time.monotonic() + int(words[1]) / 1000, bytes.fromhex(words[2])))
                answer("ok")
            elif verb == "take":
                waiting_take = (int(words[1]), time.monotonic() + 10)
            elif verb == "drain":
                answer(bytes(received).hex())
                received.clear()
            elif verb == "line":
                answer(line_settings(data.slave))
            elif verb == "hangup":
                selector.unregister(data.master)
                data.close()
                received.clear()
                data = Pty(os.path.join(ports, "com5"))
                selector.register(data.master, selectors.EVENT_READ, "data")
                answer("ok")
            else:
                answer("error: unknown command " + verb)
        if waiting_take:
            count, deadline = waiting_take
            if len(received) >= count:
                answer(bytes(received[:count]).hex())
                del received[:count]
                waiting_take = None
            elif time.monotonic() > deadline:
                answer("timeout " + bytes(received).hex())
                received.clear()
                waiting_take = None
    if modem_program:
        modem_program.stdin.close()
        modem_program.wait(timeout=10)
    return child.returncode


if __name__ == "__main__":
    sys.exit(main())
