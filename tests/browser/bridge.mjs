// Drives one headless browser for the Python browser tests (browsing.py), through puppeteer-core:
// Chromium over CDP, Firefox over WebDriver BiDi. It reads one command a line as JSON on standard
// input and answers each with one line of JSON on standard output, {"value": ...} or
// {"error": "..."}; it ends with its input.
//
// Usage: node bridge.mjs SETTINGS_JSON
// SETTINGS_JSON: {"clients": the folder of tests/clients/package.json, "browser": "chrome" or
// "firefox", "executable": its path, "profile": a folder of its own, "languages": "es,en" or null,
// "dark": true for a reader who asked for dark pages}

import fs from 'node:fs';
import path from 'node:path';
import readline from 'node:readline';
import {createRequire} from 'node:module';

const settings = JSON.parse(process.argv[2]);
const puppeteer = createRequire(path.join(settings.clients, 'package.json'))('puppeteer-core');

// Chromium takes the reader's languages from its profile's preferences, Firefox from a pref.
function chromiumProfile() {
  if (settings.languages) {
    const preferences = path.join(settings.profile, 'Default', 'Preferences');
    fs.mkdirSync(path.dirname(preferences), {recursive: true});
    fs.writeFileSync(preferences, JSON.stringify({intl: {accept_languages: settings.languages}}));
  }
  const args = ['--disable-gpu', '--disable-dev-shm-usage', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) {
    args.push('--no-sandbox');  // Chromium refuses to start as root with its sandbox
  }
  return {args};
}

function firefoxProfile() {
  // No back-forward cache: Firefox's BiDi reports no navigation for a page restored from it, so
  // puppeteer would wait for the page it left.
  const prefs = {'browser.sessionhistory.max_total_viewers': 0};
  if (settings.dark) {
    prefs['layout.css.prefers-color-scheme.content-override'] = 0;
  }
  if (settings.languages) {
    prefs['intl.accept_languages'] = settings.languages;
  }
  return {extraPrefsFirefox: prefs};
}

async function launch() {
  fs.mkdirSync(settings.profile, {recursive: true});
  return puppeteer.launch({
    browser: settings.browser,
    executablePath: settings.executable,
    userDataDir: settings.profile,
    headless: true,
    ...(settings.browser === 'firefox' ? firefoxProfile() : chromiumProfile()),
  });
}

// A script given as a function body that reads its values from `arguments`, as WebDriver's are;
// a script run with `done` gets a callback as its last argument and answers through it.
function expression(command) {
  const body = '(function () {' + command.body + '\n})';
  const values = JSON.stringify(command.args || []);
  if (command.done) {
    return 'new Promise(done => ' + body + '.apply(null, ' + values + '.concat([done])))';
  }
  return body + '.apply(null, ' + values + ')';
}

// A script run while the page navigates may lose its document (puppeteer says so in these
// words, over CDP and BiDi alike): it runs again in the new one.
const LostDocument = /Execution context was destroyed|Cannot find context with specified id/;

async function evaluate(page, command) {
  for (let attempt = 0;; attempt++) {
    try {
      const value = await page.evaluate(expression(command));
      return value === undefined ? null : value;
    } catch (error) {
      if (attempt >= 50 || !LostDocument.test(String(error))) {
        throw error;
      }
      await new Promise(resolve => setTimeout(resolve, 50));
    }
  }
}

async function element(page, selector) {
  const found = await page.waitForSelector(selector, {timeout: 10000});
  if (!found) {
    throw new Error('no element ' + selector);
  }
  return found;
}

const commands = {
  goto: (page, c) => page.goto(c.url, {waitUntil: 'load'}).then(() => null),
  run: (page, c) => evaluate(page, c),
  url: page => page.url(),
  title: page => page.title(),
  back: page => page.goBack({waitUntil: 'load'}).then(() => null),
  viewport: (page, c) => page.setViewport({width: c.width, height: c.height}),
  type: async (page, c) => {
    if (c.selector) {
      await (await element(page, c.selector)).focus();
    }
    await page.keyboard.type(c.text);
  },
  press: async (page, c) => {
    for (let n = 0; n < (c.times || 1); n++) {
      await page.keyboard.press(c.key);
    }
  },
  click: async (page, c) => (await element(page, c.selector)).click(),
  visible: async (page, c) => (await element(page, c.selector)).isVisible(),
  addInit: async (page, c) => (await page.evaluateOnNewDocument(c.source)).identifier,
  removeInit: (page, c) => page.removeScriptToEvaluateOnNewDocument(c.identifier),
};

function answer(reply) {
  process.stdout.write(JSON.stringify(reply) + '\n');
}

async function main() {
  let browser;
  try {
    browser = await launch();
  } catch (error) {
    answer({error: 'the browser did not start: ' + error.message});
    return;
  }
  try {
    const page = (await browser.pages())[0] || await browser.newPage();
    if (settings.dark && settings.browser !== 'firefox') {
      await page.emulateMediaFeatures([{name: 'prefers-color-scheme', value: 'dark'}]);
    }
    answer({value: await browser.version()});
    for await (const line of readline.createInterface({input: process.stdin})) {
      const command = JSON.parse(line);
      try {
        const value = await commands[command.op](page, command);
        answer({value: value === undefined ? null : value});
      } catch (error) {
        answer({error: command.op + ': ' + error.message});
      }
    }
  } finally {
    await browser.close();
  }
}

await main();
