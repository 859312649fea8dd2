// Processor use of the page at the default speed: headless Chromium (software drawing, no
// GPU) shows build/web/dist from a local server; after a warm-up, the user and system time of
// each of the browser's threads is read from /proc over a measured stretch, summed over all
// its processes and for each kind of process, beside the drawing calls the program made in it
// (so that the pace is seen to be the desktop build's) and the pictures the page put on the
// canvas. Baseline pages (bench/page_baseline.html) measured the same way show what the
// browser costs without kolra: an empty page, a canvas whose animation frames change nothing,
// one that puts a few small areas each frame, one that puts the whole canvas each frame.
//   node bench/page_cpu.js [--runs N] [--seconds S] [--threads] [--dist DIR] [PAGE ...]
// A PAGE is "windowed", "fullscreen", a query for the page ("?build=fullscreen&speed=2") or
// "baseline?mode=empty|idle|tiles|whole[&size=WxH]"; without any, the four baselines at the
// windowed surface's size and both builds. ":Rect" or ":Oval" after a page of kolra measures
// that family's first pattern (F5, F6 a second after loading) instead of the Pixel family's
// that each build starts with; ":paused" measures it paused (Alt+Pause), as in
// "windowed:Oval:paused". --threads adds the busiest threads of each page.
'use strict';
const fs = require('fs');
const path = require('path');
const {serve} = require('../web/serve.js');
const {findChromium, startBrowser, attachToPage} = require('../tests/web/chromium.js');

let dist = path.join(__dirname, '..', 'build', 'web', 'dist');
let runs = 1;
const warmup = 3000;
let measured = 10000;
let threads = false;
const pages = [];
const args = process.argv.slice(2);
for (let i = 0; i < args.length; ++i) {
  if (args[i] === '--runs')
    runs = Number(args[++i]);
  else if (args[i] === '--threads')
    threads = true;
  else if (args[i] === '--seconds')
    measured = 1000 * Number(args[++i]);
  else if (args[i] === '--dist')
    dist = args[++i];
  else
    pages.push(args[i]);
}
if (!pages.length) {
  pages.push(
      'baseline?mode=empty', 'baseline?mode=idle', 'baseline?mode=tiles', 'baseline?mode=whole',
      'windowed', 'fullscreen');
}
const ticks = 100;  // clock ticks a second in /proc/PID/stat, as Linux has them

function read(file) {
  try {
    return fs.readFileSync(file, 'utf8');
  } catch {
    return null;
  }
}

// User plus system ticks of every thread of the browser and its helpers, keyed by thread id,
// with the kind of process (Chromium's --type, "browser" for the first) and the thread's name.
function threadTicks(root) {
  const children = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^[0-9]+$/.test(name)) continue;
    const stat = read(`/proc/${name}/stat`);
    if (!stat) continue;
    const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
    if (!children.has(parent)) children.set(parent, []);
    children.get(parent).push(Number(name));
  }
  const result = new Map();
  const stack = [root];
  while (stack.length) {
    const pid = stack.pop();
    stack.push(...(children.get(pid) || []));
    // Chromium rewrites its command line in place, with spaces between the words.
    const command = (read(`/proc/${pid}/cmdline`) || '').split(/[\0 ]/);
    const typeFlag = command.find((part) => part.startsWith('--type='));
    let kind = typeFlag ? typeFlag.slice(7) : 'browser';
    if (kind === 'gpu-process') kind = 'gpu';
    let tasks = [];
    try {
      tasks = fs.readdirSync(`/proc/${pid}/task`);
    } catch {
      continue;
    }
    for (const tid of tasks) {
      const stat = read(`/proc/${pid}/task/${tid}/stat`);
      if (!stat) continue;
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const comm = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
      result.set(`${pid}/${tid}`, {kind, comm, ticks: Number(fields[11]) + Number(fields[12])});
    }
  }
  return result;
}

// Share of one core over `seconds`, by kind of process and by thread name within each kind.
function usage(before, after, seconds) {
  const kinds = new Map();
  const names = new Map();
  let total = 0;
  for (const [id, thread] of after) {
    const used = thread.ticks - (before.has(id) ? before.get(id).ticks : 0);
    if (used <= 0) continue;
    const share = used / ticks / seconds;
    total += share;
    kinds.set(thread.kind, (kinds.get(thread.kind) || 0) + share);
    const key = `${thread.kind}: ${thread.comm}`;
    names.set(key, (names.get(key) || 0) + share);
  }
  return {total, kinds, names};
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const percent = (share) => `${(100 * share).toFixed(1)}`.padStart(6) + ' %';
const counters = '[window.kolra ? kolra.calls : 0, window.kolra && kolra.puts || 0,' +
    ' window.kolra && kolra.frames || 0]';

// The keys after a page's name: each family's first pattern, as the menu's F5 and F6 start
// them, and Alt+Pause.
const pageKeys = {
  Rect: {key: 'F5', code: 'F5', windowsVirtualKeyCode: 116},
  Oval: {key: 'F6', code: 'F6', windowsVirtualKeyCode: 117},
  paused: {key: 'Pause', code: 'Pause', windowsVirtualKeyCode: 19, modifiers: 1}
};

async function measure(chromium, url, keys) {
  const browser = startBrowser(chromium);
  try {
    const {page, evaluate} = await attachToPage(browser);
    await page('Page.navigate', {url});
    if (keys.length) await sleep(1000);
    for (const name of keys) {
      if (!pageKeys[name]) throw new Error(`no key named ${name}`);
      await page('Input.dispatchKeyEvent', {type: 'rawKeyDown', ...pageKeys[name]});
      await page('Input.dispatchKeyEvent', {type: 'keyUp', ...pageKeys[name]});
      await sleep(200);
    }
    await sleep(warmup);
    const before = threadTicks(browser.pid);
    const countsBefore = await evaluate(counters);
    const start = process.hrtime.bigint();
    await sleep(measured);
    const after = threadTicks(browser.pid);
    const seconds = Number(process.hrtime.bigint() - start) / 1e9;
    const countsAfter = await evaluate(counters);
    const rates = countsAfter.map((count, i) => (count - countsBefore[i]) / seconds);
    return {...usage(before, after, seconds), rates};
  } finally {
    await browser.close();
  }
}

async function main() {
  const chromium = findChromium();
  if (!chromium) throw new Error('Chromium is not installed');
  const listen = (root) => new Promise((resolve) => serve(root, 0, resolve));
  const pageServer = await listen(dist);
  const benchServer = await listen(__dirname);
  const urlOf = (choice) => {
    const page = choice.split(':')[0];
    if (page.startsWith('baseline')) {
      return `http://127.0.0.1:${benchServer.address().port}/page_baseline.html` +
          page.slice('baseline'.length);
    }
    const query = page === 'windowed' ? '' : page === 'fullscreen' ? '?build=fullscreen' : page;
    return `http://127.0.0.1:${pageServer.address().port}/${query}`;
  };
  console.log(
      `${'page'.padEnd(30)}    all   browser  renderer       gpu     other` +
      '   calls/s    puts/s  frames/s');
  for (let run = 0; run < runs; ++run) {
    for (const page of pages) {
      const {total, kinds, names, rates} =
          await measure(chromium, urlOf(page), page.split(':').slice(1));
      const named =
          ['browser', 'renderer', 'gpu'].reduce((sum, kind) => sum + (kinds.get(kind) || 0), 0);
      const other = Math.max(0, total - named);
      console.log(
          `${page.padEnd(30)}${percent(total)}${percent(kinds.get('browser') || 0)}` +
          `${percent(kinds.get('renderer') || 0)}${percent(kinds.get('gpu') || 0)}` +
          `${percent(other)}${rates.map((rate) => rate.toFixed(0).padStart(10)).join('')}`);
      if (threads) {
        const busiest = [...names].sort((a, b) => b[1] - a[1]).slice(0, 8);
        for (const [name, share] of busiest) {
          if (share >= 0.002) console.log(`    ${name.padEnd(36)}${percent(share)}`);
        }
      }
    }
  }
  pageServer.close();
  benchServer.close();
}

main().catch((error) => {
  console.error(`page_cpu: ${error.message}`);
  process.exit(1);
});
