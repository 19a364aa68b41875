#!/usr/bin/env python3
"""A language server that only says hello: records its arguments in the file
named by QKN_ARGS_FILE, answers initialize with no capabilities and shutdown
with null, and ends at exit or when its input closes."""
import json
import os
import sys

with open(os.environ["QKN_ARGS_FILE"], "w") as out:
    out.write(" ".join(sys.argv[1:]) + "\n")
source, sink = sys.stdin.buffer, sys.stdout.buffer
while True:
    headers = {}
    while (line := source.readline().strip()):
        name, _, value = line.decode().partition(":")
        headers[name.lower()] = value.strip()
    if not headers:
        break
    message = json.loads(source.read(int(headers["content-length"])))
    if message.get("method") == "exit":
        break
    if "id" in message and message.get("method") in ("initialize", "shutdown"):
        result = {"capabilities": {}} if message["method"] == "initialize" else None
        body = json.dumps({"jsonrpc": "2.0", "id": message["id"], "result": result}).encode()
        sink.write(b"Content-Length: %d\r\n\r\n%s" % (len(body), body))
        sink.flush()
