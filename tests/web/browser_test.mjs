// Plays the browser build in Debian's headless Chromium (WebGL 2 through SwiftShader), the page
// served from 127.0.0.1 by a server this script starts and stops. Usage:
//   node browser_test.mjs BUILD_DIR SCREENS_DIR
// Prints "N passed, N failed" and exits non-zero on any failure.
import { chromium } from 'playwright-core';
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';

const root = path.resolve(process.argv[2] || 'build/web');
const screens = path.resolve(process.argv[3] || path.join(root, 'screens'));
fs.mkdirSync(screens, { recursive: true });

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
const server = http.createServer((req, res) => {
  const url = new URL(req.url, 'http://127.0.0.1');
  const name = url.pathname === '/' ? 'index.html' : decodeURIComponent(url.pathname).replace(/^\/+/, '');
  const file = path.resolve(root, name);
  // Only the build's own files, never a path that climbs out of it.
  if (path.dirname(file) !== root || !fs.existsSync(file)) { res.writeHead(404); res.end(); return; }
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
  fs.createReadStream(file).pipe(res);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const base = `http://127.0.0.1:${server.address().port}/`;

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--no-sandbox'],
});

// A page whose console lines are kept; any error the page logs fails the test that opened it.
async function open(context, query) {
  const page = await context.newPage();
  const lines = [];
  const errors = [];
  page.on('console', (m) => {
    lines.push(m.text());
    if (m.type() === 'error') errors.push(m.text());
  });
  page.on('pageerror', (e) => errors.push('page error: ' + e.message));
  await page.goto(base + query);
  return { page, lines, errors };
}

// Resolves once a console line matching `pattern` has been printed, counting from line `from`.
async function line(session, pattern, seconds, from = 0) {
  const until = Date.now() + seconds * 1000;
  for (;;) {
    const found = session.lines.slice(from).find((l) => pattern.test(l));
    if (found) return found;
    if (session.errors.length) throw new Error('console error: ' + session.errors[0]);
    if (Date.now() > until) throw new Error(`no line like ${pattern} after ${seconds} s; last: ${session.lines.slice(-3).join(' | ')}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

const desktop = { viewport: { width: 1280, height: 720 } };
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

const tests = {
  async 'the bot plays the whole game from boot to its last word'() {
    const context = await browser.newContext(desktop);
    const s = await open(context, '?autoplay&store=memory');
    await line(s, /^level 0 basketball: passed, stars 3, coins 500$/, 60);
    await line(s, /^final: coins 2500, Unlocked_level 4, Stars 3$/, 120);
    await context.close();
  },
  async 'played to fail, the bot fails the first level, restarts it and plays on'() {
    const context = await browser.newContext(desktop);
    const s = await open(context, '?autoplay=fail&store=memory');
    await line(s, /^level 0 basketball: failed, stars 0, coins 0$/, 60);
    await line(s, /^final: coins 2500, Unlocked_level 4, Stars 3$/, 120);
    await context.close();
  },
  async 'a reload keeps the progress in the browser'() {
    const context = await browser.newContext(desktop);
    const s = await open(context, '?autoplay&level=0');
    await line(s, /^level 0 basketball: passed, stars 3, coins 500$/, 60);
    // The copy to the browser's storage runs after the commit; wait for it to settle.
    await s.page.waitForFunction(() => !Module.webSaving, null, { timeout: 10000 });
    const again = s.lines.length;
    await s.page.reload();
    await line(s, /^level 0 basketball: passed, stars 3, coins 1000$/, 60, again);
    await context.close();
  },
  async 'the menu and a level at 1280 x 720 and on a phone'() {
    for (const [name, options] of [['1280x720', desktop], ['phone', phone]]) {
      const context = await browser.newContext(options);
      const menu = await open(context, '?store=memory');
      await line(menu, /^scene = Main_Menu$/, 30);
      await menu.page.waitForTimeout(1500);
      await menu.page.screenshot({ path: path.join(screens, `web_menu_${name}.png`), scale: 'css' });
      const level = await open(context, '?store=memory&level=0');
      await line(level, /^scene = Gameplay$/, 30);
      // Past the opening's interstitial stand-in (half a second in, five seconds long).
      await level.page.waitForTimeout(9000);
      await level.page.screenshot({ path: path.join(screens, `web_level_${name}.png`), scale: 'css' });
      if (menu.errors.length || level.errors.length) throw new Error('console error: ' + [...menu.errors, ...level.errors][0]);
      await context.close();
    }
  },
};

let passed = 0;
let failed = 0;
const only = process.env.WEB_TEST_FILTER;
for (const [name, run] of Object.entries(tests)) {
  if (only && !name.includes(only)) continue;
  const started = Date.now();
  try {
    await run();
    passed += 1;
    console.log(`ok   ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  } catch (e) {
    failed += 1;
    console.log(`FAIL ${name}: ${e.message}`);
  }
}
await browser.close();
server.close();
console.log(`web: ${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
