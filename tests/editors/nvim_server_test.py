#!/usr/bin/env python3
"""The language server through a client nobody here wrote: Neovim's own,
headless, with the editors/ set-up. A broken Windows-1252 story gets
--check's diagnostics, gd follows a target, references, pages, hovers,
completion and rename work, mending the target as it is typed clears its
error, and an unknown method is answered with an error.

Usage: nvim_server_test.py QKN_VIEWER. Exits 77 (skipped) when Neovim is
missing, unless CI=true, where that fails."""
import json
import os
import pathlib
import re
import subprocess
import sys
import tempfile

from checks import EDITORS, HERE, check, finish, tool

VIEWER = sys.argv[1]
STORY = HERE / "crossroads.qkn"


def check_lines(story):
    """--check's findings as (line, severity, message)."""
    done = subprocess.run([VIEWER, "--check", str(story)], capture_output=True, text=True)
    found = []
    for line in done.stdout.splitlines():
        m = re.match(r"^.*?:(\d+): (error|warning): (.*)$", line)
        if m:
            found.append((int(m[1]), m[2], m[3]))
    return sorted(found)


def session(folder):
    story = folder / "crossroads.qkn"
    story.write_bytes(STORY.read_bytes())
    expected = check_lines(story)
    out = folder / "out.json"
    env = dict(os.environ, HOME=str(folder), XDG_CONFIG_HOME=str(folder), XDG_DATA_HOME=str(folder),
               XDG_STATE_HOME=str(folder), XDG_CACHE_HOME=str(folder))
    command = [tool("nvim", "neovim"), "--headless", "-u", "NONE", "-i", "NONE",
               "--cmd", f"set runtimepath^={EDITORS / 'vim'},{EDITORS / 'nvim'}",
               "--cmd", f"let g:qkn_server_path = '{VIEWER}'",
               "--cmd", f"let g:qkn_author_story = '{story}'",
               "--cmd", f"let g:qkn_author_out = '{out}'",
               "-c", "filetype plugin on", "-c", "syntax on", "-c", "runtime plugin/qkn-lsp.lua",
               "-c", f"luafile {HERE / 'nvim_author.lua'}", "-c", "qall!"]
    done = subprocess.run(command, env=env, stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
    if not out.exists():
        print(done.stdout.decode(errors="replace"), done.stderr.decode(errors="replace"))
        return None, expected, story
    return json.loads(out.read_text()), expected, story


with tempfile.TemporaryDirectory() as name:
    got, expected, story = session(pathlib.Path(name))
    check(got is not None, "nvim: the session ran to its end")
    if got:
        check(got["attached"], "nvim: the client attached to qkn-viewer --lsp")
        check(got["encoding"] == "cp1252", f"nvim: the story is read as cp1252, got {got['encoding']}")
        first = sorted((d["line"], d["severity"], d["message"]) for d in got["first"])
        check(first == expected, f"nvim: the diagnostics are --check's\n  got {first}\n  check {expected}")
        target = [d for d in got["first"] if "names no marker" in d["message"]]
        check(len(target) == 1 and target[0]["line"] == 17 and target[0]["col"] == 15
              and target[0]["end_col"] == 18,
              f"nvim: the misspelt target is marked on line 17 (bytes 15 to 18, the section sign taking two), got {target}")
        check(got["definition"] == [13, 0], f"nvim: gd on a target goes to its page, got {got['definition']}")
        check(got["references"] == [18, 25], f"nvim: the choices leading to Door, got {got['references']}")
        check([p["name"] for p in got["pages"]] == ["Door", "Hall"] and got["pages"][0]["detail"]
              == "Before the Caf\u00e9" and got["pages"][0]["choices"] == 2,
              f"nvim: the pages with their titles and choices, got {got['pages']}")
        check("The Hall" in got["hover"] and "coffee" in got["hover"] and "Back outside" in got["hover"],
              f"nvim: hovering a page shows its lines and choices, got {got['hover']!r}")
        check("W" in got["key"], f"nvim: hovering a key names it, got {got['key']!r}")
        check("Hall" in got["completion"], f"nvim: a page name is completed, got {got['completion']}")
        renamed = got["renamed"]
        check(renamed["marker"] and renamed["targets"] == 2 and not renamed["left"],
              f"nvim: renaming Door renames its targets, got {renamed}")
        check("?= Hall #g" in got["mended_line"], f"nvim: the target was mended, got {got['mended_line']!r}")
        check(not any("names no marker" in d["message"] for d in got["after"]),
              f"nvim: mending the target clears its error, got {got['after']}")
        check(got["unknown"].get("code") == -32601, f"nvim: an unknown method is an error, got {got['unknown']}")
        written = story.read_bytes()
        check(b"\xa7TITLE Before the Caf\xe9" in written and b"$$Gate" in written and b"\r\n" in written,
              "nvim: the story is written back in Windows-1252 with CR LF")
finish()
