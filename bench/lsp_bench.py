#!/usr/bin/env python3
"""The language server (qkn-viewer --lsp) against --check on the same story:
the time from writing textDocument/didOpen to reading its
textDocument/publishDiagnostics, at most 2.5x the wall time of
`qkn-viewer --check FILE` on the 100 MB story; the server's peak RSS
(VmHWM, read just before shutdown) at most 1.5x --check's; and how fast a
request about a small open story and workspace/symbol are answered while the
100 MB story is being checked. The start (spawn to initialize answered) and
the example story's figures are shown beside them.

Usage: lsp_bench.py QKN_VIEWER STORIES_DIR [RUNS]
(the stories are run_bench.sh's: story-100MB.qkn; examples/forest.qkn)."""
import codecs
import json
import os
import pathlib
import queue
import statistics
import subprocess
import sys
import tempfile
import threading
import time

RUNS = 5
EXAMPLE = pathlib.Path(__file__).resolve().parent.parent / "examples" / "forest.qkn"
# A place on the example's first marker line, "$$Start", for hover.
EXAMPLE_MARKER = {"line": 22, "character": 3}
PAUSE = 0.02  # between two rounds of requests during the big check

# The five bytes Windows-1252 leaves undefined stand for the C1 controls of the
# same number, as the viewer reads them.
codecs.register_error("qkn_c1", lambda e: (chr(e.object[e.start]), e.start + 1))


def frame(message):
    body = message if isinstance(message, bytes) else json.dumps(message).encode()
    return b"Content-Length: %d\r\n\r\n" % len(body) + body


def did_open(path):
    text = path.read_bytes().decode("cp1252", errors="qkn_c1")
    uri = path.resolve().as_uri()
    message = {"jsonrpc": "2.0", "method": "textDocument/didOpen",
               "params": {"textDocument": {"uri": uri, "languageId": "qkn", "version": 1, "text": text}}}
    return uri, frame(json.dumps(message, ensure_ascii=False).encode())


class Server:
    """One `qkn-viewer --lsp`; a thread reads its messages and stamps each as it arrives."""

    def __init__(self, viewer):
        self.started = time.perf_counter()
        self.proc = subprocess.Popen([viewer, "--lsp"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, bufsize=0)
        self.answers = {}
        self.diagnostics = queue.Queue()
        self.arrived = threading.Condition()
        self.next_id = 0
        threading.Thread(target=self.read, daemon=True).start()

    def read(self):
        out = self.proc.stdout
        while True:
            length = None
            while True:
                line = out.readline()
                if not line:
                    return
                if line in (b"\r\n", b"\n"):
                    break
                name, _, value = line.partition(b":")
                if name.strip().lower() == b"content-length":
                    length = int(value)
            body = b""
            while len(body) < length:
                chunk = out.read(length - len(body))
                if not chunk:
                    return
                body += chunk
            at = time.perf_counter()
            message = json.loads(body)
            if message.get("method") == "textDocument/publishDiagnostics":
                self.diagnostics.put((at, message["params"]))
            elif "id" in message:
                with self.arrived:
                    self.answers[message["id"]] = at
                    self.arrived.notify_all()

    def send(self, data):
        self.proc.stdin.write(data)

    def request(self, method, params):
        """Sends a request; returns its id and the moment it was written."""
        self.next_id += 1
        at = time.perf_counter()
        self.send(frame({"jsonrpc": "2.0", "id": self.next_id, "method": method, "params": params}))
        return self.next_id, at

    def answered(self, ids, timeout=600):
        with self.arrived:
            self.arrived.wait_for(lambda: all(i in self.answers for i in ids), timeout)
            return [self.answers[i] for i in ids]

    def initialize(self):
        rid, _ = self.request("initialize", {"processId": os.getpid(), "capabilities": {}})
        (at,) = self.answered([rid])
        self.send(frame({"jsonrpc": "2.0", "method": "initialized", "params": {}}))
        return at - self.started

    def open(self, message, uri):
        """Seconds from writing didOpen to reading the story's diagnostics."""
        start = time.perf_counter()
        self.send(message)
        return self.wait_diagnostics(uri) - start

    def wait_diagnostics(self, uri, timeout=600):
        while True:
            at, params = self.diagnostics.get(timeout=timeout)
            if params["uri"] == uri:
                return at

    def peak_rss(self):
        with open(f"/proc/{self.proc.pid}/status") as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) * 1024

    def close(self):
        rid, _ = self.request("shutdown", None)
        self.answered([rid])
        self.send(frame({"jsonrpc": "2.0", "method": "exit"}))
        self.proc.stdin.close()
        self.proc.wait()


def check_run(viewer, path):
    """--check's wall time (s) and peak RSS (bytes). /usr/bin/time gives the
    peak: the rusage of a child of this process would count what the child
    shared with it before its exec, the stories' messages among them."""
    with tempfile.NamedTemporaryFile("r") as peak:
        start = time.perf_counter()
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", peak.name, viewer, "--check", str(path)],
                       stdout=subprocess.DEVNULL)
        wall = time.perf_counter() - start
        return wall, int(peak.read().split()[-1]) * 1024


def server_run(viewer, message, uri):
    """The server's start, the story's first diagnostics and its peak RSS."""
    server = Server(viewer)
    try:
        start = server.initialize()
        first = server.open(message, uri)
        return start, first, server.peak_rss()
    finally:
        server.close()


def busy_run(viewer, small, big):
    """The small story opened and checked, then the big one opened: the
    latencies (s) of requests about the small story and of workspace/symbol
    written after didOpen until the big story's diagnostics arrive."""
    server = Server(viewer)
    latencies = {"documentSymbol": [], "hover": [], "workspace/symbol": []}
    try:
        server.initialize()
        server.open(small[1], small[0])
        big_uri, big_message = big
        server.send(big_message)
        document = {"uri": small[0]}
        while server.diagnostics.empty():
            sent = [("documentSymbol",) + server.request("textDocument/documentSymbol", {"textDocument": document}),
                    ("hover",) + server.request("textDocument/hover",
                                                {"textDocument": document, "position": EXAMPLE_MARKER}),
                    ("workspace/symbol",) + server.request("workspace/symbol", {"query": "Start"})]
            answers = server.answered([rid for _, rid, _ in sent])
            for (name, _, at), answer in zip(sent, answers):
                latencies[name].append(answer - at)
            time.sleep(PAUSE)
        server.wait_diagnostics(big_uri)
        return latencies
    finally:
        server.close()


def spread(values, scale=1.0, unit=""):
    v = [x * scale for x in values]
    return f"{statistics.median(v):.1f}{unit} ({min(v):.1f}-{max(v):.1f})"


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    viewer = sys.argv[1]
    big_path = pathlib.Path(sys.argv[2]) / "story-100MB.qkn"
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else RUNS
    small = did_open(EXAMPLE)
    big = did_open(big_path)
    figures = {key: [] for key in ("check_small", "check_big", "check_big_rss", "start", "first_small",
                                   "first_big", "big_rss", "small_rss")}
    busy = {"documentSymbol": [], "hover": [], "workspace/symbol": []}
    for _ in range(runs):
        # Taking turns, so that the machine's load weighs on all alike.
        t, _ = check_run(viewer, EXAMPLE)
        figures["check_small"].append(t)
        start, first, rss = server_run(viewer, small[1], small[0])
        figures["start"].append(start)
        figures["first_small"].append(first)
        figures["small_rss"].append(rss)
        t, rss = check_run(viewer, big_path)
        figures["check_big"].append(t)
        figures["check_big_rss"].append(rss)
        start, first, rss = server_run(viewer, big[1], big[0])
        figures["start"].append(start)
        figures["first_big"].append(first)
        figures["big_rss"].append(rss)
        for name, values in busy_run(viewer, small, big).items():
            busy[name].extend(values)
    report(figures, busy, big_path, runs)


def report(f, busy, big_path, runs):
    med = statistics.median
    time_ratio = med(f["first_big"]) / med(f["check_big"])
    rss_ratio = med(f["big_rss"]) / med(f["check_big_rss"])
    size = big_path.stat().st_size / 1e6
    print(f"\nmedians (min-max) of {runs} runs, each taking turns; {big_path.name} is {size:.1f} MB")
    print("| measure | --check | server | ratio | goal | met |")
    print("|---|---|---|---|---|---|")
    print(f"| **didOpen to diagnostics, 100 MB story** | {spread(f['check_big'], 1e3, ' ms')} | "
          f"{spread(f['first_big'], 1e3, ' ms')} | **{time_ratio:.2f}x** | at most 2.5x | "
          f"{'yes' if time_ratio <= 2.5 else '**no**'} |")
    print(f"| **peak RSS, 100 MB story** | {spread(f['check_big_rss'], 1e-6, ' MB')} | "
          f"{spread(f['big_rss'], 1e-6, ' MB')} | **{rss_ratio:.2f}x** | at most 1.5x | "
          f"{'yes' if rss_ratio <= 1.5 else '**no**'} |")
    # --check's time of the small story is mostly its process starting.
    print(f"| didOpen to diagnostics, forest.qkn (--check: the whole run) | "
          f"{spread(f['check_small'], 1e3, ' ms')} | {spread(f['first_small'], 1e3, ' ms')} | | | |")
    print(f"| peak RSS, forest.qkn | | {spread(f['small_rss'], 1e-6, ' MB')} | | | |")
    print(f"| server start (spawn to initialize answered) | | {spread(f['start'], 1e3, ' ms')} | | | |")
    print("\nrequests answered while the 100 MB story is read and checked "
          "(written after its didOpen, until its diagnostics)")
    print("| request | answers | latency median (min-max) | 90th percentile |")
    print("|---|---|---|---|")
    for name, values in busy.items():
        if not values:
            print(f"| {name} | 0 | | |")
            continue
        ninety = sorted(values)[int(0.9 * (len(values) - 1))]
        print(f"| {name} | {len(values)} | {spread(values, 1e3, ' ms')} | {ninety * 1e3:.1f} ms |")


if __name__ == "__main__":
    main()
