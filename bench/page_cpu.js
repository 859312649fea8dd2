// Processor use of the page at the default speed: headless Chromium (software drawing, no
// GPU) shows web/dist from a local server; after a warm-up, the user and system time of all
// of the browser's processes is read from /proc over a measured stretch, beside the drawing
// calls the program made in it, so that the pace is seen to be the desktop build's.
//   node bench/page_cpu.js [DIST_DIR] [QUERY ...]     e.g. "" "?build=fullscreen"
'use strict';
const fs = require('fs');
const path = require('path');
const {serve} = require('../web/serve.js');
const {findChromium, startBrowser, attachToPage} = require('../tests/web/chromium.js');

const [dist = path.join(__dirname, '..', 'web', 'dist'), ...queries] = process.argv.slice(2);
const warmup = 3000;
const measured = 10000;
const ticks = 100;  // clock ticks a second in /proc/PID/stat, as Linux has them

// User plus system ticks of a process and every process below it.
function treeTicks(root) {
  const children = new Map();
  const own = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^[0-9]+$/.test(name)) continue;
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
    } catch {
      continue;
    }
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    const pid = Number(name);
    const parent = Number(fields[1]);
    own.set(pid, Number(fields[11]) + Number(fields[12]));
    if (!children.has(parent)) children.set(parent, []);
    children.get(parent).push(pid);
  }
  let total = 0;
  const stack = [root];
  while (stack.length) {
    const pid = stack.pop();
    total += own.get(pid) || 0;
    stack.push(...(children.get(pid) || []));
  }
  return total;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function main() {
  const chromium = findChromium();
  if (!chromium) throw new Error('Chromium is not installed');
  const server = await new Promise((resolve) => serve(dist, 0, resolve));
  const base = `http://127.0.0.1:${server.address().port}/`;
  console.log('page                     CPU of one core   drawing calls/s');
  for (const query of queries.length ? queries : ['', '?build=fullscreen']) {
    const browser = startBrowser(chromium);
    try {
      const {page, evaluate} = await attachToPage(browser);
      await page('Page.navigate', {url: base + query});
      await sleep(warmup);
      const ticksBefore = treeTicks(browser.pid);
      const callsBefore = await evaluate('window.kolra ? kolra.calls : 0');
      await sleep(measured);
      const used = (treeTicks(browser.pid) - ticksBefore) / ticks / (measured / 1000);
      const calls =
          ((await evaluate('window.kolra ? kolra.calls : 0')) - callsBefore) / (measured / 1000);
      console.log(
          `${(query || '(windowed)').padEnd(24)} ${(100 * used).toFixed(1).padStart(8)} %` +
          `${calls.toFixed(0).padStart(18)}`);
    } finally {
      await browser.close();
    }
  }
  server.close();
}

main().catch((error) => {
  console.error(`page_cpu: ${error.message}`);
  process.exit(1);
});
