"""What the browser tests of the web reader and of exported books share:
headless Chromium started on a page, the page's document text, its canvas
beside what --render draws, keys, and the requests the page made.

Exits 77 (skipped) when Chromium, its driver or Selenium is missing, unless
CI=true, where that fails."""
import base64
import io
import json
import os
import pathlib
import shutil
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "support"))
from needs_tool import skip  # noqa: E402  (found through the path above)


try:
    import numpy
    from PIL import Image
    from selenium import webdriver
    from selenium.common.exceptions import TimeoutException
    from selenium.webdriver.chrome.service import Service as ChromeService
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError as e:
    skip(f"{e.name} is missing (sh scripts/setup.sh web installs it)")

VIEW_WIDTH, VIEW_HEIGHT = 684, 422
failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what)
    if not condition:
        failures.append(what)


def start_browser(html):
    for tool in ("chromium", "chromedriver"):
        if not shutil.which(tool):
            skip(f"{tool} is missing (sh scripts/setup.sh web installs it)")
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium")
    for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--force-device-scale-factor=1",
                "--window-size=1000,800", "--hide-scrollbars", "--font-render-hinting=none"):
        options.add_argument(arg)
    options.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
    service = ChromeService(executable_path=shutil.which("chromedriver"))
    driver = webdriver.Chrome(options=options, service=service)
    driver.get(pathlib.Path(html).resolve().as_uri())
    page_ready(driver)
    return driver


def page_ready(driver):
    WebDriverWait(driver, 30).until(lambda d: d.find_element(By.TAG_NAME, "body").get_attribute("data-ready"))
    # The view as large as the window's default page view, so that --render
    # draws the same page.
    driver.execute_script(
        f"const v = document.getElementById('view'); v.style.flex = 'none';"
        f"v.style.width = '{VIEW_WIDTH}px'; v.style.height = '{VIEW_HEIGHT}px';")
    # The view's new size reaches the reader before the next frame.
    driver.execute_async_script("const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(done));")


def document_text(driver):
    return driver.execute_script(
        "return Array.from(document.getElementById('document').children, p => p.textContent).join('\\n');")


def wait_for_text(driver, words):
    try:
        WebDriverWait(driver, 10).until(lambda d: words in document_text(d))
        return True
    except TimeoutException:
        return False


def canvas_image(driver):
    """The page's pixels as the reader drew them, the parts outside the view
    included (a screenshot holds only what is scrolled into view)."""
    data = driver.execute_script("return document.getElementById('page').toDataURL('image/png')")
    png = base64.b64decode(data.split(",", 1)[1])
    return numpy.asarray(Image.open(io.BytesIO(png)).convert("RGB"), dtype=numpy.int16)


def render(viewer, story, keys, out, version=4):
    command = [viewer, "--render", "--format-version", str(version), "--size", f"{VIEW_WIDTH}x{VIEW_HEIGHT}",
               "-o", str(out), str(story)]
    if keys:
        command[2:2] = ["--keys", ",".join(keys)]
    subprocess.run(command, check=True, env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    return numpy.asarray(Image.open(out).convert("RGB"), dtype=numpy.int16)


def near_match(a, b, reach=3, tolerance=60):
    """The share of a's lit pixels with a pixel of about their colour in b
    within `reach` pixels: the browser's rasteriser differs slightly."""
    h, w = min(a.shape[0], b.shape[0]), min(a.shape[1], b.shape[1])
    a, b = a[:h, :w], b[:h, :w]
    lit = a.max(axis=2) > 96
    found = numpy.zeros_like(lit)
    padded = numpy.pad(b, ((reach, reach), (reach, reach), (0, 0)))
    for dy in range(-reach, reach + 1):
        for dx in range(-reach, reach + 1):
            shifted = padded[reach + dy:reach + dy + h, reach + dx:reach + dx + w]
            found |= numpy.abs(shifted - a).max(axis=2) < tolerance
    return float((found & lit).sum()) / max(1, int(lit.sum()))


def compare_page(driver, viewer, story, keys, name, shots, version=4):
    web = canvas_image(driver)
    desktop = render(viewer, story, keys, shots / f"{name}-desktop.png", version)
    Image.fromarray(web.astype(numpy.uint8)).save(shots / f"{name}-web.png")
    both = min(near_match(web, desktop), near_match(desktop, web))
    check(both > 0.97, f"{name}: the page is drawn as --render draws it ({both:.3f} of the lit pixels match)")


def requests_made(driver):
    urls = []
    for entry in driver.get_log("performance"):
        message = json.loads(entry["message"])["message"]
        if message["method"] == "Network.requestWillBeSent":
            urls.append(message["params"]["request"]["url"])
    return [u for u in urls if not u.startswith("data:") and not u.startswith("file:")]


def press(driver, key):
    driver.find_element(By.ID, "view").click()
    webdriver.ActionChains(driver).key_down(key).key_up(key).perform()


def open_files(driver, *paths):
    driver.find_element(By.ID, "files").send_keys("\n".join(str(pathlib.Path(p).resolve()) for p in paths))


def walk_every_page(driver, viewer, story, fresh, shots, version=4, prefix="walk"):
    """Every page the keys reach from the first, each reached as a new
    reader reaches it (the story opened afresh by `fresh`, then the keys
    released), is drawn as --render draws it after the same keys. Returns
    the keys that reached each page, by its address."""
    seen, queue = {}, [[]]
    while queue and len(seen) < 12:
        keys = queue.pop(0)
        fresh()
        for key in keys:
            press(driver, key.lower())
        address = driver.execute_script("return decodeURIComponent(location.hash.slice(1))")
        if address in seen:
            continue
        seen[address] = keys
        compare_page(driver, viewer, story, keys, f"{prefix}-{address}", shots, version)
        for button in driver.find_elements(By.CSS_SELECTOR, "#choices button:not([disabled])"):
            key = button.get_attribute("aria-description").removeprefix("key ")
            if len(key) == 1:
                queue.append(keys + [key])
    return seen


def no_console_errors(driver):
    severe = [e for e in driver.get_log("browser") if e["level"] == "SEVERE"]
    check(severe == [], f"no errors in the console {severe}")


def finish(shots):
    """Exits with the outcome of every check."""
    print(f"screenshots in {shots}")
    sys.exit(1 if failures else 0)
