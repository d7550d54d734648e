#!/usr/bin/env python3
"""Pendrak's benchmarks, side by side with CuteCom and a bare Qt 6 window (the floor).

Runs under its own virtual X server; the programs under test see only pseudo-terminals (the
system's serial ports are never touched). Prints one table: figure, Pendrak, CuteCom, floor,
ratio, target; medians with the spread (min-max) over the rounds.
Environment: BENCH_ROUNDS (start-up rounds, 10), BENCH_TALK_SECONDS (60), BENCH_LONG_MINUTES (10),
BENCH_FLOOD_MB (5), BENCH_IDLE_SECONDS (30).
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

BUILD = os.path.abspath(sys.argv[1])
PENDRAK = [f"{BUILD}/app/pendrak"]
FLOOR = [f"{BUILD}/bench/bench-floor"]
CUTECOM = ["cutecom"]
FEEDER = f"{BUILD}/bench/bench-feeder"
ROUNDS = int(os.environ.get("BENCH_ROUNDS", "10"))
TALK = int(os.environ.get("BENCH_TALK_SECONDS", "60"))
LONG = int(os.environ.get("BENCH_LONG_MINUTES", "10"))
FLOOD_MB = int(os.environ.get("BENCH_FLOOD_MB", "5"))
IDLE = int(os.environ.get("BENCH_IDLE_SECONDS", "30"))
TICK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    """User+system time of all threads of pid, from the scheduler's nanosecond counters."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{task}/schedstat") as f:
            total += int(f.read().split()[0])
    return total / 1e9


def status(pid, key):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])  # kB
    return 0


def window_of(pid, timeout=20):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                             capture_output=True, text=True, timeout=10).stdout.split()
        if out:
            return out[0]
        time.sleep(0.005)
    raise RuntimeError(f"no window of {pid}")


def start(cmd, env):
    t0 = time.monotonic()
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        win = window_of(proc.pid)
    except RuntimeError:
        stop(proc)
        raise RuntimeError(f"{cmd[0]} showed no window")
    return proc, win, (time.monotonic() - t0) * 1000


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
    """Starts Pendrak with `port` as its only port and connects as a user would."""
    proc, win, _ = start(PENDRAK, dict(env, PENDRAK_EXTRA_PORTS=port))
    time.sleep(0.5)
    click(win, 82, 135)  # Connect
    return proc


def note(text):
    print(f"bench: {text}", file=sys.stderr, flush=True)


def fmt(values, unit):
    if not values:
        return "n/a"
    m = statistics.median(values)
    return f"{m:.3g} {unit} ({min(values):.3g}-{max(values):.3g})"


def main():
    work = tempfile.mkdtemp()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    display = ":" + xvfb.stdout.readline().strip()
    os.environ["DISPLAY"] = display  # for xdotool too
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", PENDRAK_SCAN_PORTS="0",
               HOME=work, XDG_CONFIG_HOME=f"{work}/config", LANG="en_US.UTF-8")
    have_cutecom = subprocess.run(["sh", "-c", "command -v cutecom"], capture_output=True).returncode == 0
    rows = []
    try:
        # Start-up: the three programs in turn, round after round, so the machine's noise hits all alike.
        startup = {n: {"cpu": [], "wall": [], "rss": []} for n in ("Pendrak", "CuteCom", "floor")}
        programs = [("Pendrak", PENDRAK), ("floor", FLOOR)] + ([("CuteCom", CUTECOM)] if have_cutecom else [])
        note("start-up")
        for _ in range(ROUNDS):
            for name, cmd in programs:
                proc, _, wall = start(cmd, env)
                startup[name]["cpu"].append(cpu_seconds(proc.pid) * 1000)
                startup[name]["wall"].append(wall)
                startup[name]["rss"].append(status(proc.pid, "VmHWM") / 1024)
                stop(proc)
        for key, label, unit, target in (("cpu", "start-up CPU to window shown", "ms", "<= 1.3 x floor"),
                                         ("wall", "start-up wall time to window mapped", "ms", "<= 1.3 x floor, <= 1/2 CuteCom"),
                                         ("rss", "start-up peak RSS", "MB", "<= 1.3 x floor, <= 1/2 CuteCom")):
            p, c, f = (startup[n][key] for n in ("Pendrak", "CuteCom", "floor"))
            ratio = statistics.median(p) / statistics.median(f)
            rows.append((label, fmt(p, unit), fmt(c, unit), fmt(f, unit), f"{ratio:.2f} x floor", target))

        # A modem talking at 115200 bit/s.
        note("talking")
        # CuteCom is measured at start-up only: its port can be chosen only from the system's own
        # list, and a benchmark never opens the machine's real ports.
        feed, port = feeder("rate", TALK)
        proc = connect(port, env)
        time.sleep(1)
        c0, t0 = cpu_seconds(proc.pid), time.monotonic()
        feed.wait()
        talk = 100 * (cpu_seconds(proc.pid) - c0) / (time.monotonic() - t0)
        stop(proc)
        rows.append((f"CPU while a modem talks at 115200 bit/s ({TALK} s)", f"{talk:.2f} %", "n/a", "-", "-",
                     "<= 1 %, <= 1/2 CuteCom"))

        note("long session")
        # Memory over a long session at line rate.
        feed, port = feeder("rate", LONG * 60 + 5)
        proc = connect(port, env)
        time.sleep(60)
        one = status(proc.pid, "VmRSS") / 1024
        feed.wait()
        last = status(proc.pid, "VmRSS") / 1024
        stop(proc)
        rows.append((f"memory after {LONG} min at line rate vs after 1 min", f"{one:.1f} -> {last:.1f} MB",
                     "n/a", "-", f"{last - one:+.1f} MB", "<= +2 MB"))

        # A flood: CPU per MB received.
        note("flood")
        feed, port = feeder("flood", FLOOD_MB * 1024 * 1024)
        proc = connect(port, env)
        c0 = cpu_seconds(proc.pid)
        if feed.stdout.readline().strip() != "done":  # all taken
            raise RuntimeError("Pendrak did not take the flood")
        flood = (cpu_seconds(proc.pid) - c0) / FLOOD_MB * 1000
        feed.wait()
        stop(proc)
        rows.append((f"CPU per MB received ({FLOOD_MB} MB flood)", f"{flood:.0f} ms/MB", "n/a", "-", "-",
                     "<= CuteCom"))

        note("idle")
        # Connected, nothing arriving.
        feed, port = feeder("idle", IDLE + 5)
        proc = connect(port, env)
        time.sleep(2)
        c0, t0 = cpu_seconds(proc.pid), time.monotonic()
        time.sleep(IDLE)
        idle = 100 * (cpu_seconds(proc.pid) - c0) / (time.monotonic() - t0)
        stop(proc)
        feed.kill()
        rows.append((f"idle, connected ({IDLE} s)", f"{idle:.3f} %", "n/a", "-", "-", "<= 0.1 %"))
    finally:
        xvfb.terminate()

    widths = [max(len(str(r[i])) for r in rows + [HEADER]) for i in range(len(HEADER))]
    for r in [HEADER] + rows:
        print(" | ".join(str(c).ljust(w) for c, w in zip(r, widths)))


HEADER = ("figure", "Pendrak", "CuteCom", "floor", "ratio", "target")

if __name__ == "__main__":
    main()
