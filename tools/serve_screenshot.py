#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The handbook's picture of the page of tarvik16-ctl serve: logs in as anna in headless
chromium (phone-sized and desktop-sized) and saves the page.
Usage: serve_screenshot.py URL PROFILE_DIR PICTURE"""
import sys

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support import expected_conditions as seen
from selenium.webdriver.support.ui import WebDriverWait

url, profile, picture = sys.argv[1:4]
options = webdriver.ChromeOptions()
options.binary_location = '/usr/bin/chromium'
for flag in ('--headless=new', '--no-sandbox', '--disable-gpu', '--disable-background-networking',
             '--disable-component-update', '--disable-sync', '--no-first-run',
             '--hide-scrollbars', '--window-size=1280,1000', f'--user-data-dir={profile}'):
    options.add_argument(flag)
browser = webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=options)
try:
    browser.get(url)
    wait = WebDriverWait(browser, 30)
    wait.until(seen.visibility_of_element_located((By.ID, 'name'))).send_keys('anna')
    browser.find_element(By.ID, 'passwort').send_keys('geheim-anna')
    browser.find_element(By.ID, 'anmelden').click()
    wait.until(lambda b: len(b.find_elements(By.CSS_SELECTOR, '.gruppe button')) == 62)
    browser.save_screenshot(picture)
finally:
    browser.quit()
