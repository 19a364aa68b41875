#!/usr/bin/env python3
"""The web reader's size and speed goals, measured in headless Chromium:
the file at most 2 MB; the first page of a 10 MB story within 3x the
desktop's --render of it; a choice on a text-heavy page drawn within one
60 Hz frame; a 100 MB story opened without running out of memory; a book
made with --export-web at most 1 MB beside its pictures, and the time a
book of the 10 MB story takes to make and to show its first page.

Usage: web_reader_bench.py READER_HTML QKN_VIEWER STORIES_DIR
(the stories are run_bench.sh's: story-10MB.qkn and story-100MB.qkn)."""
import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service as ChromeService
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

REPEATS = 5


def browser(html):
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium")
    for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--window-size=1000,800"):
        options.add_argument(arg)
    driver = webdriver.Chrome(options=options, service=ChromeService(shutil.which("chromedriver")))
    driver.get(pathlib.Path(html).resolve().as_uri())
    WebDriverWait(driver, 30).until(lambda d: d.find_element(By.TAG_NAME, "body").get_attribute("data-ready"))
    return driver


def opened(driver, story):
    driver.find_element(By.ID, "files").send_keys(str(story.resolve()))
    WebDriverWait(driver, 300).until(
        lambda d: d.find_element(By.ID, "story-name").text == story.name or d.find_element(By.ID, "error").is_displayed())
    return not driver.find_element(By.ID, "error").is_displayed()


def timed(driver, script):
    """Milliseconds the page's own clock gives a synchronous call, median of REPEATS."""
    times = [driver.execute_script(f"const t = performance.now(); {script}; return performance.now() - t;")
             for _ in range(REPEATS)]
    return statistics.median(times)


def desktop_render_ms(viewer, story):
    out = pathlib.Path(tempfile.mkdtemp()) / "page.png"
    times = []
    for _ in range(REPEATS):
        start = time.perf_counter()
        subprocess.run([viewer, "--render", "-o", str(out), str(story)], check=True,
                       env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
        times.append((time.perf_counter() - start) * 1000)
    return statistics.median(times)


def books(viewer, stories):
    examples = pathlib.Path(__file__).resolve().parent.parent / "examples"
    folder = pathlib.Path(tempfile.mkdtemp())
    forest = folder / "forest.html"
    subprocess.run([viewer, "--export-web", "-o", str(forest), str(examples / "forest.qkn")], check=True)
    picture = (examples / "lantern.bmp").stat().st_size
    print(f"forest book: {forest.stat().st_size / 1e6:.2f} MB with a {picture / 1e3:.0f} kB picture "
          f"(goal: at most 1 MB plus its pictures)")
    big = folder / "story-10MB.html"
    start = time.perf_counter()
    subprocess.run([viewer, "--export-web", "-o", str(big), str(stories / "story-10MB.qkn")], check=True)
    made = time.perf_counter() - start
    driver = browser(big)
    try:
        shown = driver.execute_script("return performance.now()")
    finally:
        driver.quit()
    print(f"10 MB story's book: {big.stat().st_size / 1e6:.1f} MB, made in {made:.1f} s, "
          f"first page {shown:.0f} ms after the browser starts loading it")


def main():
    html, viewer, stories = sys.argv[1], sys.argv[2], pathlib.Path(sys.argv[3])
    size = pathlib.Path(html).stat().st_size
    print(f"qkn-reader.html: {size / 1e6:.2f} MB (goal: at most 2 MB)")
    driver = browser(html)
    try:
        big = stories / "story-10MB.qkn"
        if not opened(driver, big):
            sys.exit(f"{big} did not open")
        call = f"Module.ccall('qkn_open', 'number', ['string'], ['/stories/{big.name}'])"
        web = timed(driver, call)
        desktop = desktop_render_ms(viewer, big)
        print(f"10 MB story, open to first page: web {web:.0f} ms, desktop --render {desktop:.0f} ms "
              f"({web / desktop:.1f}x; goal: at most 3x)")
        choose = "Module.ccall('qkn_choose', 'number', ['number'], [0]); Module.ccall('qkn_begin', 'number', [], [])"
        print(f"a choice and Begin on its pages, both drawn: {timed(driver, choose):.1f} ms (goal: one 60 Hz frame each, 16.7 ms)")
        huge = stories / "story-100MB.qkn"
        start = time.perf_counter()
        ok = opened(driver, huge)
        print(f"100 MB story: {'opens' if ok else 'FAILS'} in {time.perf_counter() - start:.1f} s (upload included)")
    finally:
        driver.quit()
    books(viewer, stories)


if __name__ == "__main__":
    main()
