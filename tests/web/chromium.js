// Headless Chromium driven over the DevTools protocol on a pipe (--remote-debugging-pipe),
// so that no port is opened: for the page test and the page's processor figures.
'use strict';
const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');

// KOLRA_CHROMIUM, else the first Chromium on PATH; null when there is none.
function findChromium() {
  if (process.env.KOLRA_CHROMIUM) return process.env.KOLRA_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    for (const folder of (process.env.PATH || '').split(':')) {
      const candidate = path.join(folder, name);
      if (folder && fs.existsSync(candidate)) return candidate;
    }
  }
  return null;
}

// The built page's folder and the browser for a test of the page; without either the test
// reports a skip (exit status 77).
function builtPageAndBrowser(dist) {
  const skip = (why) => {
    console.log(`skipped: ${why}`);
    process.exit(77);
  };
  if (!dist || !fs.existsSync(path.join(dist, 'index.html'))) {
    skip(`no built page at ${dist} (the web preset is not built, or its build failed)`);
  }
  const chromium = findChromium();
  if (!chromium) skip('Chromium is not installed (apt-get install chromium)');
  return {dist, chromium};
}

// Starts the browser with an empty profile of its own and no network of its own accord.
function startBrowser(chromium) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kolra-chromium-'));
  const flags = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--force-color-profile=srgb', '--window-size=1024,768', '--hide-scrollbars',
    `--user-data-dir=${profile}`, '--remote-debugging-pipe', 'about:blank'
  ];
  // Chromium refuses to start as root with its sandbox; only then is it turned off.
  if (process.getuid && process.getuid() === 0) flags.unshift('--no-sandbox');
  const child =
      childProcess.spawn(chromium, flags, {stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe']});
  let log = '';
  child.stderr.on('data', (chunk) => {
    log = (log + chunk).slice(-4000);
  });
  const pending = new Map();
  const listeners = [];
  let nextId = 1;
  let buffered = Buffer.alloc(0);
  child.stdio[4].on('data', (chunk) => {
    buffered = Buffer.concat([buffered, chunk]);
    let end;
    while ((end = buffered.indexOf(0)) >= 0) {
      const message = JSON.parse(buffered.toString('utf8', 0, end));
      buffered = buffered.subarray(end + 1);
      if (message.id && pending.has(message.id)) {
        const {resolve, reject} = pending.get(message.id);
        pending.delete(message.id);
        if (message.error)
          reject(new Error(JSON.stringify(message.error)));
        else
          resolve(message.result);
      } else {
        listeners.forEach((listener) => listener(message));
      }
    }
  });
  const send = (method, params = {}, sessionId) => new Promise((resolve, reject) => {
    const id = nextId++;
    pending.set(id, {resolve, reject});
    child.stdio[3].write(JSON.stringify({id, method, params, sessionId}) + '\0');
  });
  const exited = new Promise((resolve) => child.on('exit', resolve));
  return {
    pid: child.pid,
    send,
    listeners,
    log: () => log,
    close: async () => {
      // Asked to close, the browser ends its helpers and leaves the profile alone; a browser
      // that does not answer in time is killed.
      const timeout = new Promise((resolve) => setTimeout(resolve, 3000).unref());
      await Promise.race([send('Browser.close').catch(() => {}), timeout]);
      const ended = await Promise.race([exited.then(() => true), timeout.then(() => false)]);
      if (!ended) {
        child.kill();
        await exited;
      }
      // Chromium's helpers may still be writing to the profile for a moment.
      try {
        fs.rmSync(profile, {recursive: true, force: true, maxRetries: 10, retryDelay: 100});
      } catch (error) {
        console.log(`note: could not remove ${profile}: ${error.message}`);
      }
    },
  };
}


// The browser's one page: a function to send it commands and one to evaluate an expression.
async function attachToPage(browser) {
  const {targetInfos} = await browser.send('Target.getTargets');
  const target = targetInfos.find((info) => info.type === 'page');
  const {sessionId} =
      await browser.send('Target.attachToTarget', {targetId: target.targetId, flatten: true});
  const page = (method, params) => browser.send(method, params, sessionId);
  const evaluate = async (expression) =>
      (await page('Runtime.evaluate', {expression, returnByValue: true})).result.value;
  await page('Page.enable');
  await page('Runtime.enable');
  return {page, evaluate};
}

// A PNG decoder for Chromium's screenshots (8-bit RGB or RGBA, not interlaced).
function decodePng(bytes) {
  let offset = 8;
  let width = 0, height = 0, channels = 0;
  const data = [];
  while (offset < bytes.length) {
    const length = bytes.readUInt32BE(offset);
    const type = bytes.toString('latin1', offset + 4, offset + 8);
    const body = bytes.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error('unexpected PNG format');
      channels = {2: 3, 6: 4}[body[9]];
      if (!channels) throw new Error(`unexpected PNG colour type ${body[9]}`);
    } else if (type === 'IDAT') {
      data.push(body);
    }
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(width * height * 3);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? line[i - channels] : 0;
      const b = previous[i];
      const c = i >= channels ? previous[i - channels] : 0;
      let predictor = 0;
      if (filter === 1)
        predictor = a;
      else if (filter === 2)
        predictor = b;
      else if (filter === 3)
        predictor = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = (line[i] + predictor) & 0xff;
    }
    for (let x = 0; x < width; ++x) {
      line.copy(pixels, (y * width + x) * 3, x * channels, x * channels + 3);
    }
    previous = line;
  }
  return {width, height, at: (x, y) => pixels.readUIntBE((y * width + x) * 3, 3)};
}

module.exports = {
  findChromium,
  builtPageAndBrowser,
  startBrowser,
  attachToPage,
  decodePng
};
