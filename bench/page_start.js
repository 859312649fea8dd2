// Time to the first figure and bytes sent, for a cold and a warm start of the page: headless
// Chromium (the page test's flags, a desktop viewport of 1280 x 800 at ratio 1) loads
// build/web/dist from a local server (web/serve.js, which sends the gzip copies). Cold: a
// browser with an empty profile, so nothing cached and no service worker; warm: the same
// browser loading the page again once the service worker has kept its files. The first figure is the first
// animation frame whose canvas shows a pixel that is not black below the menu bar, timed from
// the start of the navigation (performance.now() in the page). Bytes are those the server
// wrote, headers included: for the page's own load, and for the service worker's copies of
// the files that follow a first visit.
//   node bench/page_start.js [--runs N] [--dist DIR] [windowed|fullscreen ...]
'use strict';
const path = require('path');
const {serve} = require('../web/serve.js');
const {findChromium, startBrowser, attachToPage} = require('../tests/web/chromium.js');

let dist = path.join(__dirname, '..', 'build', 'web', 'dist');
let runs = 7;
const builds = [];
const args = process.argv.slice(2);
for (let i = 0; i < args.length; ++i) {
  if (args[i] === '--runs')
    runs = Number(args[++i]);
  else if (args[i] === '--dist')
    dist = args[++i];
  else
    builds.push(args[i]);
}
if (!builds.length) builds.push('windowed', 'fullscreen');
const chromium = findChromium();
if (!chromium) {
  console.error('page_start.js: Chromium is not installed');
  process.exit(2);
}
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Watches the canvas at every animation frame from the page's first script on.
const watcher = `(() => {
  const look = () => {
    const canvas = document.getElementById('canvas');
    if (canvas && canvas.width && window.kolra) {
      const bar = kolra.buttons().reduce((b, box) => Math.max(b, box.y + box.height), 0);
      const context = canvas.getContext('2d');
      const data = context.getImageData(0, bar, canvas.width, canvas.height - bar).data;
      for (let i = 0; i < data.length; i += 4) {
        if (data[i] | data[i + 1] | data[i + 2]) {
          window.firstFigure = performance.now();
          return;
        }
      }
    }
    requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
})()`;

async function main() {
  let written = 0;
  const server = await new Promise((resolve) => serve(dist, 0, resolve));
  // Every byte a response wrote on its connection, headers included; apart, those of the
  // service worker's copies, which it asks for past every cache (Cache-Control: no-cache).
  let copies = 0;
  const counted = new WeakMap();
  server.on('request', (request, response) => {
    response.on('finish', () => {
      const socket = response.socket || request.socket;
      const total = socket.bytesWritten;
      const bytes = total - (counted.get(socket) || 0);
      counted.set(socket, total);
      if (request.headers['cache-control'] === 'no-cache')
        copies += bytes;
      else
        written += bytes;
    });
  });
  const base = `http://127.0.0.1:${server.address().port}/`;
  const results = {};
  for (const build of builds) {
    results[build] = {cold: [], warm: [], coldBytes: [], workerBytes: [], warmBytes: []};
    for (let run = 0; run < runs; ++run) {
      const browser = startBrowser(chromium);
      try {
        const {page, evaluate} = await attachToPage(browser);
        await page(
            'Emulation.setDeviceMetricsOverride',
            {width: 1280, height: 800, deviceScaleFactor: 1, mobile: false});
        await page('Page.addScriptToEvaluateOnNewDocument', {source: watcher});
        const url = base + (build === 'fullscreen' ? '?build=fullscreen' : '');
        const load = async () => {
          await page('Page.navigate', {url});
          const until = Date.now() + 20000;
          while (Date.now() < until && !(await evaluate('window.firstFigure')))
            await sleep(20);
          return evaluate('window.firstFigure');
        };
        let before = written, copiesBefore = copies;
        results[build].cold.push(await load());
        // The service worker's own copies, once it controls the page.
        const until = Date.now() + 20000;
        while (Date.now() < until &&
               !(await evaluate('navigator.serviceWorker.controller !== null')))
          await sleep(50);
        await sleep(500);
        results[build].coldBytes.push(written - before);
        results[build].workerBytes.push(copies - copiesBefore);
        // Warm: everything in the second after the navigation, its update check included.
        before = written + copies;
        results[build].warm.push(await load());
        await sleep(1000);
        results[build].warmBytes.push(written + copies - before);
      } finally {
        await browser.close();
      }
    }
  }
  server.close();
  const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
  const show = (values, unit, digits = 0) => `${median(values).toFixed(digits)} ${unit} ` +
      `(${Math.min(...values).toFixed(digits)}–${Math.max(...values).toFixed(digits)})`;
  console.log(`${runs} runs each, median (range)`);
  for (const build of builds) {
    const r = results[build];
    console.log(
        `${build}: cold first figure ${show(r.cold, 'ms')}, bytes ${show(r.coldBytes, 'B')}` +
        ` + service worker ${show(r.workerBytes, 'B')}; warm first figure ` +
        `${show(r.warm, 'ms')}, bytes ${show(r.warmBytes, 'B')}`);
  }
}
main();
