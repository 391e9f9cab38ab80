// The browser journey: the site served from 127.0.0.1 by a plain static server, Debian's
// chromium headless as a phone with touch, driven over the DevTools protocol. The game reaches
// its start screen, a real touch starts a game, the whole game is played by touch at the moments
// the page's console reads, a reload keeps the saves, and with the server stopped and the network
// off the visited page still plays. Any uncaught page error fails it.
//
//   node tools/web/journey.mjs SITE_DIR [--port N] [--shots DIR] [--phone WxH@DPR] [--measure]
//
// Prints one line per step and, with --measure, the page's figures as "measure NAME VALUE".
import { createServer } from 'node:http';
import { mkdirSync, readFileSync, readdirSync, statSync, mkdtempSync, rmSync } from 'node:fs';
import { extname, join, normalize } from 'node:path';
import { tmpdir } from 'node:os';
import { inflateSync } from 'node:zlib';
import puppeteer from 'puppeteer-core';

const args = process.argv.slice(2);
const site = args[0];
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : fallback;
};
const port = Number(option('--port', '8090'));
const shots = option('--shots', '');
const [phoneSize, phoneDpr] = option('--phone', '390x844@3').split('@');
const [phoneW, phoneH] = phoneSize.split('x').map(Number);
const measure = args.includes('--measure');
if (!site || !statSync(site).isDirectory()) {
  console.error('usage: journey.mjs SITE_DIR [--port N] [--shots DIR] [--phone WxH@DPR] [--measure]');
  process.exit(2);
}

// ---- a plain static server ----
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.webmanifest': 'application/manifest+json' };
function serve() {
  const server = createServer((req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
    let file = join(site, path);
    try {
      if (statSync(file).isDirectory()) file = join(file, 'index.html');
      const body = readFileSync(file);
      res.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream' });
      res.end(body);
    } catch {
      res.writeHead(404);
      res.end();
    }
  });
  return new Promise((resolve) => server.listen(port, '127.0.0.1', () => resolve(server)));
}

// The pixels of a PNG as the browser's screenshot writes it (8-bit RGB or RGBA, not interlaced).
function decodePng(png) {
  let at = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at);
    const type = png.toString('ascii', at + 4, at + 8);
    const data = png.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      channels = { 2: 3, 6: 4 }[data[9]];
      if (data[8] !== 8 || !channels || data[12] !== 0) throw new Error('a PNG of a kind not read here');
    } else if (type === 'IDAT') {
      idat.push(data);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? pixels[y * stride + x - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      const p = a + b - c;
      const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const paeth = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      const predicted = [0, a, b, (a + b) >> 1, paeth][filter];
      pixels[y * stride + x] = (line[x] + predicted) & 255;
    }
  }
  return { width, height, channels, pixels };
}

// The share of pixels in the middle half of the picture that are not black.
function litShare(png) {
  const { width, height, channels, pixels } = decodePng(png);
  let lit = 0, all = 0;
  for (let y = Math.floor(height / 4); y < Math.floor(height * 3 / 4); y += 4) {
    for (let x = Math.floor(width / 4); x < Math.floor(width * 3 / 4); x += 4) {
      const i = (y * width + x) * channels;
      if (pixels[i] + pixels[i + 1] + pixels[i + 2] > 24) lit++;
      all++;
    }
  }
  return lit / all;
}

let failures = 0;
function step(ok, what, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
  if (!ok) failures++;
  return ok;
}

const profile = mkdtempSync(join(tmpdir(), 'brakkon-journey-'));
// A phone's browser plays no sound before a gesture: the same policy here, so the journey sees it.
const launchArgs = ['--autoplay-policy=document-user-activation-required', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic'];
if (process.getuid && process.getuid() === 0) launchArgs.push('--no-sandbox');
let server = await serve();
const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, pipe: true,
  userDataDir: profile, args: launchArgs, protocolTimeout: 600000 });
const pageErrors = [];
try {
  const page = await browser.newPage();
  page.on('pageerror', (e) => pageErrors.push(e.message));
  page.on('error', (e) => pageErrors.push('crash: ' + e.message));
  await page.emulate({ viewport: { width: phoneW, height: phoneH, deviceScaleFactor: Number(phoneDpr), isMobile: true,
    hasTouch: true }, userAgent: 'Mozilla/5.0 (Linux; Android 14; Phone) AppleWebKit/537.36 Mobile Safari/537.36' });
  // The page is read and driven without a user gesture: puppeteer's own evaluate counts as one,
  // which would let sound start before any touch. Only the real touches below are gestures.
  const session = await page.createCDPSession();
  const evaluate = async (fn, ...values) => {
    const r = await session.send('Runtime.evaluate', { expression: `(${fn})(...${JSON.stringify(values)})`,
      awaitPromise: true, returnByValue: true, userGesture: false });
    if (r.exceptionDetails) throw new Error(r.exceptionDetails.exception?.description || r.exceptionDetails.text);
    return r.result.value;
  };
  const command = (line) => evaluate((l) => window.brakkon.command(l), line);
  // A save reaches the browser's storage a little after the game makes it: a reload waits for it,
  // as a player's would be asked to.
  const reload = async () => {
    const kept = await evaluate(() => window.brakkon.kept());
    if (!kept) step(false, 'the saved progress is kept before the reload');
    await page.reload();
    await evaluate(() => window.brakkon.ready);
  };
  const expectOk = async (line) => {
    const answer = await command(line);
    if (!answer.startsWith('ok')) step(false, line, answer);
    return answer;
  };
  const shot = async (name) => {
    if (!shots) return;
    mkdirSync(shots, { recursive: true });
    await page.screenshot({ path: join(shots, name + '.png') });
  };
  // Where an object is on the page, in CSS pixels: the console answers its screen point (origin
  // at the bottom left of the game's 9:16 view, in device pixels) without pressing anything.
  const where = async (name) => {
    const answer = await expectOk(`move ${name} #900`);
    const [x, y] = answer.match(/at=([-\d.e]+),([-\d.e]+)/).slice(1).map(Number);
    return evaluate((sx, sy) => {
      const c = document.getElementById('canvas');
      const W = c.width, H = c.height;
      let w, h;
      if (W * 16 > H * 9) { h = H; w = Math.round(H * 9 / 16); } else { w = W; h = Math.round(W * 16 / 9); }
      const vx = Math.floor((W - w) / 2), vy = Math.floor((H - h) / 2);
      const r = c.getBoundingClientRect();
      return { x: r.left + (vx + sx) * r.width / W, y: r.top + (H - (vy + sy)) * r.height / H };
    }, x, y);
  };
  const touch = async (name) => {
    const p = await where(name);
    await page.touchscreen.tap(p.x, p.y);
  };
  // What the page's sound does over a short while: the audio context's state, how far its clock
  // ran, and the loudest sample the game's sound node gave (taken after it, so only what it
  // really played counts).
  // A change of state is told when the browser has made it: it is waited for (up to 3 s) before
  // the measure, which then tells whether it came.
  const listen = (expected) => evaluate(async (wanted) => {
    const sdl = Module.SDL2;
    const ctx = sdl && sdl.audioContext;
    if (!ctx) return { state: 'none', ran: 0, peak: 0 };
    for (let i = 0; i < 30 && ctx.state !== wanted; i++) await new Promise((r) => setTimeout(r, 100));
    const node = sdl.audio && sdl.audio.scriptProcessorNode;
    const tap = ctx.createAnalyser();
    tap.fftSize = 2048;
    if (node) node.connect(tap);
    const data = new Float32Array(tap.fftSize);
    const began = ctx.currentTime;
    let peak = 0;
    for (let i = 0; i < 8; i++) {
      await new Promise((r) => setTimeout(r, 60));
      if (ctx.state !== 'running') continue;
      tap.getFloatTimeDomainData(data);
      for (const v of data) peak = Math.max(peak, Math.abs(v));
    }
    if (node) node.disconnect(tap);
    return { state: ctx.state, ran: ctx.currentTime - began, peak };
  }, expected);
  const heard = (a) => `${a.state}, clock ran ${a.ran.toFixed(2)} s, peak ${a.peak.toFixed(3)}`;
  const gm = 'GameManeger.GameScript.';
  const toStartScreen = `until ${gm}finalStageNum == 300 max 1200`;

  // ---- first visit ----
  await page.goto(`http://127.0.0.1:${port}/`);
  const readyAt = await evaluate(() => window.brakkon.ready.then(() => performance.now()));
  step(true, 'first frame', `${readyAt.toFixed(0)} ms after navigation`);
  step((await command(toStartScreen)).startsWith('ok'), 'the start screen');
  const startAt = await evaluate(() => performance.now());
  if (measure) console.log(`measure web_first_frame_ms ${readyAt.toFixed(0)}`);
  if (measure) console.log(`measure web_start_screen_ms ${startAt.toFixed(0)}`);
  const canvasSize = await evaluate(() => [canvas.width, canvas.height, devicePixelRatio]);
  step(canvasSize[0] === Math.round(phoneW * phoneDpr) && canvasSize[1] === Math.round(phoneH * phoneDpr),
    'the canvas fills the screen at the device pixel ratio', canvasSize.join('x'));
  await shot('start');
  // A screen the game's picture fills exactly, with no bars to clear: a frame at rest is a copy
  // of the kept picture into the canvas, which must show, not be wiped by the canvas's own clear.
  {
    const phone = { isMobile: true, hasTouch: true, deviceScaleFactor: 3 };
    await page.setViewport({ ...phone, width: 360, height: 640 });
    await command('frames 30');
    // What each frame writes first into the canvas (the default framebuffer), counted by kind.
    await evaluate(() => {
      const gl = Module.ctx;
      const first = (window.brakkonFirstWrites = {});
      let drawTarget = null, written = true;
      const frame = () => { written = false; requestAnimationFrame(frame); };
      requestAnimationFrame(frame);
      const note = (kind) => {
        if (written || drawTarget !== null) return;
        written = true;
        first[kind] = (first[kind] || 0) + 1;
      };
      const bind = gl.bindFramebuffer.bind(gl);
      gl.bindFramebuffer = (target, fb) => {
        if (target === gl.FRAMEBUFFER || target === gl.DRAW_FRAMEBUFFER) drawTarget = fb;
        bind(target, fb);
      };
      for (const [name, kind] of [['clear', 'clear'], ['blitFramebuffer', 'copy'], ['drawArrays', 'draw'],
        ['drawElements', 'draw'], ['drawElementsInstanced', 'draw'], ['drawArraysInstanced', 'draw']]) {
        const call = gl[name].bind(gl);
        gl[name] = (...a) => { note(kind); return call(...a); };
      }
    });
    await command('frames 60');
    const firstWrites = await evaluate(() => window.brakkonFirstWrites);
    const size = await evaluate(() => [canvas.width, canvas.height]);
    const share = litShare(await page.screenshot({ type: 'png' }));
    const kinds = Object.keys(firstWrites);
    step(size[0] === 1080 && size[1] === 1920 && share > 0.5 && kinds.length === 1 && kinds[0] === 'clear',
      'a 9:16 screen shows the start screen, every frame cleared before anything is copied into it',
      `${size.join('x')}, ${(share * 100).toFixed(0)}% of its middle lit, first writes ${JSON.stringify(firstWrites)}`);
    await shot('start-9x16');
    await page.setViewport({ ...phone, width: phoneW, height: phoneH, deviceScaleFactor: Number(phoneDpr) });
    await command('frames 10');
  }

  // Browsers hold sound until a gesture: the start screen's music is due, but nothing plays yet.
  const before = await listen('suspended');
  step(before.state === 'suspended' && before.ran === 0, 'no sound before the first touch', heard(before));

  // ---- a real touch starts a game ----
  await touch('gameStartHanteiPanelsyokai');
  step((await command(`until ${gm}gameStartFlag == true max 120`)).startsWith('ok'), 'a touch starts the game');
  // The first touch lets it play, and the music that was due is heard.
  const after = await listen('running');
  step(after.state === 'running' && after.ran > 0.2 && after.peak > 0.01, 'sound plays after the first touch',
    heard(after));
  step((await command(`until ${gm}gameReadyFlag == true max 600`)).startsWith('ok'), 'the countdown runs');
  const now = async () => [Number((await command('get frame')).slice(3)), await evaluate(() => performance.now())];
  await shot('countdown');
  const countdownBegan = await now();

  // ---- the whole game by touch, each punch as the count reaches zero ----
  const target = await where('targetObject');
  for (let attempt = 1; attempt <= 5; attempt++) {
    const reached = await command(`until ${gm}totalTime <= 0.25 max 1200`);
    if (attempt === 1) {
      // The page's frame rate while the first countdown runs.
      const [f1, t1] = await now();
      const [f0, t0] = countdownBegan;
      if (measure) console.log(`measure web_countdown_fps ${((f1 - f0) * 1000 / (t1 - t0)).toFixed(1)}`);
    }
    await page.touchscreen.tap(target.x, target.y);
    const after = attempt < 5 ? `until ${gm}rendaBoushi == 1 max 120` : `until ${gm}gameClearFlag == true max 1800`;
    const judged = await command(after);
    step(reached.startsWith('ok') && judged.startsWith('ok'), `punch ${attempt}`,
      (await command(`get scoreTextObject.text`)).slice(3));
    if (attempt < 5) await command(`until ${gm}rendaBoushi == 0 max 1800`);
  }
  await command('frames 90');
  await shot('result');

  // ---- share by touch: the share sheet where the browser has one, else a downloaded picture ----
  const downloads = mkdtempSync(join(tmpdir(), 'brakkon-downloads-'));
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  const sheet = await evaluate(() => !!(navigator.share && navigator.canShare));
  await touch('shareButtonObject');
  await command('frames 30');
  let shared = [];
  for (let i = 0; i < 50 && !sheet && shared.length === 0; i++) {
    await new Promise((r) => setTimeout(r, 100));
    shared = readdirSync(downloads).filter((f) => f.endsWith('.png'));
  }
  step(sheet || shared.length === 1, 'a touch on share downloads the picture', sheet ? 'share sheet' : shared.join(' '));
  await shot('shared');
  rmSync(downloads, { recursive: true, force: true });
  const best = await command('get store.float.BestHighScore1');
  step(best !== 'ok ?' && best.startsWith('ok'), 'the game stored its records', best);

  // ---- a reload keeps the saves ----
  await reload();
  step((await command('get store.float.BestHighScore1')) === best, 'a reload keeps the saved records');

  // ---- a second tab is a second copy: it shows the records but never writes them ----
  {
    const second = await browser.newPage();
    second.on('pageerror', (e) => pageErrors.push('second tab: ' + e.message));
    await second.goto(`http://127.0.0.1:${port}/`);
    await second.evaluate(() => window.brakkon.ready);
    const inSecond = (line) => second.evaluate((l) => window.brakkon.command(l), line);
    await inSecond('frames 5');
    const seen = await inSecond('get store.float.BestHighScore1');
    await inSecond('store int JourneySecondTab 1');
    const refused = await inSecond('store save');
    const stillSaves = await command('store save');
    step(seen === best && refused.startsWith('error') && stillSaves.startsWith('ok'),
      'a second tab shows the records and saves nothing; the first still saves', `${seen}; ${refused}`);
    await second.close();
  }

  // ---- the review request: RATE opens the page where the game is published, in a new tab ----
  {
    // Progress that earns the request: stars enough, the tip seen, a stage average that beats
    // the three-star threshold, the request never made.
    const earned = ['store int FastTutorialFlag 1', 'store int FastReviewFlag 0', 'store float BestAverageScore1 0.3'];
    for (let stage = 2; stage <= 8; stage++) earned.push(`store int StageBestStar${stage} 3`);
    for (const line of earned) await expectOk(line);
    // While a save is on its way to storage, leaving the page asks first; once it is kept, not.
    const guard = await evaluate(async () => {
      const leave = () => {
        const e = new Event('beforeunload', { cancelable: true });
        window.dispatchEvent(e);
        return e.defaultPrevented;
      };
      const saved = await window.brakkon.command('store save');
      const during = leave();
      const kept = await window.brakkon.kept();
      return { saved, during, kept, after: leave() };
    });
    step(guard.saved.startsWith('ok') && guard.during && guard.kept && !guard.after,
      'leaving asks first while a save is on its way to storage, and not once it is kept', JSON.stringify(guard));
    await reload();
    const shown = await command('until reviewWindowObject.activeInHierarchy == true max 1200');
    const line = await command('get AndroidTextObject.text');
    step(shown.startsWith('ok') && line.includes('brakkon.example'), 'the review request names the game\'s page', line);
    await shot('review');
    const tabs = [];
    const seen = (t) => tabs.push(t.url());
    browser.on('targetcreated', seen);
    browser.on('targetchanged', seen);
    await command('frames 30');
    await touch('reviewYesButton');
    // The new tab is in front now and the game's tab hidden: its frames wait until it shows.
    let tab;
    for (let i = 0; i < 50 && !tab; i++) {
      tab = browser.targets().find((t) => t.type() === 'page' && t.url().startsWith('https://brakkon.example/play/'));
      if (!tab) await new Promise((r) => setTimeout(r, 100));
    }
    browser.off('targetcreated', seen);
    browser.off('targetchanged', seen);
    const hidden = await evaluate(() => document.visibilityState);
    // A hidden tab is silent: its sound stops and comes back when the tab shows again.
    const away = await listen('suspended');
    step(hidden === 'hidden' && away.state === 'suspended' && away.ran === 0, 'sound stops while the tab is hidden',
      heard(away));
    if (tab) {
      const opened = await tab.page();
      if (opened) await opened.close();
    }
    await page.bringToFront();
    await command('frames 10');
    const back = await listen('running');
    step(back.state === 'running' && back.ran > 0.2 && back.peak > 0.01, 'sound comes back when the tab shows',
      heard(back));
    const closed = await command('get reviewWindowObject.activeInHierarchy');
    step(!!tab && tabs.length > 0 && hidden === 'hidden' && closed === 'ok false',
      'RATE opens the page in a new tab in front and closes the window', `${tabs.join(' ')}; the game's tab ${hidden}`);
    step((await command('get store.int.FastReviewFlag')) === 'ok 1', 'the review request is made once');
  }

  // ---- offline: the server stopped and the network off, the visited page still plays ----
  await new Promise((r) => server.close(r));
  server = null;
  await page.setOfflineMode(true);
  await reload();
  step((await command(toStartScreen)).startsWith('ok'), 'offline, the page reaches its start screen');
  await touch('gameStartHanteiPanelsyokai');
  step((await command(`until ${gm}gameStartFlag == true max 120`)).startsWith('ok'), 'offline, a touch starts a game');
  step((await command('get store.float.BestHighScore1')) === best, 'offline, the saved records are there');
  await shot('offline');
} catch (e) {
  step(false, 'the journey', e.message);
} finally {
  await browser.close();
  if (server) server.close();
  rmSync(profile, { recursive: true, force: true });
}
step(pageErrors.length === 0, 'no uncaught page error', pageErrors.join(' | '));
process.exit(failures ? 1 : 0);
