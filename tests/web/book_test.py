#!/usr/bin/env python3
"""Books made with qkn-viewer --export-web, played in headless Chromium as
their readers play them: the book opens on the story's first page with
nothing to open, every page the keys reach is laid out as --render draws it,
a missing picture shows the window's message, a 3.0 book carries its linked
story, the readers of every format version play generated stories as the
desktop does, and no book makes a request.

Usage: book_test.py QKN_VIEWER EXAMPLES_DIR [WORK_DIR]
Exits 77 (skipped) when Chromium, its driver or Selenium is missing, or the
web reader is not built, unless CI=true, where that fails."""
import pathlib
import random
import re
import shutil
import subprocess
import sys
import tempfile

from webpage import (By, WebDriverWait, check, compare_page, document_text, finish, no_console_errors,
                     page_ready, press, requests_made, skip, start_browser, wait_for_text, walk_every_page)

FOREST_FIRST = "Dusk falls over the meadow."


def export(viewer, story, book, version=4):
    command = [viewer, "--export-web", "--format-version", str(version), "-o", str(book), str(story)]
    return subprocess.run(command, capture_output=True, text=True, cwd=story.parent)


def faces_of(book):
    return re.findall(r"/\* qkn-face ([a-z-]+ [a-z]+ [a-z]+) \*/", book.read_text(encoding="utf-8"))


def open_book(driver, book):
    driver.get(book.resolve().as_uri())
    page_ready(driver)


def forest_book(driver, viewer, work, shots):
    forest = work / "forest.qkn"
    book = shots / "forest-book.html"
    made = export(viewer, forest, book)
    check(made.returncode == 0 and made.stderr == "", f"the forest book is made without a word ({made.stderr!r})")
    picture = (work / "lantern.bmp").stat().st_size
    size = book.stat().st_size
    check(size <= 1024 * 1024 + picture * 4 // 3 + 1024,
          f"the book is at most 1 MB beside its picture ({size} bytes, the picture {picture})")
    faces = faces_of(book)
    check(0 < len(faces) < 12 and "qkn-sans bold normal" in faces and "qkn-serif normal italic" in faces,
          f"the book carries the faces the story draws with, and only them ({faces})")

    open_book(driver, book)
    check(wait_for_text(driver, FOREST_FIRST), "the book opens on the story's first page")
    check(driver.title == "QKN-Viewer V4.0 The Lantern Forest", f"the book's caption is the window's ({driver.title})")
    check(not driver.find_element(By.ID, "files").is_displayed() and
          not driver.find_element(By.ID, "version").is_displayed(),
          "a book offers no other story and no other reader")
    compare_page(driver, viewer, forest, [], "book-start", shots)

    def fresh():
        open_book(driver, book)
        wait_for_text(driver, FOREST_FIRST)

    walked = walk_every_page(driver, viewer, forest, fresh, shots, prefix="book")
    check(len(walked) >= 5, f"the walk through the book reached every page ({sorted(walked)})")
    check("Path" in walked and not driver.find_element(By.ID, "error").is_displayed(),
          "the page with the picture draws it from the book")

    fresh()
    driver.find_elements(By.CSS_SELECTOR, "#choices button")[1].click()
    check(wait_for_text(driver, "She looks at you for a long while"), "a click on a choice chooses in the book")
    driver.back()
    check(wait_for_text(driver, FOREST_FIRST), "Back shows the page before in the book")
    check(requests_made(driver) == [], "the book makes no request")


def missing_picture(driver, viewer, work, shots):
    story = work / "missing.qkn"
    story.write_bytes((work / "forest.qkn").read_bytes().replace(b"<lantern.bmp>", b"<lanturn.bmp>"))
    book = shots / "missing-book.html"
    made = export(viewer, story, book)
    checked = subprocess.run([viewer, "--check", str(story)], capture_output=True, text=True, cwd=work)
    said = [line.replace(": error: ", ": warning: ") for line in checked.stdout.splitlines()
            if "Cannot find Image" in line]
    check(made.returncode == 0 and made.stderr.splitlines() == said and said,
          f"the missing picture is warned about as --check reports it ({made.stderr!r}, {said!r})")
    open_book(driver, book)
    wait_for_text(driver, FOREST_FIRST)
    press(driver, "f")
    WebDriverWait(driver, 10).until(lambda d: d.find_element(By.ID, "error").is_displayed())
    caption = driver.find_element(By.ID, "error-caption").text
    message = driver.find_element(By.ID, "error-text").text
    check(caption == "QKN-Viewer V4.0" and message == "QKN-Image Import: Cannot find Image (lanturn.bmp)!",
          f"the book shows the window's message for the missing picture ({caption!r}: {message!r})")
    driver.find_element(By.ID, "error-ok").click()
    named = driver.find_element(By.ID, "document").get_attribute("aria-label")
    check(named == "The Path" and not driver.find_element(By.ID, "error").is_displayed(),
          f"and the page stays on show, as in the window ({named!r})")


def linked_book(driver, viewer, work, shots):
    cellar, garden = work / "cellar.qkn", work / "garden.qkn"
    book = shots / "cellar-book.html"
    made = export(viewer, cellar, book, 3)
    check(made.returncode == 0 and made.stderr == "", f"the 3.0 book is made ({made.stderr!r})")
    open_book(driver, book)
    check(wait_for_text(driver, "A narrow door stands at the bottom of the stairs."), "the 3.0 book opens")
    compare_page(driver, viewer, cellar, [], "book-cellar", shots, 3)
    press(driver, "o")
    check(wait_for_text(driver, "Behind the cellar door a stair climbs"), "%%OPEN opens the story the book carries")
    compare_page(driver, viewer, garden, [], "book-garden", shots, 3)
    driver.back()
    check(wait_for_text(driver, "A narrow door stands at the bottom of the stairs."),
          "Back leaves the linked story in the book")
    press(driver, "e")
    check(wait_for_text(driver, "The story has ended."), "%%END ends the book's reading with a page that says so")

    four = export(viewer, cellar, shots / "cellar-4.html")
    check(four.returncode == 0 and "opened only by the version 3.0 reader" in four.stderr,
          f"a book whose reader never opens linked stories says it carries none ({four.stderr!r})")


# Generated stories, one per format version, read by that version's reader.
WORDS = ("lantern moss river stone window ember quiet hollow "
         "bright cellar garden winter silver old narrow door").split()


def generated_story(version, seed, pages=5):
    rng = random.Random(seed)
    sentence = lambda n: " ".join(rng.choice(WORDS) for _ in range(n)).capitalize()
    lines = [f"QKN V{version},0", "<DATA>", "Generated", f"{version},0", "1", "<FONT>",
             "Times New Roman/14//E0E0E0", "Arial/18/B/00FFFF", "Times New Roman/14/I/FFE0A0",
             "Arial/13/B/00FF00", "Courier New/14/BU/0080FF", "Times New Roman/12/I/A0A0A0",
             "<TITLE>", f"Generated {version}"]
    if version >= 2:
        lines += ["<CONTROLS>", "useformatspeech=1", "useformatcomment=1", "<UFONT>",
                  "Courier New/14/B/40C0FF", "Arial/16/BI/FF80FF"]
    lines.append("<BODY>")
    for page in range(pages):
        lines += [f"$$P{page}", f"\xa7TITLE {sentence(3)}"]
        for _ in range(rng.randint(2, 5)):
            line = sentence(rng.randint(3, 8))
            if rng.random() < 0.5:
                line += f' "{sentence(3)}," she says'
            if rng.random() < 0.5:
                line += f" ({sentence(2)})"
            if version >= 2 and rng.random() < 0.4:
                line += f" \xa7${rng.randint(1, 2)}{sentence(2)}\xa7%"
            lines.append(line + ".")
        lines += ["", f"\xa7SELECT {sentence(2)}?"]
        for key, target in zip("abc", rng.sample(range(pages), 3)):
            lines.append(f"\xa7POS {sentence(4)} ?= P{target} #{key}")
        lines.append("\xa7&")
    return ("\r\n".join(lines) + "\r\n").encode("cp1252")


def every_version(driver, viewer, work, shots):
    for version in (1, 2, 3, 4):
        story = work / f"generated-{version}.qkn"
        story.write_bytes(generated_story(version, 7 + version))
        book = shots / f"generated-{version}.html"
        made = export(viewer, story, book, version)
        check(made.returncode == 0, f"{version}.0: the generated book is made ({made.stderr!r})")

        def fresh():
            open_book(driver, book)
            WebDriverWait(driver, 10).until(lambda d: document_text(d) != "")

        walked = walk_every_page(driver, viewer, story, fresh, shots, version, prefix=f"v{version}")
        check(len(walked) >= 3, f"{version}.0: the walk reached the pages keys lead to ({sorted(walked)})")


def main():
    viewer, examples = str(pathlib.Path(sys.argv[1]).resolve()), pathlib.Path(sys.argv[2])
    shots = (pathlib.Path(sys.argv[3]) if len(sys.argv) > 3 else pathlib.Path(tempfile.mkdtemp())).resolve()
    shutil.rmtree(shots, ignore_errors=True)
    work = shots / "stories"
    work.mkdir(parents=True)
    for name in ("forest.qkn", "lantern.bmp", "cellar.qkn", "garden.qkn"):
        shutil.copy(examples / name, work / name)
    probe = export(viewer, work / "forest.qkn", shots / "probe.html")
    if "no web reader" in probe.stderr:
        skip(f"the web reader is not built (make web builds it): {probe.stderr.strip()}")
    driver = start_browser(shots / "probe.html")
    try:
        forest_book(driver, viewer, work, shots)
        missing_picture(driver, viewer, work, shots)
        linked_book(driver, viewer, work, shots)
        every_version(driver, viewer, work, shots)
        no_console_errors(driver)
    finally:
        driver.quit()
    finish(shots)


if __name__ == "__main__":
    main()
