#!/usr/bin/env python3
"""What the whole of Orlune costs, as ratios measured in one run.

Runs the real executable in a process list, mount table and network of its own (unshare -pfmn --mount-proc), with a
system bus and systemd-logind of its own, 400 processes, two resting agents with 96 full transcripts, the default
components and no panel open, in a temporary home:

- CPU at rest, children included, against running `ps -axo pid=,ppid=,etime=,comm=,args=` every 5 s, and the files
  written at rest in the support folder and the defaults file;
- CPU with the settings open on the components' catalogue, less CPU with them open on General;
- from starting `Orlune orlune://arm` to logind's block, against a whole run of `systemd-inhibit true`;
- private memory at rest, and memory and descriptors over rounds of arm, lid closed, lid open and disarm (on the
  simulated Mac, which can close the lid);
- on an X display with a status area, at 1x and at 2x, beside a least Qt Quick tray program (Benchmarks/ReferenceTray)
  that shares Qt's pages with it: the time from a click on the status item to the menu's first frame and from the
  menu's shortcut to the settings' first frame, private memory never shown and after the menu and the settings were
  opened and closed once, and CPU at rest.

Usage: whole-product.py APP [--rest SECONDS] [--settings SECONDS] [--rounds N] [--launches N] [--panel-rest SECONDS]
[--panel-only] [--panel-alone]. Exits 1 when a figure misses its bound.
"""

import argparse
import fcntl
import json
import re
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

INSIDE = "ORLUNE_WHOLE_PRODUCT_SANDBOX"
SYSTEM_BUS = "unix:path=/run/dbus/system_bus_socket"
PS = ["ps", "-axo", "pid=,ppid=,etime=,comm=,args="]
PROCESS_COUNT = 400
TRANSCRIPT_COUNT = 96
TAIL_LIMIT = 262144  # what detection reads of a transcript's end; a full one is longer
TICKS = os.sysconf("SC_CLK_TCK")
MIB = 1024 * 1024


def say(text):
    print(f"==> {text}", flush=True)


def wait_for(condition, what, timeout=60.0, step=0.005):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise RuntimeError(f"timed out waiting for {what}")
        time.sleep(step)


def read(path, default=""):
    try:
        with open(path, encoding="utf-8", errors="replace") as file:
            return file.read()
    except OSError:
        return default


def write_atomically(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    draft = path + ".draft"
    with open(draft, "w", encoding="utf-8") as file:
        file.write(text)
    os.replace(draft, path)


# --- the processes -------------------------------------------------------------------------------------------------


def process_table():
    """Each live process's parent and its CPU ticks so far, and those of the children it has waited for."""
    table = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        stat = read(f"/proc/{name}/stat")
        if not stat:
            continue
        fields = stat[stat.rfind(")") + 2 :].split()
        table[int(name)] = (int(fields[1]), sum(int(value) for value in fields[11:15]))
    return table


def tree_cpu_seconds(root):
    """CPU time of the process, of everything below it that still runs, and of the children they waited for."""
    table = process_table()
    total, frontier = 0, [root]
    while frontier:
        pid = frontier.pop()
        if pid in table:
            total += table[pid][1]
            frontier += [child for child, (parent, _) in table.items() if parent == pid]
    return total / TICKS


def memory_bytes(pid, *fields):
    """The sum of the given fields of /proc/PID/smaps_rollup."""
    total = 0
    for line in read(f"/proc/{pid}/smaps_rollup").splitlines():
        if line.split(":")[0] in fields:
            total += int(line.split()[1]) * 1024
    return total


def private_bytes(pid):
    return memory_bytes(pid, "Private_Clean", "Private_Dirty")


def heap_bytes(pid):
    """The process's own written memory, in RAM or swapped out: what a leak adds to."""
    return memory_bytes(pid, "Private_Dirty", "Swap")


def descriptor_count(pid):
    """The fewest of a few counts, so that a hand-over's socket on its way out is not counted."""
    counts = []
    for _ in range(5):
        counts.append(len(os.listdir(f"/proc/{pid}/fd")))
        time.sleep(0.02)
    return min(counts)


def children_cpu_seconds():
    usage = os.times()
    return usage.children_user + usage.children_system


# --- the machine ---------------------------------------------------------------------------------------------------


class Workload:
    """A temporary home with two resting agents and their history, and 400 processes in all."""

    def __init__(self, root):
        self.root = root
        self.home = os.path.join(root, "home")
        self.support = os.path.join(self.home, "Library/Application Support/Orlune")
        self.defaults = os.path.join(self.home, "Library/Preferences/orlune.app.json")
        self.processes = []
        bin_folder = os.path.join(root, "bin")
        os.makedirs(bin_folder)
        for name in ("worker", "claude", "codex"):
            shutil.copy("/bin/sleep", os.path.join(bin_folder, name))
        self.projects = [os.path.join(root, "work", name) for name in ("api", "web")]
        for folder in self.projects:
            os.makedirs(folder)
        self.transcripts = []
        self.endings = []
        self._write_transcripts()
        self.bin_folder = bin_folder

    def _write_transcripts(self):
        claude_turn = (
            json.dumps({"type": "assistant", "sessionId": "s", "cwd": self.projects[0],
                        "timestamp": "2026-03-01T10:00:00.000Z",
                        "message": {"stop_reason": "tool_use", "content": [
                            {"type": "tool_use", "name": "Bash", "id": "toolu_01",
                             "input": {"command": "make -j8 && ctest --output-on-failure"}}]}}) + "\n"
            + json.dumps({"type": "user", "sessionId": "s", "cwd": self.projects[0],
                          "timestamp": "2026-03-01T10:00:01.000Z",
                          "message": {"content": [{"type": "tool_result", "tool_use_id": "toolu_01",
                                                   "content": "100% tests passed, 0 tests failed out of 46"}]}}) + "\n")
        claude_end = lambda timestamp: json.dumps({"type": "assistant", "sessionId": "s", "cwd": self.projects[0],
                                 "timestamp": timestamp,
                                 "message": {"stop_reason": "end_turn",
                                             "content": [{"type": "text", "text": "All tests pass."}]}}) + "\n"
        codex_turn = (
            json.dumps({"type": "event_msg", "timestamp": "2026-03-01T10:00:00.000Z",
                        "payload": {"type": "exec_command_begin", "call_id": "call_1",
                                    "command": ["bash", "-lc", "make -j8 && ctest --output-on-failure"]}}) + "\n"
            + json.dumps({"type": "event_msg", "timestamp": "2026-03-01T10:00:01.000Z",
                          "payload": {"type": "exec_command_end", "call_id": "call_1",
                                      "stdout": "100% tests passed, 0 tests failed out of 46", "exit_code": 0}}) + "\n")
        codex_end = lambda timestamp: json.dumps({"type": "event_msg", "timestamp": timestamp,
                                "payload": {"type": "task_complete", "last_agent_message": "All tests pass."}}) + "\n"
        self.endings = [codex_end, claude_end]
        an_hour_ago = time.time() - 3600
        for index in range(TRANSCRIPT_COUNT):
            is_claude = index % 2 == 1
            if is_claude:
                # The first is the running agent's, in the folder named after its working folder.
                project = re.sub("[^A-Za-z0-9]", "-", self.projects[0]) + ("" if index == 1 else f"-{index}")
                folder = os.path.join(self.home, ".claude/projects", project)
                path = os.path.join(folder, f"session-{index}.jsonl")
                text = ""
            else:
                path = os.path.join(self.home, f".codex/sessions/2026/03/01/rollout-{index}.jsonl")
                text = json.dumps({"type": "session_meta", "payload": {"id": f"c{index}", "cwd": self.projects[1]}})
                text += "\n"
            turn = claude_turn if is_claude else codex_turn
            ending = claude_end if is_claude else codex_end
            text += turn * (2 * TAIL_LIMIT // len(turn) + 1) + ending("2026-03-01T10:00:02.000Z")
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as file:
                file.write(text)
            os.utime(path, (an_hour_ago, an_hour_ago))
            self.transcripts.append(path)

    def start_processes(self):
        """The two agents and enough ordinary processes that 400 run in all."""
        def start(name, arguments, cwd):
            self.processes.append(subprocess.Popen(arguments, executable=os.path.join(self.bin_folder, name), cwd=cwd,
                                                   stdin=subprocess.DEVNULL))
        start("claude", ["claude", "100000"], self.projects[0])
        start("codex", ["codex", "100000"], self.projects[1])
        # Long argument lists, as a browser's helpers have; sleep adds up the numbers.
        for _ in range(PROCESS_COUNT - len(process_table())):
            start("worker", ["/usr/lib/worker/worker", "100000"] + ["0"] * 24, self.root)
        # The running agents' sessions ended a little after they started, and they have rested since.
        now = time.strftime("%Y-%m-%dT%H:%M:%S.000Z", time.gmtime(time.time() + 1))
        for path, ending in zip(self.transcripts, self.endings):
            with open(path, "a", encoding="utf-8") as file:
                file.write(ending(now))

    def stop_processes(self):
        for process in self.processes:
            process.kill()
        for process in self.processes:
            process.wait()

    def environment(self, simulated_mac=None):
        environment = dict(os.environ, HOME=self.home, QT_QPA_PLATFORM="offscreen", DBUS_SYSTEM_BUS_ADDRESS=SYSTEM_BUS,
                           XDG_RUNTIME_DIR=os.path.join(self.root, "runtime"))
        environment.pop("ORLUNE_SIMULATED_MAC", None)
        os.makedirs(environment["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
        if simulated_mac:
            environment["ORLUNE_SIMULATED_MAC"] = simulated_mac
        return environment

    def files_written(self):
        """The support folder's and the defaults file's state, to compare."""
        state = {}
        for top in (self.support, os.path.dirname(self.defaults)):
            for folder, _, names in os.walk(top):
                for name in names:
                    path = os.path.join(folder, name)
                    try:
                        info = os.lstat(path)
                    except OSError:
                        continue
                    state[path] = (info.st_ino, info.st_size, info.st_mtime_ns)
        return state


class Orlune:
    def __init__(self, app, environment, arguments=(), wrapper=(), errors=None):
        self.app = app
        self.environment = environment
        self.process = subprocess.Popen([*wrapper, app, *arguments], env=environment, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=errors or subprocess.DEVNULL)

    @property
    def pid(self):
        """Orlune's own, also below a profiler that started it."""
        table, frontier = process_table(), [self.process.pid]
        while frontier:
            pid = frontier.pop(0)
            if read(f"/proc/{pid}/comm").strip() == "Orlune":
                return pid
            frontier += [child for child, (parent, _) in table.items() if parent == pid]
        return self.process.pid

    def open(self, url):
        """Opens the URL in the running instance, as a second launch does."""
        result = subprocess.run([self.app, url], env=self.environment, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, timeout=60)
        if result.returncode != 0:
            raise RuntimeError(f"opening {url} failed: {result.stderr.strip()}")

    def quit(self):
        self.process.send_signal(signal.SIGTERM)
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise RuntimeError("Orlune did not quit on SIGTERM within 30 s")


def liveness(workload):
    try:
        return json.loads(read(os.path.join(workload.support, "liveness.json"), "{}") or "{}")
    except json.JSONDecodeError:
        return {}  # caught between two writes


def orlune_blocks():
    """logind's block locks that Orlune holds, from its state files."""
    blocks = []
    folder = "/run/systemd/inhibit"
    try:
        names = os.listdir(folder)
    except OSError:
        return blocks
    for name in names:
        if name.endswith(".ref"):
            continue
        fields = dict(line.split("=", 1) for line in read(os.path.join(folder, name)).splitlines() if "=" in line)
        if fields.get("WHO") == "Orlune" and fields.get("MODE") == "block":
            blocks.append(fields.get("WHAT", ""))
    return blocks


def start_system_services(environment):
    subprocess.run(["mount", "-t", "tmpfs", "-o", "mode=0755", "tmpfs", "/run"], check=True)
    os.makedirs("/run/dbus")
    os.makedirs("/run/systemd")
    services = [subprocess.Popen(["dbus-daemon", "--system", "--nofork", "--nopidfile"], stdin=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)]
    wait_for(lambda: os.path.exists("/run/dbus/system_bus_socket"), "the system bus")
    services.append(subprocess.Popen(["/lib/systemd/systemd-logind"], env=environment, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
    wait_for(lambda: subprocess.run(["systemd-inhibit", "--list", "--no-pager"], env=environment,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0,
             "systemd-logind", step=0.05)
    return services


# --- the measurements ----------------------------------------------------------------------------------------------


class Table:
    def __init__(self):
        self.rows = []

    def add(self, name, measured, baseline, bound, unit):
        """A ratio to the baseline, or a plain figure where the baseline is None, and whether it keeps its bound."""
        ratio = measured / baseline if baseline else None
        value = ratio if baseline is not None else measured
        self.rows.append((name, measured, baseline, ratio, bound, unit, value <= bound))

    def missed(self):
        return [row for row in self.rows if not row[6]]

    def print(self):
        print(f"{'':<44} {'measured':>12} {'baseline':>12} {'ratio':>8} {'bound':>8}")
        for name, measured, baseline, ratio, bound, unit, kept in self.rows:
            base = f"{baseline:>9.3f} {unit}" if baseline is not None else f"{'':>12}"
            ratio_text = f"{ratio:>7.2f}x" if ratio is not None else f"{'':>8}"
            bound_text = f"{bound:>7.2f}x" if baseline is not None else f"{bound:>5g} {unit}"
            print(f"{name:<44} {measured:>9.3f} {unit} {base} {ratio_text} {bound_text}  {'ok' if kept else 'MISSED'}")


def prepare_settings(app, workload):
    """A first launch writes the defaults and the support folder, as a user's Orlune has them."""
    orlune = Orlune(app, workload.environment())
    wait_for(lambda: liveness(workload), "the first launch", timeout=60)
    wait_for(lambda: os.path.exists(workload.defaults), "the defaults file", timeout=60)
    orlune.quit()


def measure_rest(app, workload, table, rest_seconds):
    orlune = Orlune(app, workload.environment())
    wait_for(lambda: liveness(workload), "Orlune to start", timeout=60)
    # Settled: the first scans have read every transcript and the components are running.
    time.sleep(15)
    memory = private_bytes(orlune.pid)
    files_before = workload.files_written()
    cpu_before = tree_cpu_seconds(orlune.pid)
    started = time.monotonic()
    time.sleep(rest_seconds)
    resting = tree_cpu_seconds(orlune.pid) - cpu_before
    elapsed = time.monotonic() - started
    files_after = workload.files_written()
    written = sorted(path for path in set(files_before) | set(files_after)
                     if files_before.get(path) != files_after.get(path))

    # The same span's worth of ps listings, every 5 s, with the same processes running.
    listings = max(1, round(elapsed / 5))
    before = children_cpu_seconds()
    for _ in range(listings):
        subprocess.run(PS, stdout=subprocess.DEVNULL, check=True)
    ps_cpu = children_cpu_seconds() - before
    agents = [line for line in read(os.path.join(workload.support, "diagnostics.log")).splitlines()
              if "agent status:" in line]
    say(f"{len(process_table())} processes; last {agents[-1] if agents else 'agent status: none logged'}")
    orlune.quit()

    table.add(f"CPU at rest over {elapsed:.0f} s, vs ps every 5 s", resting, ps_cpu, 1.0, "s")
    table.add("files written at rest", len(written), None, 0, "")
    table.add("private memory at rest, the panel never opened", memory / MIB, None, 60, "MiB")
    return written


def measure_open_settings(app, workload, table, seconds):
    """CPU with the catalogue shown against CPU with General shown, in turns, in the panel that stays open."""
    orlune = Orlune(app, workload.environment())
    wait_for(lambda: liveness(workload), "Orlune to start", timeout=60)
    time.sleep(15)  # settled, as at rest
    tabs = ("components", "general")
    cpu, elapsed = dict.fromkeys(tabs, 0.0), dict.fromkeys(tabs, 0.0)
    turns = 2
    for _ in range(turns):
        for tab in tabs:
            orlune.open(f"orlune://settings?tab={tab}")
            time.sleep(3)  # the panel's and the pane's motion
            before, started = tree_cpu_seconds(orlune.pid), time.monotonic()
            time.sleep(seconds / turns)
            cpu[tab] += tree_cpu_seconds(orlune.pid) - before
            elapsed[tab] += time.monotonic() - started
    orlune.quit()
    share = {tab: cpu[tab] / elapsed[tab] * 100 for tab in tabs}
    say(f"CPU with the settings open: catalogue {share['components']:.2f} %, General {share['general']:.2f} % of a core")
    table.add(f"CPU, catalogue open less General, {seconds:.0f} s each", share["components"] - share["general"], None,
              0.5, "% core")


def measure_arming(app, workload, table, launches):
    environment = workload.environment()
    # Taken in turns, so that a change in the machine's load moves both sides alike.
    baseline, arming = [], []
    for _ in range(launches):
        started = time.monotonic()
        subprocess.run(["systemd-inhibit", "true"], env=environment, check=True, stdout=subprocess.DEVNULL)
        baseline.append(time.monotonic() - started)
        wait_for(lambda: not orlune_blocks(), "the last block to go")
        started = time.monotonic()
        orlune = Orlune(app, environment, ["orlune://arm"])
        wait_for(orlune_blocks, "Orlune's block", timeout=60, step=0.0005)
        arming.append(time.monotonic() - started)
        orlune.quit()
    table.add("orlune://arm to logind's block, vs systemd-inhibit true", statistics.median(arming) * 1000,
              statistics.median(baseline) * 1000, 5.0, "ms")


def measure_rounds(app, workload, table, rounds, wrapper=()):
    """Arm, close the lid, open it and disarm, again and again, on the simulated Mac."""
    mac = os.path.join(workload.root, "mac")
    machine = os.path.join(mac, "machine.json")
    processes = [{"pid": 1000 + index, "ppid": 1, "elapsed": 3600, "comm": "/usr/lib/worker/worker",
                  "args": ["/usr/lib/worker/worker", "--type=renderer"], "cpu": 0, "cwd": workload.root}
                 for index in range(PROCESS_COUNT - 2)]
    processes += [{"pid": 900, "ppid": 1, "elapsed": 3600, "comm": "claude", "args": ["claude"], "cpu": 0,
                   "cwd": workload.projects[0]},
                  {"pid": 901, "ppid": 1, "elapsed": 3600, "comm": "codex", "args": ["codex"], "cpu": 0,
                   "cwd": workload.projects[1]}]

    def set_lid(closed):
        # Orlune changes the machine too, under a lock on its folder; without it, one of the two changes may be lost.
        folder = os.open(mac, os.O_RDONLY | os.O_DIRECTORY)
        try:
            fcntl.flock(folder, fcntl.LOCK_EX)
            try:
                state = json.loads(read(machine, "{}") or "{}")
            except json.JSONDecodeError:
                state = {}
            state.update(lidClosed=closed, processes=processes)
            write_atomically(machine, json.dumps(state))
        finally:
            os.close(folder)

    os.makedirs(mac)
    set_lid(False)
    log_path = os.path.join(workload.support, "diagnostics.log")
    orlune = Orlune(app, workload.environment(mac), wrapper=wrapper)
    wait_for(lambda: liveness(workload), "Orlune to start", timeout=60)
    log = {"offset": os.path.getsize(log_path) if os.path.exists(log_path) else 0, "text": ""}

    def logged(text):
        def seen():
            with open(log_path, "rb") as file:
                file.seek(log["offset"])
                log["text"] += file.read().decode("utf-8", "replace")
                log["offset"] = file.tell()
            found = log["text"].find(text)
            if found < 0:
                return False
            log["text"] = log["text"][found + len(text) :]
            return True
        return seen

    def armed(value):
        return lambda: liveness(workload).get("armed") == value

    def one_round():
        orlune.open("orlune://arm")
        wait_for(armed(True), "arming")
        set_lid(True)
        wait_for(logged("lid state notification: open -> closed"), "the lid to close")
        set_lid(False)
        wait_for(logged("lid state notification: closed -> open"), "the lid to open")
        orlune.open("orlune://disarm")
        wait_for(armed(False), "disarming")

    def rounds_from(first, last):
        for index in range(first, last):
            try:
                one_round()
            except RuntimeError as error:
                tail = read(log_path).splitlines()[-12:]
                raise RuntimeError(f"round {index + 1}: {error}; the log ends:\n  " + "\n  ".join(tail)) from None

    # Sampled at every tenth of the rounds: a leak grows from one sample to the next, while the allocator's and Qt's
    # caches fill during the first rounds and then stay.
    warm_up = max(1, rounds // 10)
    samples = []
    started = time.monotonic()
    for first in range(0, rounds, warm_up):
        rounds_from(first, min(rounds, first + warm_up))
        samples.append((min(rounds, first + warm_up), heap_bytes(orlune.pid), descriptor_count(orlune.pid)))
    elapsed = time.monotonic() - started
    orlune.quit()
    say(f"{rounds} rounds took {elapsed:.0f} s; after each tenth, heap in MiB and descriptors: "
        + ", ".join(f"{memory / MIB:.1f}/{descriptors}" for _, memory, descriptors in samples))
    # Memory over the second half, when the caches have filled; descriptors from the first sample on.
    halfway, memory_before, _ = samples[len(samples) // 2 - 1]
    counted_from, _, descriptors_before = samples[0]
    _, memory_after, descriptors_after = samples[-1]
    # Allocators keep some of what was freed, in arenas that settle slowly: below 1 MiB counts as no growth.
    table.add(f"heap growth over rounds {halfway}-{rounds}", (memory_after - memory_before) / MIB, None, 1, "MiB")
    table.add(f"descriptor growth over rounds {counted_from}-{rounds}", descriptors_after - descriptors_before, None,
              0, "")


# --- the panel on a display ----------------------------------------------------------------------------------------

WATCHER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "../Tests/Orlune/Panel/status-notifier-watcher.py")
PANEL_SCALES = (1, 2)
# Qt says when the scene graph has drawn a frame; the bench reads the moments, on the clock that it reads itself.
FRAME_LOG = {"QT_LOGGING_RULES": "qt.scenegraph.time.renderloop=true",
             "QT_MESSAGE_PATTERN": "%{time boot} %{category} %{message}"}


class Display:
    """Xvfb with a session bus and a status area that takes StatusNotifierItems, as a desktop's panel has."""

    def __init__(self, root):
        self.root = root
        self.processes = []
        os.makedirs(root)
        read_end, write_end = os.pipe()
        self._start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "2560x1600x24", "-nolisten", "tcp",
                     "-noreset"], pass_fds=(write_end,))
        os.close(write_end)
        with os.fdopen(read_end) as numbers:
            self.display = ":" + numbers.readline().strip()
        bus_file = os.path.join(root, "session-bus")
        with open(bus_file, "w") as out:
            self._start(["dbus-daemon", "--session", "--nofork", "--print-address=1"], stdout=out)
        self.bus = wait_for(lambda: read(bus_file).strip(), "the session bus")
        self.item_file = os.path.join(root, "status-item")
        watcher_log = os.path.join(root, "watcher.log")
        with open(watcher_log, "w") as out:
            self._start([WATCHER, "serve", self.item_file], stdout=out, env=self.environment())
        wait_for(lambda: "watching" in read(watcher_log), "the status notifier watcher")

    def _start(self, arguments, **options):
        options.setdefault("env", os.environ)
        self.processes.append(subprocess.Popen(arguments, stdin=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                               **options))

    def environment(self, base=None):
        return dict(base or os.environ, DISPLAY=self.display, DBUS_SESSION_BUS_ADDRESS=self.bus)

    def status_item(self):
        """The bus name and path of the item that registered last."""
        fields = read(self.item_file).split()
        return tuple(fields) if len(fields) == 2 else None

    def click_status_item(self):
        """What the desktop's panel does on a click: the item's Activate, at the pointer."""
        name, path = self.status_item()
        subprocess.run(["dbus-send", f"--bus={self.bus}", "--type=method_call", "--print-reply", f"--dest={name}",
                        path, "org.kde.StatusNotifierItem.Activate", "int32:40", "int32:12"],
                       stdout=subprocess.DEVNULL, check=True, timeout=10)

    def stop(self):
        for process in reversed(self.processes):
            process.terminate()
            process.wait()


def boot_seconds():
    return time.clock_gettime(time.CLOCK_BOOTTIME)


def frame_times(log_path):
    """When each frame was drawn, from Qt's frame lines."""
    times = []
    for line in read(log_path).splitlines():
        fields = line.split(None, 2)
        if len(fields) == 3 and fields[1] == "qt.scenegraph.time.renderloop":
            times.append(float(fields[0]))
    return times


def first_frame_after(log_path, since, what):
    return wait_for(lambda: next((when for when in frame_times(log_path) if when >= since), None), what, timeout=30,
                    step=0.001)


def frames_stopped(log_path):
    """The panel's motion is over: no frame for half a second."""
    times = frame_times(log_path)
    return not times or times[-1] < boot_seconds() - 0.5


def window_shown(display, title, width):
    """A window of that title is mapped at that width (in pixels), from the X server's own listing."""
    tree = subprocess.run(["xwininfo", "-root", "-tree"], env=display.environment(), capture_output=True, text=True)
    return any(
        "IsViewable" in subprocess.run(["xwininfo", "-id", line.split()[0]], env=display.environment(),
                                       capture_output=True, text=True).stdout
        for line in tree.stdout.splitlines() if f'"{title}"' in line and f" {width}x" in line)


def panel_shown(display, width):
    return window_shown(display, "Orlune", width)


def has_keyboard(display, width):
    environment = display.environment()
    focused = subprocess.run(["xdotool", "getwindowfocus"], env=environment, capture_output=True, text=True)
    if focused.returncode != 0:
        return False
    info = subprocess.run(["xwininfo", "-id", focused.stdout.strip()], env=environment, capture_output=True, text=True)
    return f"Width: {width}\n" in info.stdout


class ReferenceTray:
    """A least Qt Quick tray program on the display, its scene shown once and hidden again: it maps and touches the
    pages of Qt's libraries that any such program does, so that what Orlune's private memory counts is Orlune's own
    and does not change with whatever else on the machine maps Qt."""

    def __init__(self, program, display, environment):
        self.display = display
        self.process = subprocess.Popen([program], env=environment, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.item = wait_for(lambda: display.status_item(), "the reference's status item", timeout=60)
        width = 320 * int(float(environment["QT_SCALE_FACTOR"]))
        for shown in (True, False):
            display.click_status_item()
            wait_for(lambda: window_shown(display, "Reference", width) == shown, "the reference's scene", step=0.05)

    def stop(self):
        self.process.terminate()
        self.process.wait()


def reference_tray_program(app):
    """The reference program, which scripts/bench builds beside the bundle."""
    contents = os.path.dirname(os.path.dirname(app))
    return os.path.join(os.path.dirname(os.path.dirname(contents)), "bin", "ReferenceTray")


def measure_panel_at(app, workload, table, scale, rest_seconds, alone):
    """One launch on the display, beside the reference tray program unless alone: at rest never shown, then the menu
    and the settings opened and closed once."""
    display = Display(os.path.join(workload.root, f"display-{scale}x"))
    environment = display.environment(workload.environment())
    environment.update(FRAME_LOG, QT_QPA_PLATFORM="xcb", QT_SCALE_FACTOR=str(scale))
    log_path = os.path.join(display.root, "orlune.log")
    reference = None
    try:
        if not alone:
            reference = ReferenceTray(reference_tray_program(app), display, environment)
        with open(log_path, "w") as errors:
            orlune = Orlune(app, environment, errors=errors)
        wait_for(lambda: liveness(workload) and display.status_item() not in (None, reference and reference.item), "Orlune's status item",
                 timeout=60)
        time.sleep(15)  # settled, as at rest
        cpu_before, started = tree_cpu_seconds(orlune.pid), time.monotonic()
        time.sleep(rest_seconds)
        resting = tree_cpu_seconds(orlune.pid) - cpu_before
        elapsed = time.monotonic() - started
        never_shown = private_bytes(orlune.pid)
        reference_before = private_bytes(reference.process.pid) if reference else 0
        listings = max(1, round(elapsed / 5))
        before = children_cpu_seconds()
        for _ in range(listings):
            subprocess.run(PS, stdout=subprocess.DEVNULL, check=True)
        ps_cpu = children_cpu_seconds() - before

        menu_width, settings_width = 320 * scale, 720 * scale
        clicked = boot_seconds()
        display.click_status_item()
        menu_frame = first_frame_after(log_path, clicked, "the menu's first frame") - clicked
        wait_for(lambda: panel_shown(display, menu_width), "the menu", step=0.05)
        display.click_status_item()
        wait_for(lambda: not panel_shown(display, menu_width), "the menu to close", step=0.05)
        # The settings as users reach them: the menu, then its shortcut.
        time.sleep(1)
        display.click_status_item()
        wait_for(lambda: has_keyboard(display, menu_width), "the menu to take the keyboard", step=0.05)
        wait_for(lambda: frames_stopped(log_path), "the menu to come to rest", step=0.05)
        pressed = boot_seconds()
        subprocess.run(["xdotool", "key", "ctrl+comma"], env=display.environment(), check=True)
        settings_frame = first_frame_after(log_path, pressed, "the settings' first frame") - pressed
        wait_for(lambda: panel_shown(display, settings_width), "the settings", step=0.05)
        time.sleep(3)  # the panel's and the pane's motion
        display.click_status_item()
        wait_for(lambda: not panel_shown(display, settings_width), "the settings to close", step=0.05)
        time.sleep(rest_seconds)
        after = private_bytes(orlune.pid)
        reference_after = private_bytes(reference.process.pid) if reference else 0
        threads = len(os.listdir(f"/proc/{orlune.pid}/task"))
        written = heap_bytes(orlune.pid)
        resident = memory_bytes(orlune.pid, "Rss")
        orlune.quit()
    finally:
        if reference:
            reference.stop()
        display.stop()
    say(f"at {scale}x: menu {menu_frame * 1000:.0f} ms, settings {settings_frame * 1000:.0f} ms to their first "
        f"frames; after them {threads} threads, written memory {written / MIB:.1f} MiB, resident with the pages "
        f"that it shares {resident / MIB:.1f} MiB")
    if reference:
        say(f"the reference tray program's private memory beside it: {reference_before / MIB:.1f} MiB, then "
            f"{reference_after / MIB:.1f} MiB")
    table.add(f"CPU at rest on X at {scale}x over {elapsed:.0f} s, vs ps", resting, ps_cpu, 0.5, "s")
    table.add(f"private memory on X at {scale}x, never shown, {rest_seconds:.0f} s", never_shown / MIB, None, 15, "MiB")
    table.add(f"private memory on X at {scale}x, {rest_seconds:.0f} s after menu and settings", after / MIB, None, 30,
              "MiB")
    table.add(f"click to the menu's first frame at {scale}x", menu_frame * 1000, None, 250, "ms")
    table.add(f"shortcut to the settings' first frame at {scale}x", settings_frame * 1000, None, 1000, "ms")


def measure_panel(app, workload, table, rest_seconds, alone):
    if not shutil.which("Xvfb") or not shutil.which("xdotool"):
        say("Xvfb or xdotool is missing, so the panel on a display is not measured")
        return
    for scale in PANEL_SCALES:
        measure_panel_at(app, workload, table, scale, rest_seconds, alone)


def run_inside(arguments):
    root = tempfile.mkdtemp(prefix="orlune-cost-")
    workload = Workload(root)
    services = start_system_services(workload.environment())
    table = Table()
    try:
        say(f"{TRANSCRIPT_COUNT} transcripts written; starting {PROCESS_COUNT} processes")
        workload.start_processes()
        prepare_settings(arguments.app, workload)
        written = []
        if not arguments.panel_only:
            say(f"Orlune at rest for {arguments.rest:.0f} s")
            written = measure_rest(arguments.app, workload, table, arguments.rest)
            say(f"The settings open on the catalogue and on General, {arguments.settings:.0f} s each")
            measure_open_settings(arguments.app, workload, table, arguments.settings)
            say(f"Arming {arguments.launches} times")
            measure_arming(arguments.app, workload, table, arguments.launches)
            say(f"{arguments.rounds} rounds of arm, close, open and disarm")
            measure_rounds(arguments.app, workload, table, arguments.rounds, arguments.profile.split())
        say(f"The panel on a display at {' and '.join(f'{scale}x' for scale in PANEL_SCALES)}, "
            f"{arguments.panel_rest:.0f} s at rest before and after it is used")
        measure_panel(arguments.app, workload, table, arguments.panel_rest, arguments.panel_alone)
    finally:
        workload.stop_processes()
        for service in reversed(services):
            service.terminate()
            service.wait()
        shutil.rmtree(root, ignore_errors=True)
    table.print()
    for path in written:
        print(f"    written at rest: {os.path.relpath(path, workload.home)}")
    return 1 if table.missed() else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("app", help="the Orlune executable")
    parser.add_argument("--rest", type=float, default=60, help="seconds at rest to measure (default 60)")
    parser.add_argument("--settings", type=float, default=30,
                        help="seconds with each settings pane open to measure (default 30)")
    parser.add_argument("--rounds", type=int, default=1000, help="rounds of arm, close, open, disarm (default 1000)")
    parser.add_argument("--launches", type=int, default=7, help="timed launches into the armed state (default 7)")
    parser.add_argument("--profile", default="", help="a command to run Orlune under in the rounds, such as heaptrack")
    parser.add_argument("--panel-rest", type=float, default=60,
                        help="seconds at rest on the display before and after the panel is used (default 60; the "
                             "figures of docs/cost.md are of 300)")
    parser.add_argument("--panel-only", action="store_true", help="measure only the panel on a display")
    parser.add_argument("--panel-alone", action="store_true",
                        help="measure the panel without the reference tray program beside it, so that its private "
                             "memory counts the pages of Qt's libraries that nothing else on the machine maps")
    arguments = parser.parse_args()
    arguments.app = os.path.abspath(arguments.app)
    if os.environ.get(INSIDE):
        return run_inside(arguments)
    if not os.path.exists("/lib/systemd/systemd-logind") or not shutil.which("dbus-daemon"):
        say("systemd-logind or dbus-daemon is missing, so the whole product is not measured")
        return 0
    environment = dict(os.environ, **{INSIDE: "1"})
    result = subprocess.run(["unshare", "-pfmn", "--mount-proc", sys.executable, os.path.abspath(__file__),
                             *sys.argv[1:]], env=environment)
    return result.returncode


if __name__ == "__main__":
    sys.exit(main())
