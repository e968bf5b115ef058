#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A real browser on the page of tarvik16-ctl serve: Debian's chromium, headless, driven by
Selenium. Logs in as `bedienen`, clicks a button by its caption from Button.txt with the mouse
and one by keyboard, waits until each has played, logs out; logs in as `zusehen` and finds
every button disabled. Prints "click-to-keyed-ms N" for each click: from the click in the page
to "Sender getastet" shown by the page (the live feed's round trip included).
Usage: browser.py URL PROFILE_DIR CAPTION"""
import sys
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support import expected_conditions as seen
from selenium.webdriver.support.ui import WebDriverWait

url, profile, caption = sys.argv[1:4]
options = webdriver.ChromeOptions()
options.binary_location = '/usr/bin/chromium'
for flag in ('--headless=new', '--no-sandbox', '--disable-gpu', '--disable-background-networking',
             '--disable-component-update', '--disable-sync', '--no-first-run',
             '--disable-default-apps', '--no-default-browser-check', '--window-size=1280,900',
             f'--user-data-dir={profile}'):
    options.add_argument(flag)
browser = webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=options)
wait = WebDriverWait(browser, 30)
failures = 0


def fail(text):
    global failures
    failures += 1
    print(f'FAIL: {text}', file=sys.stderr)


def login(name, password):
    wait.until(seen.visibility_of_element_located((By.ID, 'name')))
    browser.find_element(By.ID, 'name').clear()
    browser.find_element(By.ID, 'name').send_keys(name)
    browser.find_element(By.ID, 'passwort').send_keys(password)
    browser.find_element(By.ID, 'anmelden').click()
    wait.until(seen.visibility_of_element_located((By.ID, 'bedienfeld')))
    if browser.find_element(By.ID, 'anmeldung').is_displayed():
        fail('the login form stays in sight after the login')


# Times "Sender getastet" as the page shows it, against the moment of the click.
WATCH = """
window.keyedAt = null;
const keyed = document.getElementById('getastet');
new MutationObserver(() => {
  if (keyed.textContent === 'Sender getastet' && window.keyedAt === null)
    window.keyedAt = performance.now();
}).observe(keyed, {childList: true, characterData: true, subtree: true});
"""


def played_after(press):
    browser.execute_script(WATCH)
    clicked = press()
    wait.until(lambda b: b.execute_script('return window.keyedAt') is not None)
    keyed = browser.execute_script('return window.keyedAt')
    print(f'click-to-keyed-ms {keyed - clicked:.0f}')
    wait.until(seen.text_to_be_present_in_element((By.ID, 'ergebnis'), 'gespielt'))
    wait.until(seen.text_to_be_present_in_element((By.ID, 'spielt'), 'Es spielt nichts'))


try:
    browser.get(url)
    login('anna', 'geheim-anna')
    button = wait.until(seen.element_to_be_clickable(
        (By.XPATH, f'//section[@class="gruppe"]//button[normalize-space()="{caption}"]')))
    # The mouse.
    played_after(lambda: browser.execute_script(
        'const t = performance.now(); arguments[0].click(); return t;', button))
    # The keyboard: the button takes the focus and Enter presses it.
    second = browser.find_element(By.XPATH, '//button[@data-code="22"]')
    browser.execute_script('arguments[0].focus()', second)
    if browser.switch_to.active_element != second:
        fail('the button does not take the focus')

    def by_keyboard():
        t = browser.execute_script('return performance.now()')
        second.send_keys(Keys.ENTER)
        return t
    played_after(by_keyboard)
    live = browser.find_elements(By.CSS_SELECTOR, '[aria-live]')
    if not live:
        fail('no aria-live region')
    if browser.find_element(By.ID, 'bericht').text.strip():
        fail(f'a report after commands that played: {browser.find_element(By.ID, "bericht").text}')
    browser.find_element(By.ID, 'abmelden').click()
    wait.until(seen.visibility_of_element_located((By.ID, 'anmeldung')))

    login('gast', 'geheim-gast')
    wait.until(lambda b: len(b.find_elements(By.CSS_SELECTOR, '.gruppe button')) == 62)
    enabled = [b.text for b in browser.find_elements(By.CSS_SELECTOR, '.gruppe button, #stopp')
               if b.is_enabled()]
    if enabled:
        fail(f'zusehen may press: {enabled[:5]}')
    if not browser.find_element(By.ID, 'rolle').is_displayed():
        fail('zusehen is not told that it only watches')
    print('ok   [zusehen sees 62 buttons, none enabled]')
finally:
    browser.quit()
sys.exit(1 if failures else 0)
