#!/usr/bin/env python3
"""Pendrak's benchmarks, side by side with CuteCom and a bare Qt 6 window (the floor).

Runs under its own virtual X server; the programs under test see only pseudo-terminals (the
system's serial ports are never touched). Prints one table: figure, Pendrak, CuteCom, floor,
ratio, target; medians with the spread (min-max) over the rounds.
Environment: BENCH_ROUNDS (start-up rounds, 10), BENCH_TALK_SECONDS (60), BENCH_MARKS (latency
samples, 200), BENCH_LONG_MINUTES (10), BENCH_PTYS (pseudo-terminals in the port list, 50),
BENCH_FLOOD_MB (5), BENCH_IDLE_SECONDS (30).
"""
import os
import statistics
import subprocess
import sys
import tempfile
import threading
import time

BUILD = os.path.abspath(sys.argv[1])
PENDRAK = [f"{BUILD}/app/pendrak"]
FLOOR = [f"{BUILD}/bench/bench-floor"]
CUTECOM = ["cutecom"]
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


TITLES = {PENDRAK[0]: "^ZADEze", FLOOR[0]: "^floor$", CUTECOM[0]: "CuteCom"}


def start(cmd, env, attempts=3):
    """Starts a program and waits for its window: (process, window, milliseconds to it)."""
    for attempt in range(attempts):
        t0 = time.monotonic()
        errors = tempfile.TemporaryFile()
        proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=errors)
        try:
            return proc, window_of(proc.pid, TITLES[cmd[0]]), (time.monotonic() - t0) * 1000
        except RuntimeError:
            stop(proc)
            errors.seek(0)
            said = errors.read().decode(errors="replace").strip()[-2000:]
        # Now and then a start here fails to reach the virtual X server at all; such a start measures
        # nothing, and is said and made again.
        if "could not connect to display" not in said or attempt + 1 == attempts:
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


def feeder(mode, amount):
    proc = subprocess.Popen([FEEDER, mode, str(amount)], stdout=subprocess.PIPE, text=True)
    return proc, proc.stdout.readline().strip()


def connect(port, env):
    """Starts Pendrak with `port` as its only port and connects as a user would; the pointer then
    leaves the window, so that nothing but what arrives changes it."""
    proc, win, _ = start(PENDRAK, dict(env, PENDRAK_EXTRA_PORTS=port))
    time.sleep(0.5)
    click(win, 82, 135)  # Connect
    subprocess.run(["xdotool", "mousemove", "0", "0"], check=True)
    return proc, win


def window_origin(win):
    out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", win], capture_output=True, text=True,
                         check=True).stdout
    values = dict(line.split("=", 1) for line in out.split())
    return int(values["X"]), int(values["Y"])


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, max(0, round(p / 100 * len(ordered)) - 1))]


def note(text):
    print(f"bench: {text}", file=sys.stderr, flush=True)


def fmt(values, unit):
    if not values:
        return "n/a"
    m = statistics.median(values)
    return f"{m:.3g} {unit} ({min(values):.3g}-{max(values):.3g})"


def section_startup(env, rows):
    # Start-up: the three programs in turn, round after round, so the machine's noise hits all alike.
    startup = {n: {"cpu": [], "wall": [], "rss": []} for n in ("Pendrak", "CuteCom", "floor")}
    have_cutecom = subprocess.run(["sh", "-c", "command -v cutecom"], capture_output=True).returncode == 0
    programs = [("Pendrak", PENDRAK), ("floor", FLOOR)] + ([("CuteCom", CUTECOM)] if have_cutecom else [])
    # With a port to list, as when an adapter is plugged in: without one Pendrak would first show
    # its no-port message.
    master, slave = os.openpty()
    env = dict(env, PENDRAK_EXTRA_PORTS=os.ttyname(slave))
    os.close(slave)
    note("start-up")
    for _ in range(ROUNDS):
        for name, cmd in programs:
            proc, _, wall = start(cmd, env)
            startup[name]["cpu"].append(cpu_seconds(proc.pid) * 1000)
            startup[name]["wall"].append(wall)
            startup[name]["rss"].append(status(proc.pid, "VmHWM") / 1024)
            stop(proc)
    os.close(master)
    for key, label, unit, target in (("cpu", "start-up CPU to window shown", "ms", "<= 1.3 x floor"),
                                     ("wall", "start-up wall time to window mapped", "ms", "<= 1.3 x floor, <= 1/2 CuteCom"),
                                     ("rss", "start-up peak RSS", "MB", "<= 1.3 x floor, <= 1/2 CuteCom")):
        p, c, f = (startup[n][key] for n in ("Pendrak", "CuteCom", "floor"))
        ratio = statistics.median(p) / statistics.median(f)
        rows.append((label, fmt(p, unit), fmt(c, unit), fmt(f, unit), f"{ratio:.2f} x floor", target))


def section_talk(env, rows):
    # A modem talking at 115200 bit/s. CuteCom cannot be fed (see NOTES).
    note("talking")
    feed, port = feeder("rate", TALK)
    proc, _ = connect(port, env)
    time.sleep(1)
    c0, t0 = cpu_seconds(proc.pid), time.monotonic()
    feed.wait()
    talk = 100 * (cpu_seconds(proc.pid) - c0) / (time.monotonic() - t0)
    stop(proc)
    rows.append((f"CPU while a modem talks at 115200 bit/s ({TALK} s)", f"{talk:.2f} %", "n/a (1)", "-", "-",
                 "<= 1 %, <= 1/2 CuteCom"))


def section_latency(env, rows):
    # Byte arrival to visible: short lines at random moments; the X server tells when the
    # window changed.
    note("arrival to visible")
    feed, port = feeder("marks", MARKS)
    proc, win = connect(port, env)
    watch = subprocess.Popen([XWATCH, "damage", win], stdout=subprocess.PIPE, text=True)
    if watch.stdout.readline().strip() != "ready":
        raise RuntimeError("bench-xwatch could not watch the window")
    drawn = []
    reader = threading.Thread(target=lambda: drawn.extend(int(line) for line in watch.stdout), daemon=True)
    reader.start()
    written = [int(line) for line in iter(feed.stdout.readline, "") if line.strip().isdigit()]
    feed.wait()
    time.sleep(0.5)
    watch.terminate()
    reader.join(5)
    stop(proc)
    delays = []
    for at in written:
        later = [d for d in drawn if d > at]
        if later:
            delays.append((min(later) - at) / 1e6)
    rows.append((f"byte arrival to visible ({len(delays)} of {len(written)} marks)",
                 f"p99 {percentile(delays, 99):.0f} ms (median {statistics.median(delays):.0f})" if delays else "n/a",
                 "n/a (1)", "-", "-", "<= 110 ms p99"))


def section_long(env, rows):
    # Memory over a long session at line rate; and the cost of an append once the display holds
    # its line bound (10 000 lines, reached within the first minute) against an empty display.
    note("long session")
    feed, port = feeder("rate", LONG * 60 + 5)
    proc, _ = connect(port, env)
    began = time.monotonic()
    time.sleep(2)
    c0 = cpu_seconds(proc.pid)
    time.sleep(30)
    early = (cpu_seconds(proc.pid) - c0) / 30
    time.sleep(max(0.0, began + 60 - time.monotonic()))
    one = status(proc.pid, "VmRSS") / 1024
    three = None
    if LONG >= 5:
        time.sleep(max(0.0, began + 180 - time.monotonic()))
        three = status(proc.pid, "VmRSS") / 1024  # where it levels off, if it does
    time.sleep(max(0.0, began + LONG * 60 - 60 - time.monotonic()))
    c0, t0 = cpu_seconds(proc.pid), time.monotonic()
    time.sleep(60)
    late = (cpu_seconds(proc.pid) - c0) / (time.monotonic() - t0)
    feed.wait()
    last = status(proc.pid, "VmRSS") / 1024
    stop(proc)
    path = f"{one:.1f} -> {three:.1f} -> {last:.1f} MB" if three else f"{one:.1f} -> {last:.1f} MB"
    rows.append((f"memory at line rate: 1 min{' -> 3 min' if three else ''} -> {LONG} min", path,
                 "n/a (1)", "-", f"{last - one:+.1f} MB", "<= +2 MB"))
    if LONG >= 3:
        rows.append(("append cost at the line bound vs empty (line rate)",
                     f"{100 * late:.2f} % vs {100 * early:.2f} %", "n/a (1)", "-", f"{late / early:.2f} x",
                     "<= 1.2 x"))


def section_ports(env, rows):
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
        for name, cmd, extra in (("Pendrak", PENDRAK, {"PENDRAK_EXTRA_PORTS": ":".join(names)}),
                                 ("floor", FLOOR + ["--ports", str(PTYS)], {})):
            proc, win, _ = start(cmd, dict(env, **extra))
            time.sleep(0.5)
            x, y = window_origin(win)
            out = subprocess.run([XWATCH, "popup", str(x + 103), str(y + 98), "10"], capture_output=True,
                                 text=True, timeout=120, check=True).stdout
            opening[name] += [float(v) for v in out.split()]
            stop(proc)
    for master in masters:
        os.close(master)
    p, f = opening["Pendrak"], opening["floor"]
    rows.append((f"port list: click to list drawn, {PTYS} ptys", fmt(p, "ms"), "n/a (2)", fmt(f, "ms"),
                 f"{statistics.median(p) / statistics.median(f):.2f} x floor", "<= 5 ms"))


def section_flood(env, rows):
    # A flood: CPU per MB received.
    note("flood")
    feed, port = feeder("flood", FLOOD_MB * 1024 * 1024)
    proc, _ = connect(port, env)
    c0 = cpu_seconds(proc.pid)
    if feed.stdout.readline().strip() != "done":  # all taken
        raise RuntimeError("Pendrak did not take the flood")
    flood = (cpu_seconds(proc.pid) - c0) / FLOOD_MB * 1000
    feed.wait()
    stop(proc)
    rows.append((f"CPU per MB received ({FLOOD_MB} MB flood)", f"{flood:.0f} ms/MB", "n/a (1)", "-", "-",
                 "<= CuteCom"))


def section_idle(env, rows):
    note("idle")
    # Connected, nothing arriving.
    feed, port = feeder("idle", IDLE + 5)
    proc, _ = connect(port, env)
    time.sleep(2)
    c0, w0, t0 = cpu_seconds(proc.pid), wakeups(proc.pid), time.monotonic()
    time.sleep(IDLE)
    elapsed = time.monotonic() - t0
    idle = 100 * (cpu_seconds(proc.pid) - c0) / elapsed
    woken = (wakeups(proc.pid) - w0) / elapsed
    stop(proc)
    feed.kill()
    rows.append((f"idle, connected ({IDLE} s)", f"{idle:.3f} %, {woken:.0f} wake-ups/s", "n/a (1)", "-", "-",
                 "<= 0.1 %"))


SECTIONS = ("startup", "talk", "latency", "long", "ports", "flood", "idle", "provisioning")


def section_provisioning(env, rows):
    # A full GenPro25e set sent by pendrak-cli, paced by the simulator's answers at 115200 bit/s,
    # against the window's Send All, whose clock takes 283 polls of 100 ms whatever the modem does.
    note("provisioning")
    work = tempfile.mkdtemp()
    site = f"{work}/site.gsm"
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
        median = statistics.median(values)
        rows.append((f"send-all of a full GenPro25e set, {label} (window: Send All {window:.1f} s)",
                     f"{median:.2f} s ({min(values):.2f}-{max(values):.2f})", "-", "-",
                     f"{median / window:.2f} x window", "a small fraction of the window's"))


def main():
    only = [s for s in os.environ.get("BENCH_ONLY", "").split(",") if s]
    unknown = set(only) - set(SECTIONS)
    if unknown:
        sys.exit(f"bench: BENCH_ONLY names no section {', '.join(sorted(unknown))}; sections: {', '.join(SECTIONS)}")
    work = tempfile.mkdtemp()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    display = ":" + xvfb.stdout.readline().strip()
    os.environ["DISPLAY"] = display  # for xdotool too
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", PENDRAK_SCAN_PORTS="0",
               HOME=work, XDG_CONFIG_HOME=f"{work}/config", LANG="en_US.UTF-8")
    rows = []
    try:
        for name in SECTIONS:
            if not only or name in only:
                globals()[f"section_{name}"](env, rows)
    finally:
        xvfb.terminate()

    widths = [max(len(str(r[i])) for r in rows + [HEADER]) for i in range(len(HEADER))]
    for r in [HEADER] + rows:
        print(" | ".join(str(c).ljust(w) for c, w in zip(r, widths)))
    print(NOTES)


HEADER = ("figure", "Pendrak", "CuteCom", "floor", "ratio", "target")
NOTES = """Medians, with the spread (min-max) over the rounds in brackets.
(1) CuteCom cannot be fed: its serial library closes a pseudo-terminal right after opening it (the
    modem-line query TIOCMGET fails there), and the benchmarks never open the machine's real ports.
(2) CuteCom lists only the machine's own ports, not pseudo-terminals."""

if __name__ == "__main__":
    main()
