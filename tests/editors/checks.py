"""What the editor set-up tests share: the story they open, checks that are
counted and reported, and a skip for a missing editor that fails under
CI=true, where every tool the suite needs is installed."""
import pathlib
import shutil
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "support"))
from needs_tool import skip  # noqa: E402  (found through the path above)

HERE = pathlib.Path(__file__).resolve().parent
EDITORS = HERE.parent.parent / "editors"
STORY = HERE / "cellar-door.qkn"
failures = []

# What each kind of text in STORY is coloured as, in Vim and in VS Code alike:
# (what, a text that begins the line, the text in it to look at, the Vim
# syntax group there, the TextMate scope there; empty for plain narration).
CASES = [
    ("a // line", "// The editor", "editor", "qknLineComment", "comment.line.double-slash.qkn"),
    ("a section tag", "<BODY>", "BODY", "qknSection", "entity.name.tag.section.qkn"),
    ("a marker", "$$Hall", "Hall", "qknMarker", "entity.name.function.marker.qkn"),
    ("a title", "\xa7TITLE", "Door", "qknTitle", "markup.heading.title.qkn"),
    ("a title's format word", "\xa7TITLE", "TITLE", "qknFormatWord", "keyword.other.format.qkn"),
    ("a comment", "The door is old", "older", "qknComment", "comment.block.parenthesis.qkn"),
    ("the comment's closing parenthesis", "The door is old", ").", "qknComment",
     "comment.block.parenthesis.qkn"),
    ("narration after a comment", "The door is old", ".", "", ""),
    ("speech", '"Who', "Who", "qknSpeech", "string.quoted.double.speech.qkn"),
    ("narration after speech", '"Who', "asks", "", ""),
    ("a picture's file name", "\xa7IMAGE", "door.bmp", "qknFileName", "string.unquoted.file-name.qkn"),
    ("a picture's position", "\xa7IMAGE", "10/20", "qknPosition", "constant.numeric.position.qkn"),
    ("a user font code", "A sign", "$1", "qknFontCode", "constant.character.escape.font.qkn"),
    ("the prompt's format word", "\xa7SELECT", "SELECT", "qknFormatWord", "keyword.other.format.qkn"),
    ("a choice's format word", "\xa7POS Knock", "POS", "qknFormatWord", "keyword.other.format.qkn"),
    ("a choice's target", "\xa7POS Knock", "Hall", "qknTarget", "variable.other.target.qkn"),
    ("a choice's key", "\xa7POS Knock", "k", "qknKey", "constant.character.key.qkn"),
    ("a key that is no letter", "\xa7POS Run", "!", "qknKey", "constant.character.key.qkn"),
    ("%%OPEN", "\xa7POS Run", "OPEN", "qknDirective", "keyword.control.directive.qkn"),
    ("a linked story's name", "\xa7POS Run", "attic", "qknFileName", "string.unquoted.file-name.qkn"),
    ("%%END", "\xa7POS Leave", "END", "qknDirective", "keyword.control.directive.qkn"),
    ("the target after %%END", "\xa7POS Leave", ". #", "qknTarget", "variable.other.target.qkn"),
    ("the block's end", "\xa7&", "&", "qknFormatWord", "keyword.other.format.qkn"),
]


def tool(name, package):
    path = shutil.which(name)
    if not path:
        skip(f"{name} is missing (Debian's {package}; sh scripts/setup.sh test installs it)")
    return path


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what)
    if not condition:
        failures.append(what)


def story_lines():
    return STORY.read_bytes().decode("cp1252").split("\r\n")


def position(lines, start, needle):
    """0-based line and character index of needle in the line that begins
    with start; the last match for a key or a full stop, which the choice's
    text or the narration may hold too."""
    number = next(i for i, line in enumerate(lines) if line.startswith(start))
    line = lines[number]
    return number, line.rindex(needle) if needle in ("k", ".") else line.index(needle)


def finish():
    print(f"{len(failures)} check(s) failed" if failures else "all checks passed")
    sys.exit(1 if failures else 0)
