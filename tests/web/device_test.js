// The page on phones, tablets and desktops: headless Chromium emulates each device (its
// viewport, device pixel ratio and touch) over the DevTools protocol, and the page is checked
// as a user of that device meets it: it fits the viewport without scrolling, every pixel of
// kolra is an exact square of device pixels of the size the page chose for the device (the
// screenshot against the canvas's own picture), taps on the menu buttons' touch targets (at
// least 44 CSS pixels) and on the tool strip, the full-screen build's taps, swipes and long
// press, and pinches and double taps drive the program as its keys would. Links start on their
// view or are refused with one sentence; the service worker serves the page with the server
// stopped and a new build replaces its cache; inside another page's frame kolra takes no keys
// until it has the focus; a page that cannot load says what failed; the manifest is one a
// browser can install from.
//   node device_test.js DIST_DIR
// Exits 77 (skipped) when there is no Chromium or no built page.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const {serve} = require('../../web/serve.js');
const {builtPageAndBrowser, startBrowser, attachToPage, decodePng} = require('./chromium.js');

const {dist, chromium} = builtPageAndBrowser(process.argv[2]);

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const failures = [];
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
  return ok;
}

// The devices: a phone upright and sideways, a small phone, a tablet, desktops.
const phone = {
  name: 'phone 390x844 ratio 3',
  width: 390,
  height: 844,
  ratio: 3,
  touch: true
};
const devices = [
  phone,
  {name: 'phone sideways 844x390 ratio 3', width: 844, height: 390, ratio: 3, touch: true},
  {name: 'small phone 320x480 ratio 2', width: 320, height: 480, ratio: 2, touch: true},
  {name: 'phone 412x915 ratio 2.625', width: 412, height: 915, ratio: 2.625, touch: true},
  {name: 'tablet 820x1180 ratio 2', width: 820, height: 1180, ratio: 2, touch: true},
  {name: 'desktop 1280x800 ratio 1', width: 1280, height: 800, ratio: 1, touch: false},
  {name: 'desktop 640x480 ratio 1', width: 640, height: 480, ratio: 1, touch: false},
];
const desktop = devices.find((device) => !device.touch);

// A folder served as the page, which the tests may change: a copy of the built page.
function copyOfDist() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'kolra-dist-'));
  for (const name of fs.readdirSync(dist))
    fs.copyFileSync(path.join(dist, name), path.join(folder, name));
  return folder;
}
// A server that can be stopped, connections and all, and started again on its port.
async function startServer(root, port = 0) {
  const sockets = new Set();
  const server = await new Promise((resolve) => serve(root, port, resolve));
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
  });
  return {
    port: server.address().port,
    stop: () => new Promise((resolve) => {
      for (const socket of sockets)
        socket.destroy();
      server.close(resolve);
    }),
  };
}

async function main() {
  const folder = copyOfDist();
  let server = await startServer(folder);
  const base = `http://127.0.0.1:${server.port}/`;
  const browser = startBrowser(chromium);
  try {
    const {page} = await attachToPage(browser);
    const evaluate = async (expression) => {
      const reply =
          await page('Runtime.evaluate', {expression, returnByValue: true, awaitPromise: true});
      if (reply.exceptionDetails) throw new Error(`${expression}: ${reply.exceptionDetails.text}`);
      return reply.result.value;
    };
    const waitFor = async (expression, what, seconds = 20) => {
      const until = Date.now() + seconds * 1000;
      while (Date.now() < until) {
        if (await evaluate(expression).catch(() => false)) return check(true, what);
        await sleep(50);
      }
      return check(false, `in time: ${what}`);
    };
    const responses = [];
    browser.listeners.push((message) => {
      if (message.method === 'Network.responseReceived') {
        responses.push({url: message.params.response.url, status: message.params.response.status});
      }
    });
    await page('Network.enable');
    const emulate = async (device) => {
      await page('Emulation.setDeviceMetricsOverride', {
        width: device.width,
        height: device.height,
        deviceScaleFactor: device.ratio,
        mobile: device.touch
      });
      await page('Emulation.setTouchEmulationEnabled', {enabled: device.touch, maxTouchPoints: 5});
    };
    const open = async (query) => {
      await page('Page.navigate', {url: base + query});
      await waitFor(
          'window.kolra && kolra.calls > 8 * 2000 && kolra.view() !== ""',
          `${query || 'the page'} runs`);
    };
    const rect = (selector) => evaluate(`(() => {
        const r = document.querySelector('${selector}').getBoundingClientRect();
        return {x: r.left, y: r.top, width: r.width, height: r.height}; })()`);
    const centre = (box) => ({x: box.x + box.width / 2, y: box.y + box.height / 2});
    // A finger: a tap, a swipe of (dx, dy) CSS pixels, a press held `ms` milliseconds.
    const touch = async (point, ms = 50, dx = 0, dy = 0) => {
      await page('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [point]});
      const steps = dx || dy ? 5 : 0;
      for (let i = 1; i <= steps; ++i) {
        await page('Input.dispatchTouchEvent', {
          type: 'touchMove',
          touchPoints: [{x: point.x + dx * i / steps, y: point.y + dy * i / steps}]
        });
      }
      await sleep(ms);
      await page('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
    };
    const tap = async (selector) => touch(centre(await rect(selector)));
    const press = async (key, code, keyCode, modifiers = 0) => {
      const event = {key, code, windowsVirtualKeyCode: keyCode, modifiers};
      await page('Input.dispatchKeyEvent', {type: 'rawKeyDown', ...event});
      await page('Input.dispatchKeyEvent', {type: 'keyUp', ...event});
    };
    const title = () => evaluate('document.title');
    const pauseByTool = async (device) => {
      await tap('[data-tool="pause"]');
      await waitFor(
          'document.getElementById("label").textContent === "PAUSE"',
          `${device}: the strip's pause pauses`);
      await sleep(300);
    };

    // Every pixel of the canvas is a square of `scale` device pixels on the screen, whatever
    // lies over it (the label, the tools, the grip) left aside.
    const sharp = async (what, scale) => {
      const box = await rect('#canvas');
      const picture =
          decodePng(Buffer.from((await evaluate('kolra.pictureUrl()')).split(',')[1], 'base64'));
      // The whole screen, cut at the canvas's first device pixel: a clip would be rounded.
      const screen = decodePng(
          Buffer.from((await page('Page.captureScreenshot', {format: 'png'})).data, 'base64'));
      const ratio = await evaluate('devicePixelRatio');
      const left = Math.round(box.x * ratio), top = Math.round(box.y * ratio);
      const shot = {
        width: Math.min(Math.round(box.width * ratio), screen.width - left),
        height: Math.min(Math.round(box.height * ratio), screen.height - top),
        at: (x, y) => screen.at(left + x, top + y),
      };
      const covers = await evaluate(`[...document.querySelectorAll(
          '#label, #grip, #tools, #tools-show, #note')].filter((e) => e.offsetParent !== null
          || getComputedStyle(e).position === 'fixed').map((e) => e.getBoundingClientRect())
          .filter((r) => r.width > 0).map((r) => [r.left, r.top, r.right, r.bottom])`);
      const covered = (x, y) => covers.some(([left, top, right, bottom]) => {
        const cx = box.x + x / ratio, cy = box.y + y / ratio;
        return cx >= left - 1 && cx < right + 1 && cy >= top - 1 && cy < bottom + 1;
      });
      let differing = 0, compared = 0, first = null, last = null;
      if (shot.width === picture.width * scale && shot.height === picture.height * scale) {
        for (let y = 0; y < shot.height; ++y) {
          for (let x = 0; x < shot.width; ++x) {
            if (covered(x, y)) continue;
            ++compared;
            if (shot.at(x, y) !== picture.at(Math.floor(x / scale), Math.floor(y / scale))) {
              if (!differing++) first = [x, y];
              last = [x, y];
            }
          }
        }
      }
      check(
          differing === 0 && compared > shot.width * shot.height / 2,
          `${what}: every pixel of the ${picture.width}x${picture.height} picture is a ` +
              `${scale}x${scale} square of device pixels (screen ${shot.width}x${shot.height}, ` +
              `${compared} compared, ${differing} differ` +
              (differing ? `, from ${first} to ${last}` : '') + ')');
    };

    // --- Each device, both builds: fit, pixel size, sharpness. ---
    for (const device of devices) {
      await emulate(device);
      for (const build of ['windowed', 'fullscreen']) {
        const what = `${device.name}, ${build}`;
        await open(build === 'fullscreen' ? '?build=fullscreen' : '');
        const facts = await evaluate(`({
            scrolls: document.scrollingElement.scrollHeight > innerHeight ||
                     document.scrollingElement.scrollWidth > innerWidth,
            size: kolra.pixelSize(), across: kolra.pictureSize().width, down: kolra.pictureSize().height,
            frame: (() => { const r = document.getElementById('frame').getBoundingClientRect();
                            return [r.left, r.top, r.right, r.bottom]; })(),
            close: (() => { const r = document.getElementById('close').getBoundingClientRect();
                            return [r.left, r.top, r.right, r.bottom]; })(),
            help: document.getElementById('keys').textContent })`);
        check(!facts.scrolls, `${what}: nothing scrolls`);
        const expected = device.touch ?
            Math.max(
                Math.ceil(device.width * device.ratio / 640), Math.ceil(44 * device.ratio / 52)) :
            device.ratio;
        check(
            facts.size === expected,
            `${what}: a pixel is ${facts.size} device pixels (expected ${expected})`);
        const [left, top, right, bottom] = facts.frame;
        check(
            left >= 0 && top >= 0 && right <= device.width + 0.5 && bottom <= device.height + 0.5,
            `${what}: the frame fits the viewport (${facts.frame.map(Math.round)})`);
        if (build === 'windowed') {
          check(
              facts.close[2] <= device.width && facts.close[1] >= 0,
              `${what}: the frame's × is on screen`);
        } else {
          // Whole steps of CSS pixels that are whole device pixels: up to 8 CSS pixels short.
          const fits = (pixels, css) => pixels <= Math.floor(css * device.ratio / facts.size) &&
              pixels > (css - 8) * device.ratio / facts.size;
          check(
              fits(facts.across, device.width) && fits(facts.down, device.height),
              `${what}: the display is the viewport (${facts.across}x${facts.down})`);
        }
        if (device.touch) {
          check(
              facts.across >= 300 && facts.across <= 640 || device.width > device.height,
              `${what}: about 320 to 640 pixels across (${facts.across})`);
          if (build === 'windowed') {
            check(
                right - left >= device.width - 16 - 2,
                `${what}: the frame fills the width (${Math.round(right - left)} CSS pixels)`);
          }
          check(
              /Tap/.test(facts.help) && !/F1/.test(facts.help),
              `${what}: the help line speaks of taps ("${facts.help.slice(0, 40)}…")`);
        } else {
          check(/F1/.test(facts.help), `${what}: the help line speaks of keys`);
        }
        if (device.touch) {
          await pauseByTool(what);
        } else {
          await press('Pause', 'Pause', 19, 1);
          await waitFor(
              'document.getElementById("label").textContent === "PAUSE"',
              `${what}: Alt+Pause pauses`);
          await sleep(300);
        }
        await sharp(what, await evaluate('kolra.shownScale()'));
        if (build === 'windowed') {
          check(
              await evaluate('kolra.shownScale()') === facts.size,
              `${what}: the window shows its pixels at the page's pixel size`);
        }
      }
    }

    // --- The phone: fingers on the windowed build. ---
    await emulate(phone);
    await open('');
    const targets = await evaluate(`[...document.querySelectorAll('.touch-target')].map((e) => {
        const r = e.getBoundingClientRect(); return [r.width, r.height]; })`);
    check(
        targets.length === 9 && targets.every(([w, h]) => w >= 44 && h >= 44),
        `phone: nine touch targets over the menu buttons, each at least 44x44 CSS pixels ` +
            `(${targets.map(([w, h]) => `${Math.round(w)}x${Math.round(h)}`).join(' ')})`);
    await tap('.touch-target:nth-child(5)');
    await waitFor(
        'document.title === "Dolmen"', 'phone: a tap on the fifth button (F5) shows "Dolmen"');
    await tap('.touch-target:nth-child(2)');
    await waitFor(
        'document.title === "Dueling"', 'phone: a tap on the second button (F2) shows "Dueling"');
    // The resize grip dragged by a finger: the program gets a smaller surface.
    const before = await evaluate('[kolra.pictureSize().width, kolra.pictureSize().height]');
    await touch(centre(await rect('#grip')), 50, -120, -200);
    await waitFor(
        `kolra.pictureSize().width < ${before[0] - 100} && kolra.pictureSize().height < ${
            before[1] - 150}`,
        'phone: dragging the grip with a finger makes the window smaller');
    // Double taps and a pinch on the picture leave the page at its scale.
    const picturePoint = centre(await rect('#canvas'));
    picturePoint.y += 60;
    await touch(picturePoint, 30);
    await touch(picturePoint, 30);
    await page(
        'Input.synthesizePinchGesture',
        {x: picturePoint.x, y: picturePoint.y, scaleFactor: 2, gestureSourceType: 'touch'});
    await sleep(300);
    check(
        await evaluate('visualViewport.scale') === 1 && await title() === 'Dueling',
        'phone: double taps and a pinch on the picture do not zoom the page');
    // The tool strip: faster, 2x pixels, and a link to what is on screen.
    await tap('[data-tool="faster"]');
    await waitFor(
        'document.getElementById("label").textContent === "x1.5"',
        'phone: the strip\'s + makes it faster and says so');
    await tap('[data-size="2"]');
    await waitFor(
        'kolra.pixelSize() === 2 && Math.abs(kolra.pictureSize().width - ' +
            'document.getElementById("surface").clientWidth * 3 / 2) < 1',
        'phone: the strip\'s 2× gives pixels of two device pixels');
    // Narrower buttons than a finger: a tap on the bar opens it scaled.
    await tap('.touch-target.whole');
    await waitFor(
        '!document.getElementById("menu-pad").hidden',
        'phone: at 2× a tap on the bar opens it larger');
    const pad = await evaluate(`[...document.querySelectorAll('.pad-button')].map((e) => {
        const r = e.getBoundingClientRect(); return Math.min(r.width, r.height); })`);
    check(
        pad.length === 9 && pad.every((side) => side >= 44),
        `phone: the larger bar's nine buttons are at least 44 CSS pixels (${pad.map(Math.round)})`);
    await tap('.pad-button:nth-child(6)');
    // F6 keeps the pattern's number: the second of the Oval family.
    await waitFor('document.title === "Enlace"', 'phone: its sixth button (F6) shows "Enlace"');
    await pauseByTool('phone at 2x');
    await sharp('phone, windowed at 2×', 2);
    await tap('[data-tool="link"]');
    await waitFor('kolra.lastLink !== null', 'phone: "Copy link" makes a link');
    const link = await evaluate('kolra.lastLink');
    check(
        /family=oval&pattern=enlace&speed=1\.5&zoom=2$/.test(link),
        `phone: the link says what is on screen (${link})`);
    await page('Page.navigate', {url: link});
    await waitFor(
        'window.kolra && document.title === "Enlace" && kolra.pixelSize() === 2 && ' +
            '/speed=1\\.5/.test(kolra.view())',
        'phone: the link starts on that view, at that speed and pixel size');
    // Hidden, the strip leaves more room for the frame.
    const frameHeight = (await rect('#frame')).height;
    await tap('[data-tool="hide"]');
    await waitFor(
        `document.getElementById('frame').getBoundingClientRect().height > ${frameHeight + 40}`,
        'phone: hiding the tools gives the frame their room');
    await tap('#tools-show');

    // --- The phone: fingers on the full-screen build. ---
    await open('?build=fullscreen');
    const gestures = [
      ['a tap', 0, 0, 'Space', 'family=pixel&pattern=crystals'],
      ['a swipe right', 150, 0, 'ArrowRight', 'family=rect&pattern=dueling'],
      ['a swipe left', -150, 0, 'ArrowLeft', 'family=pixel&pattern=crystals'],
      ['a swipe up', 0, -200, 'F1', null],
      ['a swipe down', 0, 200, 'F9', null],
    ];
    await evaluate(`(() => { window.sentKeys = []; const next = kolra.nextEvent;
        kolra.nextEvent = () => { const e = next(); if (e && e.type === 1) sentKeys.push(e.name);
                                  return e; }; })()`);
    for (const [gesture, dx, dy, key, view] of gestures) {
      await evaluate('sentKeys.length = 0');
      await touch({x: 195, y: 500}, 50, dx, dy);
      const wanted = view ? `kolra.view() === "${view}"` : 'true';
      await waitFor(
          `sentKeys.join() === "${key}" && ${wanted}`,
          `phone, full-screen: ${gesture} is ${key}` + (view ? ` (${view})` : ''));
    }
    await touch({x: 195, y: 500}, 900);
    await waitFor(
        'document.getElementById("message").textContent.startsWith("kolra has ended")' +
            ' && document.title === "kolra has ended"',
        'phone, full-screen: a long press is Esc and ends it');
    await open('?build=fullscreen');
    await tap('#tool-end');
    await waitFor(
        'document.getElementById("message").textContent.startsWith("kolra has ended")',
        'phone, full-screen: the strip\'s ✕ is Esc and ends it');

    // --- Closed means gone: after ×, nothing of the frame on screen. ---
    await emulate(desktop);
    await open('');
    await evaluate('document.getElementById("close").click()');
    await waitFor(
        'document.title === "kolra has ended"', 'desktop: after × the title says kolra has ended');
    const after = decodePng(
        Buffer.from((await page('Page.captureScreenshot', {format: 'png'})).data, 'base64'));
    let frameLeft = 0;
    for (let y = 0; y < after.height; ++y) {
      for (let x = 0; x < after.width; ++x) {
        const colour = after.at(x, y);
        frameLeft += colour === 0x1a5fb4 || colour === 0xc0c0c0 || colour === 0x000000;
      }
    }
    check(
        frameLeft === 0,
        `desktop: after × nothing of the frame is visible (${frameLeft} pixels of it)`);

    // --- Links: each form starts on its view; a bad value is refused in one sentence. ---
    const links = [
      [
        '?build=fullscreen&family=rect&pattern=3',
        'kolra.build() === "fullscreen" && kolra.view() === "family=rect&pattern=edge"'
      ],
      ['#family=oval&pattern=star-burst', 'document.title === "Star Burst"'],
      ['?pattern=Kilter', 'document.title === "Kilter"'],
      ['?family=oval', 'document.title === "Orbits"'],
      ['?speed=2&pattern=5', 'document.title === "Symmetric" && kolra.view().endsWith("speed=2")'],
      ['?zoom=2', 'kolra.pixelSize() === 2'],
      [
        '?build=fullscreen#build=windowed&pattern=7',
        'kolra.build() === "windowed" && document.title === "Mantra"'
      ],
    ];
    for (const [query, wanted] of links) {
      await page('Page.navigate', {url: base + query});
      await waitFor(
          `window.kolra && kolra.calls > 0 && ${wanted}`, `the link ${query} starts on its view`);
    }
    const refused = [
      ['?speed=abc', 'speed="abc"'],
      ['?build=tv', 'build="tv"'],
      ['?family=square', 'family="square"'],
      ['?pattern=8', 'pattern="8"'],
      ['?family=pixel&pattern=dolmen', 'pattern="dolmen"'],
      ['?zoom=0', 'zoom="0"'],
      ['#pattern=%1B%5B2J', 'pattern="\\x1b[2J"'],
    ];
    for (const [query, named] of refused) {
      await page('Page.navigate', {url: base + query});
      await waitFor(
          `(() => { const m = document.getElementById('message');
          return !m.hidden && m.textContent.startsWith('kolra cannot start on this link: ') &&
                 m.textContent.includes(${JSON.stringify(named)}) &&
                 m.textContent.endsWith('.') && m.textContent.split('. ').length === 1 &&
                 document.getElementById('frame').hidden; })()`,
          `the link ${query} is refused in one sentence naming ${named}`);
    }
    check(
        !(await evaluate('document.getElementById("message").textContent')).includes('\x1b'),
        'a refused link shows no control character');

    // --- The manifest is one to install from, its icon scalable. ---
    await page('Page.navigate', {url: base});
    await waitFor('window.kolra && kolra.calls > 0', 'the page runs for the manifest');
    const manifest = await page('Page.getAppManifest');
    check(
        manifest.errors.length === 0 && /"display": "fullscreen"/.test(manifest.data) &&
            /icon\.svg/.test(manifest.data),
        `the manifest parses, full screen, with the scalable icon (${
            JSON.stringify(manifest.errors)})`);
    const installable = await page('Page.getInstallabilityErrors');
    check(
        installable.installabilityErrors.length === 0,
        `the page can be installed (${JSON.stringify(installable.installabilityErrors)})`);

    // --- Offline: the service worker keeps the page; a new build replaces its cache. ---
    await waitFor(
        'navigator.serviceWorker.controller !== null', 'a service worker controls the page');
    const version =
        /kolra-([0-9a-f]+)/.exec(fs.readFileSync(path.join(folder, 'sw.js'), 'utf8'))[1];
    await waitFor(
        `caches.keys().then((names) => names.join() === 'kolra-${version}')`,
        `the page's files are kept in one cache named for the build (kolra-${version})`);
    await server.stop();
    await page('Page.navigate', {url: base + '?build=fullscreen&family=oval'});
    await waitFor(
        'window.kolra && kolra.view() === "family=oval&pattern=orbits" && kolra.calls > 1000',
        'with the server stopped, the page starts and runs from the service worker');
    const swFile = path.join(folder, 'sw.js');
    fs.writeFileSync(swFile, fs.readFileSync(swFile, 'utf8').replace(version, 'a-new-build'));
    fs.rmSync(swFile + '.gz');
    server = await startServer(folder, server.port);
    await page('Page.navigate', {url: base});
    await waitFor(
        `caches.keys().then((names) => names.join() === 'kolra-a-new-build')`,
        'a new build replaces the cache of the old one');
    await page('Page.navigate', {url: 'about:blank'});

    // --- Inside another page: no keys and no focus until the user gives it. ---
    fs.writeFileSync(
        path.join(folder, 'embed.html'),
        '<!doctype html><title>host</title><link rel="icon" href="icon.svg">' +
            '<input id="field" autofocus>' +
            '<iframe src="index.html?build=fullscreen" width="640" height="480" ' +
            'allow="fullscreen" title="kolra"></iframe>');
    await emulate(desktop);
    await page('Page.navigate', {url: base + 'embed.html'});
    await waitFor(
        'frames[0] && frames[0].kolra && frames[0].kolra.calls > 8 * 2000',
        'embedded: kolra runs in a frame');
    await evaluate('document.getElementById("field").focus()');
    await press('F5', 'F5', 116);
    await page('Input.insertText', {text: 'typed'});
    await sleep(300);
    check(
        await evaluate('document.activeElement.id') === 'field' &&
            await evaluate('document.getElementById("field").value') === 'typed' &&
            await evaluate(
                'frames[0].kolra.lastKey === null && frames[0].kolra.view() === "family=pixel&pattern=diamonds"'),
        'embedded: keys typed in the page around go to that page, not to kolra');
    const frameBox = await rect('iframe');
    for (const type of ['mousePressed', 'mouseReleased']) {
      await page(
          'Input.dispatchMouseEvent',
          {type, x: frameBox.x + 300, y: frameBox.y + 300, button: 'left', clickCount: 1});
    }
    await press('F5', 'F5', 116);
    await waitFor(
        'frames[0].kolra.view() === "family=rect&pattern=dolmen"',
        'embedded: clicked, kolra has the focus and takes F5');

    // --- A page that cannot load says what failed. ---
    fs.rmSync(path.join(folder, 'index.wasm'));
    fs.rmSync(path.join(folder, 'index.wasm.gz'));
    await page('ServiceWorker.enable');
    await page('ServiceWorker.stopAllWorkers');
    await page('Storage.clearDataForOrigin', {origin: base.slice(0, -1), storageTypes: 'all'});
    await page('Page.navigate', {url: base});
    await waitFor(
        'document.getElementById("message").textContent === "kolra could not be loaded: ' +
            'index.wasm could not be fetched from the server (HTTP 404)." && ' +
            'document.getElementById("frame").hidden',
        'without index.wasm, one sentence says so');
    fs.rmSync(path.join(folder, 'index.js'));
    fs.rmSync(path.join(folder, 'index.js.gz'));
    await page('Page.navigate', {url: base});
    await waitFor(
        'document.getElementById("message").textContent === "kolra could not be loaded: ' +
            'index.js could not be fetched from the server." && ' +
            'document.title === "kolra could not be loaded"',
        'without index.js, one sentence says so');
    await page('Page.navigate', {url: 'file://' + path.resolve(dist, 'index.html')});
    await waitFor(
        'document.getElementById("message").textContent.includes("bash scripts/dev.sh web")',
        'opened as a file, one sentence says how to serve it');

    const unanswered = responses.filter((r) => r.status >= 400 && !/index\.(wasm|js)$/.test(r.url));
    check(
        responses.length > 0 && unanswered.length === 0,
        `every request the page made was answered (${responses.length} responses` +
            (unanswered.length ? `; ${unanswered.slice(0, 3).map((r) => r.status + ' ' + r.url)}` :
                                 '') +
            ')');
    for (const name
             of ['index.html', 'index.js', 'index.wasm', 'sw.js', 'manifest.webmanifest',
                 'icon.svg']) {
      const copy = path.join(dist, name + '.gz');
      check(
          fs.existsSync(copy) &&
              zlib.gunzipSync(fs.readFileSync(copy)).equals(fs.readFileSync(path.join(dist, name))),
          `${name}.gz beside ${name} holds the same bytes`);
    }
  } catch (error) {
    check(false, `the test ran to its end: ${error.stack}\n${browser.log()}`);
  } finally {
    await browser.close();
    await server.stop();
    fs.rmSync(folder, {recursive: true, force: true});
  }
  console.log(failures.length ? `${failures.length} failed` : 'all checks passed');
  process.exit(failures.length ? 1 : 0);
}

const watchdog = setTimeout(() => {
  console.log('FAIL the device test took longer than 240 s');
  process.exit(1);
}, 240000);
watchdog.unref();
main();
