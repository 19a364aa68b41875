#!/usr/bin/env python3
"""The web reader in headless Chromium, played as a new reader plays it:
the story opened with its picture through the file picker, its first page
and the next one laid out as --render draws them, the page's words as the
document screen readers read, keys and clicks choosing, the error box, and
no request leaving the page.

Usage: reader_test.py READER_HTML QKN_VIEWER EXAMPLES_DIR [SCREENSHOT_DIR]
Exits 77 (skipped) when Chromium, its driver or Selenium is missing, unless
CI=true, where that fails."""
import pathlib
import sys
import tempfile

from webpage import (By, Image, TimeoutException, WebDriverWait, canvas_image, check, compare_page,
                     document_text, finish, no_console_errors, numpy, open_files, page_ready, press,
                     requests_made, skip, start_browser, wait_for_text, walk_every_page, webdriver)

# Words and names that look like markup: they must stay words.
MARKUP_STORY = (
    b"QKN V4,0\r\n<DATA>\r\nAnn & Co\r\n4,0\r\n1\r\n<FONT>\r\n"
    + b"Times New Roman/14//E0E0E0\r\n" * 6
    + b"<TITLE>\r\nMarkup\r\n<BODY>\r\n$$Start\r\n\xa7TITLE <b>Bold</b> title\r\n"
    b"Words <img src=x onerror=\"document.title='run'\"> &amp; <script>document.title='run'</script>\r\n"
    b"\xa7SELECT Go?\r\n\xa7POS <u>On</u> &lt;here&gt; ?= Start #1\r\n\xa7&\r\n"
)


def linked_story(driver, viewer, examples, shots):
    driver.find_element(By.CSS_SELECTOR, "#version option[value='3']").click()
    cellar = examples / "cellar.qkn"
    open_files(driver, cellar, examples / "garden.qkn")
    check(wait_for_text(driver, "A narrow door stands at the bottom of the stairs."), "3.0: the story opens")
    compare_page(driver, viewer, cellar, [], "cellar", shots, 3)
    press(driver, "o")
    check(wait_for_text(driver, "Behind the cellar door a stair climbs"), "3.0: %%OPEN opens the linked story")
    compare_page(driver, viewer, examples / "garden.qkn", [], "garden", shots, 3)
    # Back goes back into the story the page belongs to.
    driver.back()
    check(wait_for_text(driver, "A narrow door stands at the bottom of the stairs."),
          "3.0: Back leaves the linked story for the page before")
    press(driver, "c")
    WebDriverWait(driver, 10).until(
        lambda d: d.find_element(By.ID, "document").get_attribute("aria-label") == "No story open")
    check(document_text(driver) == "", "3.0: %%CLOSE closes the story")
    open_files(driver, cellar)
    check(wait_for_text(driver, "A narrow door stands"), "3.0: the story opens again")
    press(driver, "e")
    check(wait_for_text(driver, "The story has ended."), "3.0: %%END ends reading with a page that says so")
    driver.find_element(By.CSS_SELECTOR, "#version option[value='4']").click()


def markup_stays_text(driver, shots):
    story = shots / "markup.qkn"
    story.write_bytes(MARKUP_STORY)
    open_files(driver, story)
    check(wait_for_text(driver, "<script>document.title='run'</script>"), "words holding markup are shown as words")
    check(driver.find_element(By.ID, "document").get_attribute("aria-label") == "<b>Bold</b> title",
          "a title holding markup names the document as it reads")
    made = driver.execute_script(
        "return document.querySelectorAll('#document *:not(p), #choices *:not(button), #announce *').length")
    check(made == 0 and driver.title != "run", "nothing of a story becomes markup or script")
    buttons = driver.find_elements(By.CSS_SELECTOR, "#choices button")
    check([b.get_attribute("textContent") for b in buttons] == ["<u>On</u> &lt;here&gt;"],
          "a choice holding markup is named by its words")


# A story whose pictures are a PNG, a GIF and a JPEG, beside text.
PICTURE_STORY = (
    b"QKN V4,0\r\n<DATA>\r\nAnn\r\n4,0\r\n1\r\n<FONT>\r\n"
    + b"Times New Roman/14//E0E0E0\r\n" * 6
    + b"<TITLE>\r\nPictures\r\n<BODY>\r\n$$Start\r\nThree pictures:\r\n"
    b"\xa7IMAGE <dots.png> [20/40] $FF00FF\r\n\xa7IMAGE <dots.gif> [140/40] $000000\r\n"
    b"\xa7IMAGE <dots.jpg> [260/40] $000000\r\nThe end of the pictures.\r\n"
)


def pictures_decode(driver, viewer, shots):
    image = Image.new("RGB", (96, 64), (255, 0, 255))
    for i in range(6):
        image.paste((40 * i, 255 - 40 * i, 128), (i * 16, i * 8, i * 16 + 14, i * 8 + 30))
    image.save(shots / "dots.png")
    image.save(shots / "dots.gif")
    image.save(shots / "dots.jpg", quality=95)
    story = shots / "pictures.qkn"
    story.write_bytes(PICTURE_STORY)
    open_files(driver, story, shots / "dots.png", shots / "dots.gif", shots / "dots.jpg")
    check(wait_for_text(driver, "Three pictures:"), "a story with a PNG, a GIF and a JPEG opens")
    check(driver.find_element(By.ID, "error").is_displayed() is False, "its pictures are read")
    compare_page(driver, viewer, story, [], "pictures", shots)


def box_text(driver):
    WebDriverWait(driver, 10).until(lambda d: d.find_element(By.ID, "error").is_displayed())
    text = (driver.find_element(By.ID, "error-caption").text, driver.find_element(By.ID, "error-text").text)
    driver.find_element(By.ID, "error-ok").click()
    return text


def menus(driver, viewer, forest, shots):
    """Goto, File Info, Program Info, zoom, Reading Colours and Resume, on
    the forest story opened at its first page."""
    pages = [o.get_attribute("value") for o in driver.find_elements(By.CSS_SELECTOR, "#pages option")]
    check(pages == ["Start", "Woman", "Path", "Matches", "Clearing", "Home"],
          f"Goto lists the story's pages {pages}")
    driver.find_element(By.CSS_SELECTOR, "#pages option[value='Path']").click()
    check(wait_for_text(driver, "The path winds between the trunks."), "Goto shows the page chosen")
    driver.find_element(By.ID, "file-info").click()
    caption, text = box_text(driver)
    check(caption == "File Info" and text.startswith("Fileinfo: forest.qkn\n\nAuthor: The qkn-viewer developers"),
          f"File Info tells the story's name and author ({text!r})")
    driver.find_element(By.ID, "program-info").click()
    caption, text = box_text(driver)
    check(caption == "Programinformation" and text.startswith("QKN-Viewer V4.0\nby the qkn-viewer developers"),
          "Program Info tells the program's own text")

    label_width = "return document.querySelector('#choices button').offsetWidth"
    before = driver.execute_script(label_width)
    driver.find_element(By.ID, "zoom-in").click()
    after = driver.execute_script(label_width)
    step = driver.find_element(By.ID, "zoom-actual").text
    check(step == "110 %" and abs(after - before * 1.1) <= 1,
          f"zoom in takes the window's next step and shows the page larger ({step}, {before} -> {after})")
    driver.find_element(By.ID, "zoom-actual").click()

    driver.find_element(By.CSS_SELECTOR, "#colours option[value='2']").click()
    corner = canvas_image(driver)[-2, -2]
    check(list(corner) == [255, 255, 255], f"dark text on white turns the page white {list(corner)}")
    driver.find_element(By.CSS_SELECTOR, "#colours option[value='0']").click()

    # Read again later, the story offers to resume where the reader left it.
    driver.refresh()
    page_ready(driver)
    open_files(driver, forest, forest.parent / "lantern.bmp")
    check(wait_for_text(driver, "Dusk falls over the meadow."), "the story opens again on its first page")
    driver.find_element(By.ID, "resume").click()
    check(wait_for_text(driver, "The path winds between the trunks."), "Resume goes where the reader left off")


def crisp_on_hidpi(driver, shots):
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": 1024, "height": 800, "deviceScaleFactor": 2, "mobile": False})
    sizes = "const c = document.getElementById('page'); return [c.width, c.height, c.clientWidth, c.clientHeight]"
    try:
        WebDriverWait(driver, 10).until(lambda d: d.execute_script(sizes)[0] == 2 * d.execute_script(sizes)[2])
    except TimeoutException:
        pass
    size = driver.execute_script(sizes)
    check(size[0] == 2 * size[2] and size[1] == 2 * size[3],
          f"the canvas is drawn at the device pixel ratio ({size[0]}x{size[1]} for {size[2]}x{size[3]})")
    driver.get_screenshot_as_file(str(shots / "hidpi.png"))
    driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
    WebDriverWait(driver, 10).until(lambda d: d.execute_script(sizes)[0] == d.execute_script(sizes)[2])


def main():
    html, viewer, examples = sys.argv[1], sys.argv[2], pathlib.Path(sys.argv[3])
    if not pathlib.Path(html).is_file():
        skip(f"{html} is not built (make web builds it)")
    shots = pathlib.Path(sys.argv[4]) if len(sys.argv) > 4 else pathlib.Path(tempfile.mkdtemp())
    shots.mkdir(parents=True, exist_ok=True)
    driver = start_browser(html)
    try:
        forest = examples / "forest.qkn"
        driver.find_element(By.ID, "files").send_keys(f"{forest.resolve()}\n{(examples / 'lantern.bmp').resolve()}")
        check(wait_for_text(driver, "Dusk falls over the meadow."), "the story opens on its first page")
        text = document_text(driver)
        check(text.startswith("At the Edge of the Forest\nDusk falls over the meadow."),
              "the document reads the page's words line by line")
        check(driver.find_element(By.ID, "document").get_attribute("aria-label") == "At the Edge of the Forest",
              "the document is named by the page's title")
        buttons = driver.find_elements(By.CSS_SELECTOR, "#choices button")
        check([b.get_attribute("textContent") for b in buttons] ==
              ["Follow the light into the forest", "Ask the woman about the lanterns", "Go home and forget it"],
              "each choice is a button named by its words")
        check(buttons and buttons[0].get_attribute("aria-description") == "key F", "a button tells its key")
        compare_page(driver, viewer, forest, [], "start", shots)

        # A released key chooses; the page with the picture.
        driver.find_element(By.ID, "view").click()
        webdriver.ActionChains(driver).key_down("f").key_up("f").perform()
        check(wait_for_text(driver, "The path winds between the trunks."), "a released key chooses")
        check(driver.execute_script("return location.hash") == "#Path", "the address names the page")
        compare_page(driver, viewer, forest, ["F"], "path", shots)

        # Back in the browser goes back a page; a click on a choice chooses.
        driver.back()
        check(wait_for_text(driver, "Dusk falls over the meadow."), "Back shows the page before")
        driver.find_elements(By.CSS_SELECTOR, "#choices button")[1].click()
        check(wait_for_text(driver, "She looks at you for a long while"), "a click on a choice chooses")

        def fresh():
            open_files(driver, forest, examples / "lantern.bmp")
            WebDriverWait(driver, 10).until(lambda d: d.find_element(By.ID, "story-name").text == forest.name)

        walked = walk_every_page(driver, viewer, forest, fresh, shots)
        check(len(walked) >= 5, f"the walk reached every page ({sorted(walked)})")
        pictures_decode(driver, viewer, shots)
        open_files(driver, forest, examples / "lantern.bmp")
        WebDriverWait(driver, 10).until(lambda d: d.find_element(By.ID, "story-name").text == "forest.qkn")
        menus(driver, viewer, forest, shots)
        crisp_on_hidpi(driver, shots)
        linked_story(driver, viewer, examples, shots)
        markup_stays_text(driver, shots)

        # A story that does not load: the window's message in the error box.
        broken = shots / "broken.qkn"
        broken.write_bytes(b"not a story\r\n")
        driver.find_element(By.ID, "files").send_keys(str(broken))
        WebDriverWait(driver, 10).until(lambda d: d.find_element(By.ID, "error").is_displayed())
        dialog = driver.find_element(By.CSS_SELECTOR, "[role=alertdialog]")
        check(driver.find_element(By.ID, "error-caption").text == "QKN-Viewer V4.0", "the error box's caption")
        message = driver.find_element(By.ID, "error-text").text
        print("     message:", message)
        check(bool(message) and dialog.is_displayed(), "the error box shows the message")
        driver.find_element(By.ID, "error-ok").click()

        check(requests_made(driver) == [], "the page makes no request")
        no_console_errors(driver)
    finally:
        driver.quit()
    finish(shots)


if __name__ == "__main__":
    main()
