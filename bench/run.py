#!/usr/bin/env python3
"""Pendrak's benchmarks, side by side with two serial terminals, CuteCom (Qt 5) and GTKTerm (GTK 3),
with picocom where no window is needed, and with Qt 6 windows that are the floors of the figures.

The whole run happens in one private mount namespace in which the machine's serial ports read as
/dev/null (a terminal started without a port may open /dev/ttyS0), under a virtual X server of its
own; every program is fed on pseudo-terminals only. CuteCom and GTKTerm read a pseudo-terminal
through bench-peer-shim (peershim.c), which is loaded into them and never into Pendrak. Prints the
figures (medians, with the spread over the rounds), then the targets, each a ratio measured in this
run, with pass or miss.

Environment: BENCH_ROUNDS (start-up rounds, 10), BENCH_TALK_SECONDS (60), BENCH_MARKS (latency
samples, 200), BENCH_LONG_MINUTES (10), BENCH_PTYS (pseudo-terminals in the port list, 50),
BENCH_FLOOD_MB (5), BENCH_IDLE_SECONDS (30), BENCH_ONLY (sections, comma-separated: see SECTIONS),
BENCH_PENDRAK_BEFORE (another pendrak binary, e.g. an older commit's: measured beside this one in
the start-up rows, in the same rounds), BENCH_REPORT (a Markdown file, docs/performance.md from
make bench: a run of every section writes its figures there between the two REPORT_* lines; empty:
print only).
"""
import os
import pty
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

BUILD = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else ""
PENDRAK = f"{BUILD}/app/pendrak"
BEFORE = os.environ.get("BENCH_PENDRAK_BEFORE", "")
FLOOR = f"{BUILD}/bench/bench-floor"
PAINTER = f"{BUILD}/bench/bench-painter"
SHIM = f"{BUILD}/bench/bench-peer-shim.so"
FEEDER = f"{BUILD}/bench/bench-feeder"
CLI = f"{BUILD}/cli/pendrak-cli"
SIMULATOR = f"{BUILD}/tools/genpro-sim"
XWATCH = f"{BUILD}/bench/bench-xwatch"
ROUNDS = int(os.environ.get("BENCH_ROUNDS", "10"))
TALK = int(os.environ.get("BENCH_TALK_SECONDS", "60"))
MARKS = int(os.environ.get("BENCH_MARKS", "200"))
LONG = int(os.environ.get("BENCH_LONG_MINUTES", "10"))
PTYS = int(os.environ.get("BENCH_PTYS", "50"))
FLOOD_MB = int(os.environ.get("BENCH_FLOOD_MB", "5"))
IDLE = int(os.environ.get("BENCH_IDLE_SECONDS", "30"))
REPORT = os.path.abspath(os.environ["BENCH_REPORT"]) if os.environ.get("BENCH_REPORT") else ""
REPORT_BEGIN = "<!-- make bench writes the last run's figures from here -->"
REPORT_END = "<!-- make bench writes up to here -->"
SERIAL_PORTS = ("ttyS", "ttyUSB", "ttyACM", "ttyAMA", "ttymxc", "rfcomm")
WORK = ""  # the run's own folder: the programs' homes, settings and files

# Where each window shows what arrives, in window coordinates: a change elsewhere (a blinking text
# cursor in an input line) is not an arrival made visible.
DISPLAY_AREA = {"Pendrak": (288, 216, 233, 177), "floor": (288, 216, 233, 177),
                "CuteCom": (10, 268, 658, 357), "GTKTerm": (0, 25, 750, 487)}


# --- the sandbox -----------------------------------------------------------------------------------

def serial_ports():
    return [f"/dev/{d}" for d in sorted(os.listdir("/dev")) if d.startswith(SERIAL_PORTS)]


def ports_hidden():
    null = os.stat("/dev/null").st_rdev
    return all(os.stat(p).st_rdev == null for p in serial_ports())


def enter_sandbox():
    """Runs this script again inside one private mount namespace in which every serial port of the
    machine is /dev/null; refuses to run where that cannot be done."""
    if ports_hidden():
        return
    if os.environ.get("BENCH_SANDBOXED"):
        sys.exit("bench: the machine's serial ports could not be hidden; nothing was run")
    hide = ('set -eu; mount --make-rprivate /; for p in "$@"; do mount --bind /dev/null "$p"; done; '
            'exec "$BENCH_PYTHON" "$BENCH_SCRIPT" "$BENCH_BUILD"')
    os.environ.update(BENCH_SANDBOXED="1", BENCH_PYTHON=sys.executable, BENCH_SCRIPT=os.path.abspath(__file__),
                      BENCH_BUILD=BUILD)
    os.execvp("unshare", ["unshare", "-m", "sh", "-c", hide, "sh", *serial_ports()])


# --- measuring a process ---------------------------------------------------------------------------

def cpu_seconds(pid):
    """User+system time of all threads of pid, from the scheduler's nanosecond counters."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{task}/schedstat") as f:
            total += int(f.read().split()[0])
    return total / 1e9


def wakeups(pid):
    """Context switches of all threads of pid: how often it was woken or preempted."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{task}/status") as f:
            for line in f:
                if line.startswith(("voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:")):
                    total += int(line.split()[1])
    return total


def status(pid, key):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])  # kB
    return 0


def holds(pid, path):
    """Whether pid has path open."""
    try:
        return any(os.readlink(f"/proc/{pid}/fd/{fd}") == path for fd in os.listdir(f"/proc/{pid}/fd"))
    except OSError:
        return False


def settle(pid, quiet=0.002, period=0.2, limit=10):
    """Waits until pid has used less than `quiet` seconds of CPU over `period` (what arrived is shown:
    a terminal that collects bytes before it shows them is still at work when the line is empty)."""
    end = time.monotonic() + limit
    last = cpu_seconds(pid)
    while time.monotonic() < end:
        time.sleep(period)
        now = cpu_seconds(pid)
        if now - last < quiet:
            return
        last = now


def note(text):
    print(f"bench: {text}", file=sys.stderr, flush=True)


# --- starting the programs -------------------------------------------------------------------------

def window_of(pid, title, timeout=20):
    """The program's visible window whose title matches `title` (a message box does not count)."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        out = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid), "--name", title],
                             capture_output=True, text=True, timeout=10).stdout.split()
        if out:
            return out[0]
        time.sleep(0.005)
    raise RuntimeError(f"no window of {pid}")


def start(cmd, env, title, attempts=3):
    """Starts a program and waits for its window: (process, window, milliseconds to it)."""
    for attempt in range(attempts):
        t0 = time.monotonic()
        errors = tempfile.TemporaryFile()
        proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=errors)
        try:
            return proc, window_of(proc.pid, title), (time.monotonic() - t0) * 1000
        except RuntimeError:
            stop(proc)
            errors.seek(0)
            said = errors.read().decode(errors="replace").strip()[-2000:]
        # Now and then a start here fails to reach the virtual X server at all; such a start measures
        # nothing, and is said and made again.
        if "could not connect to display" not in said and "cannot open display" not in said \
                or attempt + 1 == attempts:
            raise RuntimeError(f"{cmd[0]} showed no window (exit status {proc.returncode}): {said}")
        note(f"{os.path.basename(cmd[0])} could not connect to the X server; started again")


def stop(proc):
    proc.terminate()
    try:
        proc.wait(5)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


def click(win, x, y):
    subprocess.run(["xdotool", "mousemove", "--window", win, str(x), str(y), "click", "1"], check=True)


def pointer_away():
    """The pointer leaves the windows, so that nothing but what arrives changes them."""
    subprocess.run(["xdotool", "mousemove", "0", "0"], check=True)


def write_file(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def peer_env(env, name):
    """A private home for each terminal, its settings written fresh before every start, and the shim."""
    home = f"{WORK}/{name}"
    return dict(env, HOME=home, XDG_CONFIG_HOME=f"{home}/.config", LD_PRELOAD=SHIM)


def cutecom_settings(env, port):
    """CuteCom's one session: the port at 115200 8N1, as its own settings dialog would store it."""
    env = peer_env(env, "cutecom")
    write_file(f"{env['XDG_CONFIG_HOME']}/CuteCom/CuteCom5.conf", "\n".join([
        "[sessions]", "1\\BaudRate=115200", "1\\DataBits=8", f"1\\Device={port}", "1\\FlowControl=0",
        "1\\OpenMode=3", "1\\Parity=0", "1\\StopBits=1", "1\\autoReconnect=true", "1\\name=Default",
        "1\\showCtrlCharacters=false", "1\\showTimestamp=false", "size=1", ""]))
    return env


def gtkterm_settings(env, port):
    """GTKTerm's default configuration as it writes it on its first start (without which it opens
    with a box saying so), the port and speed its own; the text cursor does not blink."""
    env = peer_env(env, "gtkterm")
    values = [("port", port), ("speed", "115200"), ("bits", "8"), ("stopbits", "1"), ("parity", "none"),
              ("flow", "none"), ("wait_delay", "0"), ("wait_char", "-1"), ("rs485_rts_time_before_tx", "30"),
              ("rs485_rts_time_after_tx", "30"), ("echo", "False"), ("crlfauto", "False"),
              ("timestamp", "False"), ("font", '"Monospace 12"'), ("term_block_cursor", "True"),
              ("term_rows", "80"), ("term_columns", "25"), ("term_scrollback", "10000"),
              ("term_visual_bell", "True")] + \
             [(f"term_{side}_{part}", f"{value:.6f}") for side, level in (("foreground", 0.66), ("background", 0.0))
              for part, value in (("red", level), ("blue", level), ("green", level), ("alpha", 1.0))]
    write_file(f"{env['XDG_CONFIG_HOME']}/.gtktermrc",
               "[default]\n" + "".join(f"{k}\t= {v}\n" for k, v in values))
    write_file(f"{env['XDG_CONFIG_HOME']}/gtk-3.0/settings.ini", "[Settings]\ngtk-cursor-blink = false\n")
    return env


# Each program's start as for the start-up rows: (command, environment, window title); the port is
# listed or named but not opened, except by GTKTerm, which opens the port it is given at start.
def startup_command(name, env, port):
    if name == "Pendrak":
        return [PENDRAK], dict(env, PENDRAK_EXTRA_PORTS=port), "^ZADEze"
    if name == "Pendrak before":
        return [BEFORE], dict(env, PENDRAK_EXTRA_PORTS=port), "^ZADEze"
    if name == "bare floor":
        return [FLOOR], env, "^floor$"
    if name == "text floor":
        return [FLOOR, "--text"], env, "^floor$"
    if name == "CuteCom":
        return ["cutecom"], cutecom_settings(env, port), "^CuteCom"
    if name == "GTKTerm":
        return ["gtkterm", "-p", port, "-s", "115200"], gtkterm_settings(env, port), "^GTKTerm"
    raise KeyError(name)


class Running:
    """A program connected to a port: its process and window (None for picocom)."""

    def __init__(self, proc, win=None, drain=None):
        self.proc, self.win, self.drain = proc, win, drain

    def stop(self):
        stop(self.proc)
        if self.drain:
            self.drain.close()


class Terminal:
    """picocom's terminal: a pseudo-terminal whose other side is read and thrown away, as a terminal
    emulator that draws nothing would."""

    def __init__(self):
        self.master, self.slave = pty.openpty()
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def run(self):
        try:
            while os.read(self.master, 65536):
                pass
        except OSError:
            pass

    def close(self):
        os.close(self.slave)
        os.close(self.master)


def connect(name, port, env):
    """Starts `name` on `port` and connects it as a user would; waits until it holds the port."""
    if name == "Pendrak":
        proc, win, _ = start([PENDRAK], dict(env, PENDRAK_EXTRA_PORTS=port), "^ZADEze")
        time.sleep(0.5)
        click(win, 82, 135)  # Connect
        running = Running(proc, win)
    elif name == "CuteCom":
        proc, win, _ = start(["cutecom"], cutecom_settings(env, port), "^CuteCom")
        time.sleep(0.5)
        click(win, 48, 41)  # Open
        running = Running(proc, win)
    elif name == "GTKTerm":
        proc, win, _ = start(["gtkterm", "-p", port, "-s", "115200"], gtkterm_settings(env, port), "^GTKTerm")
        running = Running(proc, win)
    elif name == "floor":
        proc, win, _ = start([PAINTER, port], env, "^painter$")
        running = Running(proc, win)
    elif name == "picocom":
        terminal = Terminal()
        # A session of its own: picocom ends by signalling its whole process group.
        proc = subprocess.Popen(["picocom", "--quiet", "--baud", "115200", port], env=peer_env(env, "picocom"),
                                stdin=terminal.slave, stdout=terminal.slave, stderr=terminal.slave,
                                start_new_session=True)
        running = Running(proc, drain=terminal)
    else:
        raise KeyError(name)
    pointer_away()
    end = time.monotonic() + 10
    while not holds(running.proc.pid, port):
        if time.monotonic() > end:
            running.stop()
            raise RuntimeError(f"{name} did not open {port}")
        time.sleep(0.05)
    return running


def feeder(mode, amount):
    """A pseudo-terminal modem: (process, port). It talks once told to (go)."""
    proc = subprocess.Popen([FEEDER, mode, str(amount)], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    return proc, proc.stdout.readline().strip()


def go(feed):
    feed.stdin.write("go\n")
    feed.stdin.flush()


def wait_done(feed):
    """Waits for the feeder's "done"; returns what follows the word."""
    for line in feed.stdout:
        if line.startswith("done"):
            return line[4:].strip()
    raise RuntimeError("the feeder ended without saying done")


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, max(0, round(p / 100 * len(ordered)) - 1))]


def med(values):
    return statistics.median(values) if values else None


def fmt(values, unit):
    if not values:
        return "n/a"
    m = statistics.median(values)
    if len(values) == 1:
        return f"{m:.3g} {unit}"
    return f"{m:.3g} {unit} ({min(values):.3g}-{max(values):.3g})"


# --- the figures -----------------------------------------------------------------------------------

# Every row is a dict of column -> text; FIGURES holds the numbers the targets are computed from.
ROWS = []
FIGURES = {}
LIVE = ("Pendrak", "CuteCom", "GTKTerm", "picocom", "floor")
WINDOWED = ("Pendrak", "CuteCom", "GTKTerm", "floor")


def ratio(a, b):
    return a / b if a is not None and b else None


def section_startup(env):
    # The programs in turn, round after round, so the machine's noise hits all alike. With a port to
    # list, as when an adapter is plugged in: without one Pendrak would first show its no-port box.
    names = ["Pendrak"] + (["Pendrak before"] if BEFORE else []) + ["bare floor", "text floor", "CuteCom", "GTKTerm"]
    figures = {n: {"cpu": [], "wall": [], "rss": []} for n in names}
    master, slave = os.openpty()
    port = os.ttyname(slave)
    os.close(slave)
    note("start-up")
    # A first round that is not counted: the first start in a fresh home fills caches there.
    for round in range(ROUNDS + 1):
        for name in names:
            cmd, program_env, title = startup_command(name, env, port)
            proc, _, wall = start(cmd, program_env, title)
            if round > 0:
                figures[name]["cpu"].append(cpu_seconds(proc.pid) * 1000)
                figures[name]["wall"].append(wall)
                figures[name]["rss"].append(status(proc.pid, "VmHWM") / 1024)
            stop(proc)
    os.close(master)
    for key, label, unit in (("cpu", "start-up CPU to the window shown", "ms"),
                             ("wall", "start-up wall time to the window mapped", "ms"),
                             ("rss", "start-up peak RSS", "MB")):
        values = {n: figures[n][key] for n in names}
        row = {"figure": label, "floor": f"bare {fmt(values['bare floor'], unit)}; text {fmt(values['text floor'], unit)}",
               "ratio": f"{ratio(med(values['Pendrak']), med(values['text floor'])):.2f} x text floor"}
        for n in ("Pendrak", "Pendrak before", "CuteCom", "GTKTerm"):
            if n in values:
                row[n] = fmt(values[n], unit)
        ROWS.append(row)
        FIGURES[f"startup {key}"] = {n: med(v) for n, v in values.items()}


def section_talk(env):
    # A modem talking at 115200 bit/s, each program in turn.
    note("talking")
    cpu, rss, woken = {}, {}, {}
    for name in LIVE:
        feed, port = feeder("rate", TALK)
        running = connect(name, port, env)
        time.sleep(1)
        pid = running.proc.pid
        c0, w0, t0 = cpu_seconds(pid), wakeups(pid), time.monotonic()
        go(feed)
        wait_done(feed)
        elapsed = time.monotonic() - t0
        cpu[name] = 100 * (cpu_seconds(pid) - c0) / elapsed
        woken[name] = (wakeups(pid) - w0) / elapsed
        rss[name] = status(pid, "VmRSS") / 1024
        running.stop()
        feed.wait()
    FIGURES["talk cpu"], FIGURES["talk wakeups"], FIGURES["talk rss"] = cpu, woken, rss
    row = {"figure": f"CPU while a modem talks at 115200 bit/s ({TALK} s)",
           "ratio": f"{ratio(cpu['Pendrak'], cpu['floor']):.2f} x floor"}
    row.update({n: f"{cpu[n]:.2f} %, {woken[n]:.0f} wake-ups/s" for n in LIVE})
    ROWS.append(row)
    row = {"figure": "RSS while talking (at the end)", "ratio": f"{ratio(rss['Pendrak'], rss['floor']):.2f} x floor"}
    row.update({n: f"{rss[n]:.1f} MB" for n in LIVE})
    ROWS.append(row)


def section_latency(env):
    # Byte arrival to visible: short lines at random moments; the X server tells when the program's
    # display area changed.
    note("arrival to visible")
    p99 = {}
    row = {"figure": f"byte arrival to visible, p99 (median), {MARKS} marks", "picocom": "n/a (no window)"}
    for name in WINDOWED:
        feed, port = feeder("marks", MARKS)
        running = connect(name, port, env)
        area = [str(v) for v in DISPLAY_AREA[name]]
        watch = subprocess.Popen([XWATCH, "damage", running.win, *area], stdout=subprocess.PIPE, text=True)
        if watch.stdout.readline().strip() != "ready":
            raise RuntimeError("bench-xwatch could not watch the window")
        drawn = []
        reader = threading.Thread(target=lambda: drawn.extend(int(line) for line in watch.stdout), daemon=True)
        reader.start()
        go(feed)
        written = [int(line) for line in iter(feed.stdout.readline, "") if line.strip().isdigit()]
        feed.wait()
        time.sleep(0.5)
        watch.terminate()
        reader.join(5)
        running.stop()
        drawn.sort()
        delays = []
        for at in written:
            later = [d for d in drawn if d > at]
            if later:
                delays.append((min(later) - at) / 1e6)
        if delays:
            p99[name] = percentile(delays, 99)
            row[name] = f"{p99[name]:.0f} ms ({statistics.median(delays):.0f})" + \
                        ("" if len(delays) == len(written) else f", {len(delays)} of {len(written)} seen")
        else:
            row[name] = "nothing seen"
    row["ratio"] = f"{ratio(p99.get('Pendrak'), p99.get('floor')):.2f} x floor" if "floor" in p99 else "-"
    FIGURES["latency p99"] = p99
    ROWS.append(row)


def section_long(env):
    # Memory over a long session at line rate; and the cost of an append once the display holds
    # its line bound (10 000 lines, reached within the first minute) against an empty display.
    note("long session")
    feed, port = feeder("rate", LONG * 60 + 5)
    running = connect("Pendrak", port, env)
    pid = running.proc.pid
    go(feed)
    began = time.monotonic()
    time.sleep(2)
    c0 = cpu_seconds(pid)
    time.sleep(30)
    early = (cpu_seconds(pid) - c0) / 30
    time.sleep(max(0.0, began + 60 - time.monotonic()))
    one = status(pid, "VmRSS") / 1024
    three = None
    if LONG >= 5:
        time.sleep(max(0.0, began + 180 - time.monotonic()))
        three = status(pid, "VmRSS") / 1024  # where it levels off, if it does
    time.sleep(max(0.0, began + LONG * 60 - 60 - time.monotonic()))
    c0, t0 = cpu_seconds(pid), time.monotonic()
    time.sleep(60)
    late = (cpu_seconds(pid) - c0) / (time.monotonic() - t0)
    wait_done(feed)
    last = status(pid, "VmRSS") / 1024
    running.stop()
    feed.wait()
    FIGURES["memory"] = (one, three, last)
    path = f"{one:.1f} -> {three:.1f} -> {last:.1f} MB" if three else f"{one:.1f} -> {last:.1f} MB"
    ROWS.append({"figure": f"memory at line rate: 1 min{' -> 3 min' if three else ''} -> {LONG} min", "Pendrak": path,
                 "ratio": f"{last - (three or one):+.1f} MB"})
    if LONG >= 3:
        FIGURES["append"] = (late, early)
        ROWS.append({"figure": "append cost at the line bound vs empty display (line rate)",
                     "Pendrak": f"{100 * late:.2f} % vs {100 * early:.2f} %", "ratio": f"{late / early:.2f} x"})


def section_ports(env):
    # The port list: click to the open list drawn, against a bare drop-down list of as many entries.
    note("port list")
    masters, names = [], []
    for _ in range(PTYS):
        master, slave = os.openpty()
        names.append(os.ttyname(slave))
        os.close(slave)  # the device stays while its master is open
        masters.append(master)
    opening = {"Pendrak": [], "floor": []}
    for _ in range(3):
        for name, cmd, extra, title in (("Pendrak", [PENDRAK], {"PENDRAK_EXTRA_PORTS": ":".join(names)}, "^ZADEze"),
                                        ("floor", [FLOOR, "--ports", str(PTYS)], {}, "^floor$")):
            proc, win, _ = start(cmd, dict(env, **extra), title)
            time.sleep(0.5)
            out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", win], capture_output=True, text=True,
                                 check=True).stdout
            geometry = dict(line.split("=", 1) for line in out.split())
            x, y = int(geometry["X"]), int(geometry["Y"])
            out = subprocess.run([XWATCH, "popup", str(x + 103), str(y + 98), "10"], capture_output=True,
                                 text=True, timeout=120, check=True).stdout
            opening[name] += [float(v) for v in out.split()]
            stop(proc)
    for master in masters:
        os.close(master)
    p, f = opening["Pendrak"], opening["floor"]
    FIGURES["port list"] = med(p)
    ROWS.append({"figure": f"port list: click to list drawn, {PTYS} ptys", "Pendrak": fmt(p, "ms"),
                 "CuteCom": "n/a (lists no pty)", "GTKTerm": "n/a (lists no pty)",
                 "floor": f"drop-down {fmt(f, 'ms')}", "ratio": f"{med(p) / med(f):.2f} x floor"})


def section_flood(env):
    # A flood: CPU per MB received and the time to take it all, each program in turn.
    note("flood")
    cpu, drain = {}, {}
    for name in LIVE:
        feed, port = feeder("flood", FLOOD_MB * 1024 * 1024)
        running = connect(name, port, env)
        pid = running.proc.pid
        c0, t0 = cpu_seconds(pid), time.monotonic()
        go(feed)
        taken = int(wait_done(feed)) / (1024 * 1024)
        elapsed = time.monotonic() - t0
        settle(pid)
        cpu[name] = (cpu_seconds(pid) - c0) / taken * 1000 if taken else None
        drain[name] = (elapsed / taken, taken)
        running.stop()
        feed.wait()
    FIGURES["flood cpu"] = cpu
    row = {"figure": f"CPU per MB received ({FLOOD_MB} MB flood)",
           "ratio": f"{ratio(cpu['Pendrak'], cpu['floor']):.2f} x floor"}
    row.update({n: f"{cpu[n]:.0f} ms/MB" if cpu[n] is not None else "took nothing" for n in LIVE})
    ROWS.append(row)
    row = {"figure": f"flood drain time per MB ({FLOOD_MB} MB flood)",
           "ratio": f"{drain['Pendrak'][0] / drain['floor'][0]:.2f} x floor"}
    row.update({n: f"{s:.2f} s/MB" + ("" if taken >= FLOOD_MB - 0.01 else f" (took {taken:.1f} MB)")
                for n, (s, taken) in drain.items()})
    ROWS.append(row)


def section_idle(env):
    # Connected, nothing arriving; and the bare window with a 100 ms timer and no port.
    note("idle")
    cpu, woken = {}, {}
    for name in LIVE + ("timer floor",):
        feed = None
        if name == "timer floor":
            proc, _, _ = start([FLOOR, "--timer", "100"], env, "^floor$")
            running = Running(proc)
        else:
            feed, port = feeder("idle", IDLE + 15)
            running = connect(name, port, env)
            go(feed)
        pid = running.proc.pid
        time.sleep(2)
        c0, w0, t0 = cpu_seconds(pid), wakeups(pid), time.monotonic()
        time.sleep(IDLE)
        elapsed = time.monotonic() - t0
        cpu[name] = 100 * (cpu_seconds(pid) - c0) / elapsed
        woken[name] = (wakeups(pid) - w0) / elapsed
        running.stop()
        if feed:
            feed.kill()
            feed.wait()
    FIGURES["idle"] = cpu
    row = {"figure": f"idle, connected ({IDLE} s)",
           "ratio": f"{ratio(cpu['Pendrak'], cpu['timer floor']):.2f} x timer floor",
           "floor": f"timer {cpu['timer floor']:.3f} %, {woken['timer floor']:.0f}/s; "
                    f"painting {cpu['floor']:.3f} %, {woken['floor']:.0f}/s"}
    row.update({n: f"{cpu[n]:.3f} %, {woken[n]:.0f} wake-ups/s" for n in LIVE if n != "floor"})
    ROWS.append(row)


def section_provisioning(env):
    # A full GenPro25e set sent by pendrak-cli, paced by the simulator's answers at 115200 bit/s,
    # against the window's Send All, whose clock takes 283 polls of 100 ms whatever the modem does.
    note("provisioning")
    site = f"{WORK}/site.gsm"
    lines = ["---GSM-Modem Configurator---", "+49 171 1111111", "+49 171 2222222", "+49 171 3333333",
             "+49 171 4444444", "+49 171 5555555", "Pumpe 1 läuft", "Tür offen", "Strom aus", "Station 7",
             "---End---"]
    with open(site, "wb") as f:
        f.write("".join(line + "\r\n" for line in lines).encode("cp1252"))
    sim = subprocess.Popen([SIMULATOR, "GenPro25e"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    port = sim.stdout.readline().strip()
    times = {"as the window waits after resets": [], "--reset-wait 0": []}
    try:
        for _ in range(3):
            for label, extra in (("as the window waits after resets", []), ("--reset-wait 0", ["--reset-wait", "0"])):
                t0 = time.monotonic()
                done = subprocess.run([CLI, "send-all", "--port", port, "--type", "25e", *extra, site], env=env,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                if done.returncode != 0:
                    sys.exit(f"bench: pendrak-cli send-all ended with {done.returncode}")
                times[label].append(time.monotonic() - t0)
    finally:
        sim.terminate()
        sim.wait()
    window = 283 * 0.1
    for label, values in times.items():
        ROWS.append({"figure": f"send-all of a full GenPro25e set, {label} (window: Send All {window:.1f} s)",
                     "Pendrak": fmt(values, "s"), "ratio": f"{med(values) / window:.2f} x window"})


SECTIONS = ("startup", "talk", "latency", "long", "ports", "flood", "idle", "provisioning")


# --- the targets -----------------------------------------------------------------------------------

def targets():
    """(target, measured, limit) for every target whose figures this run has; a ratio each."""
    out = []
    f = FIGURES
    if "startup cpu" in f:
        s = f["startup cpu"]
        out.append(("start-up CPU <= 1.2 x text floor", ratio(s["Pendrak"], s["text floor"]), 1.2))
        out.append(("start-up CPU <= 0.7 x GTKTerm", ratio(s["Pendrak"], s["GTKTerm"]), 0.7))
    if "talk cpu" in f:
        c = f["talk cpu"]
        out.append(("CPU while talking at 115200 <= 1.2 x the painting floor", ratio(c["Pendrak"], c["floor"]), 1.2))
    if "talk wakeups" in f:
        w = f["talk wakeups"]
        out.append(("wake-ups a second while talking <= 1.5 x the painting floor's",
                    ratio(w["Pendrak"], w["floor"]), 1.5))
    if "idle" in f:
        out.append(("idle <= 1.1 x the bare window with the same 100 ms timer",
                    ratio(f["idle"]["Pendrak"], f["idle"]["timer floor"]), 1.1))
    if "memory" in f and f["memory"][1] is not None:
        one, three, last = f["memory"]
        out.append((f"memory at {LONG} min <= minute 3 + 1 MB (MB over minute 3)", last - three, 1.0))
    if "latency p99" in f and "Pendrak" in f["latency p99"]:
        out.append(("byte arrival to visible p99 <= 110 ms (ms)", f["latency p99"]["Pendrak"], 110))
    if "append" in f:
        late, early = f["append"]
        out.append(("append cost at the line bound <= 1.2 x empty display", late / early, 1.2))
    if "port list" in f:
        out.append(("port list drawn <= 5 ms (ms)", f["port list"], 5))
    if "flood cpu" in f and f["flood cpu"]["CuteCom"]:
        out.append(("CPU per MB of a flood <= CuteCom's", ratio(f["flood cpu"]["Pendrak"], f["flood cpu"]["CuteCom"]), 1.0))
    return out


def print_table(header, rows):
    widths = [max(len(str(r[i])) for r in rows + [header]) for i in range(len(header))]
    for r in [header] + rows:
        print(" | ".join(str(c).ljust(w) for c, w in zip(r, widths)))


def markdown_table(header, rows):
    def line(cells):
        return "| " + " | ".join(str(c).replace("|", "\\|") for c in cells) + " |"
    return [line(header), "|" + "---|" * len(header)] + [line(r) for r in rows]


def commit_measured():
    git = ["git", "-c", "safe.directory=*", "-C", os.path.dirname(os.path.abspath(__file__))]
    try:
        head = subprocess.run(git + ["rev-parse", "--short", "HEAD"], capture_output=True, text=True,
                              check=True).stdout.strip()
        changed = subprocess.run(git + ["status", "--porcelain", "--untracked-files=no"], capture_output=True,
                                 text=True, check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return "a commit git could not name"
    return f"{head} with changes not committed" if changed else head


def write_report(lines):
    """Replaces what stands between REPORT_BEGIN and REPORT_END in REPORT with lines; the text
    around them (how the figures are made, what they mean) stays. Written in place, so the file
    keeps its owner."""
    try:
        with open(REPORT, encoding="utf-8") as f:
            text = f.read()
    except OSError as e:
        note(f"{REPORT} not written: {e.strerror}")
        return
    begin, end = text.find(REPORT_BEGIN), text.find(REPORT_END)
    if begin < 0 or end < begin:
        note(f"{REPORT} not written: it lacks the lines {REPORT_BEGIN} and {REPORT_END}")
        return
    head, tail = text[:begin + len(REPORT_BEGIN)], text[end:]
    with open(REPORT, "w", encoding="utf-8") as f:
        f.write(head + "\n\n" + "\n".join(lines) + "\n\n" + tail)
    note(f"figures written to {REPORT}")


def main():
    if not BUILD:
        sys.exit("usage: run.py BUILD_DIR")
    enter_sandbox()
    note(f"in a mount namespace of its own; serial ports read as /dev/null: {' '.join(serial_ports()) or 'none'}")
    only = [s for s in os.environ.get("BENCH_ONLY", "").split(",") if s]
    unknown = set(only) - set(SECTIONS)
    if unknown:
        sys.exit(f"bench: BENCH_ONLY names no section {', '.join(sorted(unknown))}; sections: {', '.join(SECTIONS)}")
    if BEFORE and not os.access(BEFORE, os.X_OK):
        sys.exit(f"bench: BENCH_PENDRAK_BEFORE names no program: {BEFORE}")
    global WORK
    WORK = tempfile.mkdtemp(prefix="pendrak-bench-")
    load_before = os.getloadavg()
    started = time.monotonic()
    date = time.strftime("%Y-%m-%d")
    # -noreset: the server stays as it is when its last client goes, between two programs.
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    display = ":" + xvfb.stdout.readline().strip()
    os.environ["DISPLAY"] = display  # for xdotool too
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", PENDRAK_SCAN_PORTS="0",
               HOME=WORK, XDG_CONFIG_HOME=f"{WORK}/config", LANG="en_US.UTF-8")
    for key in ("BENCH_SANDBOXED", "BENCH_PYTHON", "BENCH_SCRIPT", "BENCH_BUILD", "BENCH_REPORT", "LD_PRELOAD"):
        env.pop(key, None)
    try:
        for name in SECTIONS:
            if not only or name in only:
                globals()[f"section_{name}"](env)
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(WORK, ignore_errors=True)
    load_after = os.getloadavg()
    minutes = (time.monotonic() - started) / 60

    columns = ["figure", "Pendrak"] + (["Pendrak before"] if BEFORE else []) + \
              ["CuteCom", "GTKTerm", "picocom", "floor", "ratio"]
    figures = [[r.get(c, "-") for c in columns] for r in ROWS]
    verdicts = [[t, f"{m:.3f}" if m is not None else "n/a", f"{limit:g}",
                 "n/a" if m is None else ("pass" if m <= limit else "MISS")] for t, m, limit in targets()]
    before = []
    if BEFORE and "startup cpu" in FIGURES:
        for key, label in (("startup cpu", "CPU"), ("startup wall", "wall time"), ("startup rss", "peak RSS")):
            s = FIGURES[key]
            before.append(f"start-up {label}: this build / BENCH_PENDRAK_BEFORE = "
                          f"{s['Pendrak'] / s['Pendrak before']:.2f}")
    load = (f"load average (1, 5, 15 min) before: {' '.join(f'{v:.2f}' for v in load_before)}; "
            f"after: {' '.join(f'{v:.2f}' for v in load_after)}")

    print_table(columns, figures)
    print(NOTES)
    print()
    print_table(["target", "measured", "limit", "verdict"], verdicts)
    if before:
        print()
        print("\n".join(before))
    print(f"\n{load}")

    if REPORT and only:
        note(f"BENCH_ONLY: not every section ran, {REPORT} left as it was")
    elif REPORT:
        shortened = [f"{k}={os.environ[k]}" for k in ("BENCH_ROUNDS", "BENCH_TALK_SECONDS", "BENCH_MARKS",
                                                     "BENCH_LONG_MINUTES", "BENCH_PTYS", "BENCH_FLOOD_MB",
                                                     "BENCH_IDLE_SECONDS") if os.environ.get(k)]
        write_report([f"One `make bench` of {commit_measured()}, {date}, on {os.cpu_count()} cores, "
                      f"{minutes:.0f} min{'; ' + ', '.join(shortened) if shortened else ''}; {load}.",
                      "", NOTES, "", *markdown_table(columns, figures), "",
                      *markdown_table(["target", "measured", "limit", "verdict"], verdicts),
                      *([""] + [f"- {b}" for b in before] if before else [])])


NOTES = """Medians, with the spread (min-max) over the rounds in brackets; the live rows are one run each.
Floors: "bare" is an empty Qt 6 window, "text" one with a label and a text edit; in the live rows
"floor" is a Qt 6 window that reads the port as Pendrak does (100 ms poll, what waits in one read)
and paints the visible rows itself; "timer" is the bare window woken by a 100 ms timer.
CuteCom and GTKTerm read the port through bench-peer-shim; picocom has no window, its output goes to
a terminal that draws nothing. Arrival to visible counts changes in each program's display area."""

if __name__ == "__main__":
    main()
