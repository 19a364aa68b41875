#!/usr/bin/env python3
"""editors/vscode: the extension's manifest names its language, grammar,
language configuration and script, which Node parses; and the TextMate
grammar colours the story as the Vim syntax does, run through a small
TextMate tokenizer (the earliest match wins, an end pattern before the
patterns it encloses, scopes from name, contentName and captures).

The grammar keeps to regular expressions that Oniguruma and Python read
alike; each one is compiled here.
Exits 77 (skipped) when Node is missing, unless CI=true, where that fails."""
import json
import re
import subprocess

from checks import CASES, EDITORS, check, finish, position, story_lines, tool

VSCODE = EDITORS / "vscode"


class Grammar:
    def __init__(self, path):
        self.root = json.loads(path.read_text(encoding="utf-8"))
        self.regexes = {}

    def regex(self, text):
        if text not in self.regexes:
            self.regexes[text] = re.compile(text)
        return self.regexes[text]

    def rules(self, rule):
        """The match and begin rules a rule's patterns offer, includes resolved."""
        found = []
        for pattern in rule.get("patterns", []):
            if "include" in pattern:
                name = pattern["include"]
                target = self.root if name == "$self" else self.root["repository"][name.removeprefix("#")]
                found += self.rules(target) if "patterns" in target and "begin" not in target else [target]
            elif "match" in pattern or "begin" in pattern:
                found.append(pattern)
            else:
                found += self.rules(pattern)
        return found


def paint(scopes, match, base, captures):
    for number, capture in captures.items():
        start, end = match.span(int(number))
        for i in range(max(start, 0), end):
            scopes[i] = scopes[i] + capture["name"].split()
    for i in range(match.start(), match.end()):
        scopes[i] = base + scopes[i]


def tokenize(grammar, lines):
    """The scope list of every character of every line."""
    stack = [(grammar.root, None, [grammar.root["scopeName"]], [grammar.root["scopeName"]])]
    result = []
    for line in lines:
        text = line + "\n"
        scopes = [[] for _ in text]
        pos = 0
        while pos < len(text):
            rule, end, base, inner = stack[-1]
            candidates = [(end.search(text, pos), None)] if end else []
            candidates += [(grammar.regex(r.get("match") or r["begin"]).search(text, pos), r)
                           for r in grammar.rules(rule)]
            candidates = [(m, r) for m, r in candidates if m]
            if not candidates:
                break
            match, found = min(candidates, key=lambda c: c[0].start())
            for i in range(pos, match.start()):
                scopes[i] = list(inner)
            if found is None:
                paint(scopes, match, base, rule.get("endCaptures", rule.get("captures", {})))
                stack.pop()
            else:
                outer = inner + found.get("name", "").split()
                captures = found.get("beginCaptures", found.get("captures")) if "begin" in found else None
                paint(scopes, match, outer, captures or found.get("captures", {}))
                if "begin" in found:
                    stack.append((found, grammar.regex(found["end"]), outer,
                                  outer + found.get("contentName", "").split()))
            pos = match.end() if match.end() > match.start() or found is None else pos + 1
        for i in range(pos, len(text)):
            scopes[i] = scopes[i] or list(stack[-1][3])
        result.append(scopes[:-1])
    return result


def manifest():
    package = json.loads((VSCODE / "package.json").read_text(encoding="utf-8"))
    contributes = package["contributes"]
    language = next(entry for entry in contributes["languages"] if entry["id"] == "qkn")
    check(".qkn" in language["extensions"], "VS Code: .qkn files are stories")
    config = json.loads((VSCODE / language["configuration"]).read_text(encoding="utf-8"))
    check(config["comments"]["lineComment"] == "//", "VS Code: comments are // lines")
    check(contributes["configurationDefaults"]["[qkn]"]["files.encoding"] == "windows1252",
          "VS Code: stories are read and written as Windows-1252")
    grammar = next(entry for entry in contributes["grammars"] if entry["language"] == "qkn")
    check(json.loads((VSCODE / grammar["path"]).read_text(encoding="utf-8"))["scopeName"] == grammar["scopeName"],
          "VS Code: the grammar is the one the manifest names")
    check("onLanguage:qkn" in package["activationEvents"], "VS Code: a story starts the extension")
    check("vscode-languageclient" in package["dependencies"], "VS Code: the language client is a dependency")
    node = subprocess.run([tool("node", "nodejs"), "--check", str(VSCODE / package["main"])],
                          capture_output=True, text=True)
    check(node.returncode == 0, f"VS Code: Node parses {package['main']} {node.stderr}")
    return VSCODE / grammar["path"]


grammar = Grammar(manifest())
lines = story_lines()
scopes = tokenize(grammar, lines)
for what, start, needle, _, scope in CASES:
    number, index = position(lines, start, needle)
    found = scopes[number][index]
    expected = scope in found if scope else found == ["text.qkn"]
    check(expected, f"TextMate: {what} ({needle!r}) is {scope or 'plain'}, got {' '.join(found)}")


def regexes(rule):
    """Every regular expression of the grammar, used by the story or not."""
    if isinstance(rule, dict):
        yield from (rule[key] for key in ("match", "begin", "end") if key in rule)
        for value in rule.values():
            yield from regexes(value)
    elif isinstance(rule, list):
        for value in rule:
            yield from regexes(value)


for text in regexes(grammar.root):
    try:
        grammar.regex(text)
    except re.error as error:
        check(False, f"TextMate: {text!r} compiles: {error}")
finish()
