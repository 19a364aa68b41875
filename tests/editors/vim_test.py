#!/usr/bin/env python3
"""editors/vim in Neovim and in Vim, headless: a Windows-1252 story is read
in its code page (the section sign, an accented letter and a curly
apostrophe arrive as themselves), each kind of line gets its syntax group,
the buffer is written back byte for byte, and a new story is written in
Windows-1252 with CR LF.

Usage: vim_test.py [nvim|vim]...  (default: both)
Exits 77 (skipped) when an editor is missing, unless CI=true, where that fails."""
import json
import os
import subprocess
import sys
import pathlib
import tempfile

from checks import CASES, EDITORS, HERE, STORY, check, finish, position, story_lines, tool

NEW_STORY = ["QKN V4,0", "\xa7TITLE Caf\xe9 \u2019s"]


def byte_position(lines, start, needle):
    """1-based line and byte column, as Vim counts them."""
    number, index = position(lines, start, needle)
    return [number + 1, len(lines[number][:index].encode("utf-8")) + 1]


def command(editor, probe_in, probe_out):
    setup = ["-i", "NONE", "--cmd", f"set runtimepath^={EDITORS / 'vim'}", "-c", "filetype plugin on",
             "-c", "syntax on", "-c", f"let g:qkn_probe_in = '{probe_in}'",
             "-c", f"let g:qkn_probe_out = '{probe_out}'", "-c", f"source {HERE / 'probe.vim'}"]
    if editor == "nvim":
        return [tool("nvim", "neovim"), "--headless", "-u", "NONE"] + setup
    # Vim's own default for a C locale is latin1, which no story can be typed in.
    return [tool("vim", "vim"), "-N", "-u", "NONE", "-es", "--cmd", "set encoding=utf-8"] + setup


def probe(editor, folder):
    lines = story_lines()
    given = {"story": str(folder / "story.qkn"), "copy": str(folder / "copy.qkn"),
             "new": str(folder / "new.qkn"), "new_lines": NEW_STORY,
             "positions": [byte_position(lines, start, needle) for _, start, needle, _, _ in CASES]}
    (folder / "story.qkn").write_bytes(STORY.read_bytes())
    (folder / "in.json").write_text(json.dumps(given), encoding="utf-8")
    env = dict(os.environ, HOME=str(folder), XDG_CONFIG_HOME=str(folder), XDG_DATA_HOME=str(folder),
               XDG_STATE_HOME=str(folder))
    run = subprocess.run(command(editor, folder / "in.json", folder / "out.json"), env=env,
                         stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
    if not (folder / "out.json").exists():
        print(run.stdout.decode(errors="replace"), run.stderr.decode(errors="replace"))
        return None
    return json.loads((folder / "out.json").read_text(encoding="utf-8"))


def test(editor):
    with tempfile.TemporaryDirectory() as name:
        folder = pathlib.Path(name)
        got = probe(editor, folder)
        check(got is not None, f"{editor}: the probe ran")
        if got is None:
            return
        check(got["filetype"] == "qkn", f"{editor}: *.qkn is a story")
        check(got["fileencoding"] == "cp1252" and got["fileformat"] == "dos",
              f"{editor}: read as cp1252 with CR LF, not {got['fileencoding']} {got['fileformat']}")
        check(got["lines"] == story_lines()[:-1], f"{editor}: \u00a7, \u00e9 and \u2019 read as themselves")
        check(got["fileencodings_kept"], f"{editor}: 'fileencodings' is back for other files")
        check(got["commentstring"] == "//%s", f"{editor}: comments are // lines")
        for (what, _, needle, group, _), found in zip(CASES, got["groups"]):
            check(found == group, f"{editor}: {what} ({needle!r}) is {group or 'plain'}, got {found or 'plain'}")
        check((folder / "copy.qkn").read_bytes() == STORY.read_bytes(), f"{editor}: written back byte for byte")
        check((folder / "new.qkn").read_bytes() == "\r\n".join(NEW_STORY + [""]).encode("cp1252"),
              f"{editor}: a new story is written in Windows-1252 with CR LF")


for editor in sys.argv[1:] or ["nvim", "vim"]:
    test(editor)
finish()
