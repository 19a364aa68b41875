#!/usr/bin/env python3
"""editors/nvim in Neovim, headless, with a stand-in server that records how
it was started: a story starts `SERVER --lsp` and is attached to it, a second
story of the same folder shares that server, a story of another folder gets
its own, each rooted in its story's folder.

Exits 77 (skipped) when Neovim is missing, unless CI=true, where that fails."""
import json
import os
import pathlib
import subprocess
import sys
import tempfile

from checks import EDITORS, HERE, STORY, check, finish, tool


def run(folder):
    server = folder / "server"
    server.write_text(f"#!/bin/sh\nexec {sys.executable} {HERE / 'stand_in_server.py'} \"$@\"\n")
    server.chmod(0o755)
    stories = [folder / "a" / "one.qkn", folder / "a" / "two.qkn", folder / "b" / "three.qkn"]
    for story in stories:
        story.parent.mkdir(exist_ok=True)
        story.write_bytes(STORY.read_bytes())
    (folder / "in.json").write_text(json.dumps({"stories": [str(s) for s in stories],
                                                "args": str(folder / "args")}))
    env = dict(os.environ, HOME=str(folder), XDG_CONFIG_HOME=str(folder), XDG_DATA_HOME=str(folder),
               XDG_STATE_HOME=str(folder), XDG_CACHE_HOME=str(folder), QKN_ARGS_FILE=str(folder / "args"))
    command = [tool("nvim", "neovim"), "--headless", "-u", "NONE", "-i", "NONE",
               "--cmd", f"set runtimepath^={EDITORS / 'vim'},{EDITORS / 'nvim'}",
               "--cmd", f"let g:qkn_server_path = '{server}'",
               "--cmd", f"let g:qkn_probe_in = '{folder / 'in.json'}'",
               "--cmd", f"let g:qkn_probe_out = '{folder / 'out.json'}'",
               # -u NONE loads no plugins: the one under test is loaded as Neovim would.
               "-c", "filetype plugin on", "-c", "runtime plugin/qkn-lsp.lua", "-c", f"luafile {HERE / 'nvim_probe.lua'}", "-c", "qall!"]
    done = subprocess.run(command, env=env, stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
    if not (folder / "out.json").exists():
        print(done.stdout.decode(errors="replace"), done.stderr.decode(errors="replace"))
        return None, stories
    return json.loads((folder / "out.json").read_text()), stories


with tempfile.TemporaryDirectory() as name:
    got, stories = run(pathlib.Path(name))
    check(got is not None, "nvim: the probe ran")
    if got:
        check(got["args"] == ["--lsp"], f"nvim: the server is started with --lsp, got {got['args']}")
        ids = [[client["id"] for client in clients] for clients in got["clients"]]
        check(all(len(clients) == 1 for clients in ids), f"nvim: each story has one server, got {ids}")
        check(ids[0] == ids[1] and ids[0] != ids[2], f"nvim: one server per story folder, got {ids}")
        roots = [clients[0]["root"] if clients else None for clients in got["clients"]]
        check(roots == [str(story.parent) for story in stories], f"nvim: rooted in the story's folder, got {roots}")
finish()
