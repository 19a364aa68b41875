#!/usr/bin/env python3
"""Writes the language server fuzzer's seeds into OUT: editor sessions as an
editor frames them, each a few messages long, over a small story of every
kind the format has, and a few broken frames. They are kept in
fuzz/regressions/lsp, where the seeds of every run and the server's tests
find them; run this again there when the protocol grows.
Usage: lsp_seeds.py OUT"""
import json
import pathlib
import sys

out = pathlib.Path(sys.argv[1])
out.mkdir(parents=True, exist_ok=True)
URI = "file:///fuzz/story.qkn"
STORY = "\r\n".join([
    "QKN V4,0", "<FONT>", "Arial/12//FFFFFF", "Arial/18/B/FFFFFF", "Arial/12/I/80FFFF",
    "Arial/12/B/80FF80", "Arial/12/BU/FFFFFF", "Arial/10/I/C0C0C0", "<UFONT>", "Courier New/12//0000FF",
    "<BODY>", "$$Start", "\u00a7TITLE The Caf\u00e9", '"Hello," (softly) she says. \u00a7$1code\u00a7%',
    "\u00a7IMAGE <pic.bmp> [1/2] $FFFFFF", "\u00a7SELECT Go?", "\u00a7POS On ?= Nxt #n",
    "\u00a7POS Open ?= %%OPEN <b.qkn> B #o", "\u00a7POS Stay ?= . #s", "\u00a7&", "$$Next",
    "// a comment line", "", "\u00a7SELECT Back?", "\u00a7POS Back ?= Start #!", "\u00a7&", "<END>", ""])


def frame(message):
    body = json.dumps(message, ensure_ascii=False).encode()
    return b"Content-Length: %d\r\n\r\n" % len(body) + body


def request(i, method, params):
    return frame({"jsonrpc": "2.0", "id": i, "method": method, "params": params})


def notify(method, params):
    return frame({"jsonrpc": "2.0", "method": method, "params": params})


def at(line, character, **more):
    return dict({"textDocument": {"uri": URI}, "position": {"line": line, "character": character}}, **more)


start = request(0, "initialize", {"capabilities": {"general": {"positionEncodings": ["utf-8"]}}}) + \
    notify("initialized", {}) + \
    notify("textDocument/didOpen", {"textDocument": {"uri": URI, "languageId": "qkn", "version": 1,
                                                     "text": STORY}})
doc = {"textDocument": {"uri": URI}}
whole = {"start": {"line": 0, "character": 0}, "end": {"line": 30, "character": 0}}
sessions = {
    "features": [request(1, "textDocument/definition", at(16, 15)),
                 request(2, "textDocument/references", at(11, 3, context={"includeDeclaration": True})),
                 request(3, "textDocument/hover", at(24, 24)),
                 request(4, "textDocument/completion", at(16, 16)),
                 request(5, "textDocument/rename", at(11, 3, newName="Begin")),
                 request(6, "textDocument/prepareRename", at(11, 3)),
                 request(7, "textDocument/documentSymbol", doc),
                 request(8, "workspace/symbol", {"query": "st"}),
                 request(9, "textDocument/foldingRange", doc),
                 request(10, "textDocument/documentLink", doc),
                 request(11, "textDocument/semanticTokens/full", doc),
                 request(12, "textDocument/semanticTokens/range", dict(doc, range=whole)),
                 request(13, "textDocument/codeAction", dict(doc, range=whole, context={"diagnostics": []}))],
    "edits": [notify("textDocument/didChange", {"textDocument": {"uri": URI, "version": 2}, "contentChanges": [
                  {"range": {"start": {"line": 16, "character": 14}, "end": {"line": 16, "character": 17}},
                   "text": "Next \u2192"}]}),
              request(1, "textDocument/hover", at(16, 15)),
              notify("textDocument/didChange", {"textDocument": {"uri": URI, "version": 3},
                                                "contentChanges": [{"text": "QKN V4,0\n<BODY>\n$$A\n"}]}),
              notify("textDocument/didSave", doc), notify("textDocument/didClose", doc)],
    "lifecycle": [request(1, "shutdown", None), request(2, "textDocument/hover", at(0, 0)),
                  notify("exit", {})],
}
for name, messages in sessions.items():
    (out / f"session-{name}").write_bytes(start + b"".join(messages))
broken = [b"Content-Length: 5\r\n\r\n{\"a\":", b"Content-Length: x\r\n\r\n{}", b"\r\n\r\n{}",
          frame([1, 2]), frame({"jsonrpc": "2.0", "id": {}, "method": "x"}),
          request(1, "textDocument/hover", [at(0, 0)])]
for i, data in enumerate(broken):
    (out / f"broken-{i}").write_bytes(start + data)
