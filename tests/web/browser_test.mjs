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

// What the page's probe reports now (see app/web/PageProbe.h): `what` is "button", "object" or "text".
function probe(session, what, arg) {
  return session.page.evaluate(([w, a]) => (Module.probe ? Module.probe[w](a) : null), [what, arg]);
}

// Resolves with the probe's report once `accept` takes it; fails on a console error or after `seconds`.
async function until(session, what, arg, seconds, accept = (r) => r !== null) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const report = await probe(session, what, arg);
    if (accept(report)) return report;
    if (session.errors.length) throw new Error('console error: ' + session.errors[0]);
    if (Date.now() > end) throw new Error(`the probe's ${what} ${arg} stayed ${JSON.stringify(report)} for ${seconds} s`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

// The first of `buttons` that a tap would reach, once one is; null if `instead` comes true first.
async function usableFirst(session, buttons, seconds, instead = async () => false) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    for (const b of buttons) if (await probe(session, 'button', b)) return b;
    if (await instead()) return null;
    if (session.errors.length) throw new Error('console error: ' + session.errors[0]);
    if (Date.now() > end) throw new Error(`none of ${buttons.join(', ')} could be tapped for ${seconds} s`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

// A finger's tap at the middle of the rectangle `r` (CSS pixels), counted in `session.taps`.
async function tap(session, r) {
  session.taps = (session.taps || 0) + 1;
  await session.page.touchscreen.tap(r.x + r.width / 2, r.y + r.height / 2);
}

// A finger put down on the middle of `r` and kept there until lift() (real touch events, as a tap's).
async function press(session, r) {
  const cdp = await session.page.context().newCDPSession(session.page);
  const point = { x: r.x + r.width / 2, y: r.y + r.height / 2 };
  session.taps = (session.taps || 0) + 1;
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
  return {
    async lift() {
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      await cdp.detach();
    },
  };
}

// A tap on the button, once the probe says a tap at its middle would reach it.
async function touch(session, button, seconds) {
  await tap(session, await until(session, 'button', button, seconds));
}

// Resolves on the frame before the one that will draw the object at `path` nearest x = `x` on its way
// across, once that is within `reach`, judged from the last two frames. A tap sent from outside the
// page lands a frame late on a slow page, which is where the sweep moves far in a frame; on a fast
// one a frame is a small step. Watched from inside the page, so the tap follows at once.
function nearestFrame(session, path, x, reach, seconds) {
  return session.page.evaluate(([path, x, reach, seconds]) => new Promise((resolve, reject) => {
    const end = performance.now() + seconds * 1000;
    let frame = -1;
    let before = null;
    const seen = [];
    const look = () => {
      const r = Module.probe.object(path);
      if (r && r.frame !== frame) {
        frame = r.frame;
        const off = r.x - x;
        seen.push(off.toFixed(2));
        if (before !== null) {
          const step = off - before;
          const next = off + step;
          if (Math.abs(next) < reach && Math.abs(next + step) >= Math.abs(next)) return resolve({ ...r, next: x + next });
        }
        before = off;
      }
      if (performance.now() > end)
        return reject(new Error(`${path} came no nearer than ${reach} to x = ${x} in ${seen.length} frames: ${seen.slice(-30).join(' ')}`));
      setTimeout(look, 0);
    };
    look();
  }), [path, x, reach, seconds]);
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
  async 'on a phone, taps answer the consent dialog, reach basketball and score a basket off the meter'() {
    const context = await browser.newContext(phone);
    const s = await open(context, '?store=memory');
    // Every press must come from the touch screen: a mouse event would mean the taps went another way.
    await s.page.evaluate(() => {
      window.pressed = { touch: 0, mouse: 0 };
      Module.canvas.addEventListener('touchstart', () => { window.pressed.touch += 1; });
      Module.canvas.addEventListener('mousedown', () => { window.pressed.mouse += 1; });
    });
    await line(s, /^scene = Main_Menu$/, 30);
    await touch(s, '/Consent/Panel/Dialog/Accept', 10);
    await until(s, 'object', '/Consent/Panel', 5, (r) => r && !r.active);
    await touch(s, '/Canvas/Play', 10);
    await line(s, /^scene = Character_Selection$/, 30);
    await touch(s, '/CanvasSelector/Select', 10);
    await touch(s, '/Level_Selection/Play', 10);
    await line(s, /^scene = Gameplay$/, 30);
    // The cutscene's Skip while it runs (the opening's ad may outlast it), then the shots.
    const cursor = '/Levels/Basketball/Ball_Pointer/Cursor';
    const baskets = '/HUD/Canvas/controls/Basketball/Goals/Value';
    const shoot = '/HUD/Canvas/controls/Basketball/Shoot';
    if ((await usableFirst(s, ['/HUD/Canvas/Skip', shoot], 60)) !== shoot) await touch(s, '/HUD/Canvas/Skip', 1);

    // The marker sweeps across the hoop; a tap freezes it where the last frame drew it, and the ball
    // flies there. A player taps on the frame that shows it over the rim, and so does this: a slow
    // page draws few frames on each sweep, so a sweep with none near enough is let go by. The
    // tutorial's own first tap shoots from wherever the marker stood when the game froze under it.
    const rim = await until(s, 'object', '/Levels/Basketball/Hoop/Rim', 10);
    const shots = [];
    const aims = [];
    // Ten balls: a slow machine may let a few sweeps go by before one frame lands near the rim.
    for (let shot = 0; shot < 8; ++shot) {
      const at = await until(s, 'button', shoot, 30);
      const tutorial = await probe(s, 'object', '/HUD/Canvas/Basketball_Tutorial');
      if (tutorial && tutorial.active) {
        await tap(s, at);
      } else {
        // The finger rests on the button and lifts on the frame: the lift is the tap.
        const finger = await press(s, at);
        const aimed = await nearestFrame(s, cursor, rim.x, 0.07, 40);
        await finger.lift();
        aims.push((aimed.next - rim.x).toFixed(3));
      }
      // The button goes the moment the shot is taken.
      await until(s, 'button', shoot, 10, (r) => r === null);
      const frozen = await probe(s, 'object', cursor);
      shots.push((frozen.x - rim.x).toFixed(3));
      // The shot has played out once the basket counts or the next shot is armed.
      const scored = async () => Number(await probe(s, 'text', baskets)) >= 1;
      if ((await usableFirst(s, [shoot], 30, scored)) !== null) continue;
      await s.page.screenshot({ path: path.join(screens, 'web_basket_phone.png'), scale: 'css' });
      const pressed = await s.page.evaluate(() => window.pressed);
      if (pressed.touch !== s.taps || pressed.mouse !== 0)
        throw new Error(`${s.taps} taps reached the canvas as ${JSON.stringify(pressed)}`);
      if (s.errors.length) throw new Error('console error: ' + s.errors[0]);
      await context.close();
      return;
    }
    throw new Error(`no basket in ${shots.length} shots; the marker froze off the rim by ${shots.join(', ')}, tapped for ${aims.join(', ')}`);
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
