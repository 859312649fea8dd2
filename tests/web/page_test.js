// The page in a real browser: headless Chromium loads build/web/dist from a local server and
// is driven over the DevTools protocol (on a pipe, so no port is opened). Checks, from the
// page's title and from screenshots, that the windowed build shows "Travendel", its menu bar
// and non-black figures; that paused, the changed areas put on the canvas add up to the whole
// picture; that the screen's keys work (speed, pause, Ctrl+F5 a PNG download); that F5
// reaches the program ("Dolmen") while the page stays loaded; that the full-screen build
// shows only the 16 palette colours and ends on Esc; and that a browser without WebAssembly
// or without a canvas gets one sentence.
//   node page_test.js DIST_DIR
// Exits 77 (skipped) when there is no Chromium or no built page.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const {serve} = require('../../web/serve.js');
const {builtPageAndBrowser, startBrowser, attachToPage, decodePng} = require('./chromium.js');

const {dist, chromium} = builtPageAndBrowser(process.argv[2]);

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function main() {
  const server = await new Promise((resolve) => serve(dist, 0, resolve));
  const base = `http://127.0.0.1:${server.address().port}/`;
  const browser = startBrowser(chromium);
  const failures = [];
  const check = (ok, what) => {
    console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
    if (!ok) failures.push(what);
  };
  try {
    const {page, evaluate} = await attachToPage(browser);
    // Every request the page makes, to check that it asks for nothing but its own files.
    const requested = [];
    browser.listeners.push((message) => {
      if (message.method === 'Network.requestWillBeSent')
        requested.push(message.params.request.url);
    });
    await page('Network.enable');
    const waitFor = async (expression, what, seconds = 20) => {
      const until = Date.now() + seconds * 1000;
      while (Date.now() < until) {
        if (await evaluate(expression)) {
          check(true, what);
          return true;
        }
        await sleep(50);
      }
      check(false, `in time: ${what}`);
      return false;
    };
    const canvasShot = async () => {
      const box = await evaluate(`(() => { const r = canvas.getBoundingClientRect();
          return {x: r.left, y: r.top, width: r.width, height: r.height}; })()`);
      const shot = await page('Page.captureScreenshot', {format: 'png', clip: {...box, scale: 1}});
      return decodePng(Buffer.from(shot.data, 'base64'));
    };
    // modifiers: 1 Alt, 2 Ctrl, 8 Shift, as the protocol counts them.
    const press = async (key, code, keyCode, modifiers = 0) => {
      const event = {key, code, windowsVirtualKeyCode: keyCode, modifiers};
      await page('Input.dispatchKeyEvent', {type: 'rawKeyDown', ...event});
      await page('Input.dispatchKeyEvent', {type: 'keyUp', ...event});
    };
    // Paused (Alt+Pause), the program draws nothing more, and the canvas, put together from
    // the frames' changed areas, shows what the whole picture put again shows.
    const piecedEqualsWhole = async (build) => {
      await press('Pause', 'Pause', 19, 1);
      await waitFor(
          'document.getElementById(\'label\').textContent === \'PAUSE\'',
          `${build}: Alt+Pause pauses, with the label over the canvas`);
      await sleep(300);
      const callsWhenPaused = await evaluate('kolra.calls');
      const canvasWhenPaused = await evaluate('[kolra.puts, kolra.offered]');
      const pieced = await canvasShot();
      await sleep(300);
      check(
          await evaluate('kolra.calls') === callsWhenPaused,
          `${build}: paused, the program makes no drawing calls`);
      // A picture that stands still costs the browser nothing: no animation frame is asked
      // for and nothing is put on the canvas.
      const canvasLater = await evaluate('[kolra.puts, kolra.offered]');
      check(
          canvasLater[0] === canvasWhenPaused[0] && canvasLater[1] === canvasWhenPaused[1],
          `${build}: paused, the page puts nothing and takes no animation frames ` +
              `(${canvasLater[0] - canvasWhenPaused[0]} puts, ` +
              `${canvasLater[1] - canvasWhenPaused[1]} frames)`);
      await evaluate('kolra.redrawWhole()');
      await sleep(300);
      const whole = await canvasShot();
      let differing = 0;
      for (let y = 0; y < whole.height; ++y) {
        for (let x = 0; x < whole.width; ++x)
          differing += pieced.at(x, y) !== whole.at(x, y);
      }
      check(
          differing === 0 && pieced.width === whole.width,
          `${build}: the changed areas add up to the whole picture (${differing} pixels differ)`);
      await press('Pause', 'Pause', 19, 1);
      await waitFor(`kolra.calls > ${callsWhenPaused}`, `${build}: Alt+Pause again resumes`);
    };

    // The windowed build. Each Pixel step is 8 drawing calls; its first colour that shows
    // comes at step 1562, so a few thousand steps show figures.
    await page('Page.navigate', {url: base});
    await waitFor('window.kolra && kolra.calls > 8 * 3000', 'the windowed build runs 3000 steps');
    check(await evaluate('document.title') === 'Travendel', 'the page title is "Travendel"');
    check(
        await evaluate('document.getElementById(\'caption\').textContent') === 'Travendel',
        'the frame shows "Travendel" above the canvas');
    const windowed = await canvasShot();
    const counts = new Map();
    const coloursOfBar = new Set();
    for (let y = 0; y < 24; ++y) {
      for (let x = 0; x < windowed.width; ++x) {
        const colour = windowed.at(x, y);
        counts.set(colour, (counts.get(colour) || 0) + 1);
        coloursOfBar.add(colour);
      }
    }
    const [ground] = [...counts.entries()].sort((a, b) => b[1] - a[1])[0];
    const [r, g, b] = [ground >> 16, (ground >> 8) & 255, ground & 255];
    check(
        r === g && g === b && r >= 160 && coloursOfBar.size >= 6,
        `the menu bar shows its buttons on a light grey ground (ground #${ground.toString(16)},` +
            ` ${coloursOfBar.size} colours)`);
    let lit = 0;
    for (let y = Math.floor(windowed.height / 3); y < windowed.height; ++y) {
      for (let x = 0; x < windowed.width; ++x)
        lit += windowed.at(x, y) !== 0 ? 1 : 0;
    }
    // Steps 1562 to 3000 plot some 11000 pixels, many of them over each other.
    check(lit > 2000, `the client area shows non-black figures (${lit} pixels lit)`);

    await piecedEqualsWhole('windowed');

    // The screen's own keys: Ctrl+F12 faster, with its label; Ctrl+F5 a PNG download of what
    // the canvas shows.
    await press('F12', 'F12', 123, 2);
    await waitFor(
        'document.getElementById(\'label\').textContent === \'x1.5\'',
        'Ctrl+F12 makes it faster and says so over the canvas');
    const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'kolra-downloads-'));
    await browser.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
    await press('F5', 'F5', 116, 2);
    const saved = () =>
        fs.readdirSync(downloads).filter((name) => /^kolra-[0-9]{8}-[0-9]{6}\.png$/.test(name));
    for (let i = 0; i < 100 && saved().length === 0; ++i)
      await sleep(50);
    const picture =
        saved().length ? decodePng(fs.readFileSync(path.join(downloads, saved()[0]))) : null;
    check(
        picture !== null && picture.width === windowed.width && picture.height === windowed.height,
        `Ctrl+F5 downloads the picture as a PNG (${saved().join(', ') || 'nothing'})`);
    check(await evaluate('document.title') === 'Travendel', 'Ctrl+F5 is not the program\'s F5');
    fs.rmSync(downloads, {recursive: true, force: true});

    // The frame resized from its corner: the window's surface follows, menu bar and all.
    await evaluate(`(() => { const s = document.getElementById('surface');
                             s.style.width = '400px'; s.style.height = '300px'; })()`);
    await waitFor(
        'canvas.width === 400 && canvas.height === 300',
        'resizing the frame gives the program a surface of the new size');
    const resized = await canvasShot();
    check(
        resized.width === 400 && resized.at(1, 1) === 0xc0c0c0,
        'the resized surface still shows the menu bar on top');

    // F5 and F1 belong to the program: the page stays loaded, and the title follows F5.
    await evaluate('window.kolraLoadMark = "still loaded"');
    await press('F5', 'F5', 116);
    await waitFor('document.title === "Dolmen"', 'F5 sets the title to "Dolmen"');
    check(await evaluate('document.title') === 'Dolmen', 'after F5 the page title is "Dolmen"');
    check(
        await evaluate('kolra.lastKey.name === "F5" && kolra.lastKey.prevented'),
        'the page keeps F5 from the browser');
    await press('F1', 'F1', 112);
    await sleep(200);
    check(
        await evaluate('kolra.lastKey.name === "F1" && kolra.lastKey.prevented'),
        'the page keeps F1 from the browser');
    check(await evaluate('window.kolraLoadMark') === 'still loaded', 'F5 did not reload the page');

    // The frame's close button closes the window, which ends the program.
    await evaluate('document.getElementById(\'close\').click()');
    await waitFor(
        'document.getElementById(\'message\').textContent.startsWith(\'kolra has ended\')',
        'closing the window ends the windowed build');

    // The full-screen build: the display's size in 16 palette colours, Esc ends it.
    await page('Page.navigate', {url: base + '?build=fullscreen'});
    await waitFor(
        'window.kolra && kolra.build() === "fullscreen" && kolra.calls > 8 * 12000',
        'the full-screen build runs 12000 steps');
    // The tool strip floats over the full-screen picture: hidden, and its small "show" button
    // too, for the colour count.
    await evaluate(`document.querySelector('[data-tool="hide"]').click();
                    document.getElementById('tools-show').style.visibility = 'hidden'`);
    const palette = new Set();
    for (let i = 0; i < 16; ++i) {
      const bright = i & 8 ? 0x55 : 0;
      let colour = (((i & 4 ? 0xaa : 0) + bright) << 16) | (((i & 2 ? 0xaa : 0) + bright) << 8) |
          ((i & 1 ? 0xaa : 0) + bright);
      if (i === 6) colour = 0xaa5500;
      palette.add(colour);
    }
    const full = await canvasShot();
    const foreign = new Set();
    const seen = new Set();
    for (let y = 0; y < full.height; ++y) {
      for (let x = 0; x < full.width; ++x) {
        const colour = full.at(x, y);
        seen.add(colour);
        if (!palette.has(colour)) foreign.add(colour);
      }
    }
    check(
        foreign.size === 0 && seen.size >= 3,
        `the full-screen build shows only palette colours (${seen.size} seen` +
            (foreign.size ?
                 `, foreign: ${[...foreign].slice(0, 5).map((c) => '#' + c.toString(16))}` :
                 '') +
            ')');
    await piecedEqualsWhole('full-screen');
    await press('Escape', 'Escape', 27);
    await waitFor(
        'document.getElementById(\'message\').textContent.startsWith(\'kolra has ended\')',
        'Esc ends the full-screen build');

    const elsewhere = requested.filter((url) => !url.startsWith(base) && !url.startsWith('blob:'));
    check(
        requested.length > 0 && elsewhere.length === 0,
        `the page asked for its own files only (${requested.length} requests` +
            (elsewhere.length ? `; elsewhere: ${elsewhere.slice(0, 3)}` : '') + ')');

    // A browser without WebAssembly, and one that gives no canvas: one sentence each.
    const cases = [
      ['delete window.WebAssembly;', 'does not support WebAssembly'],
      ['HTMLCanvasElement.prototype.getContext = () => null;', 'no canvas to draw on'],
    ];
    for (const [source, sentence] of cases) {
      const {identifier} = await page('Page.addScriptToEvaluateOnNewDocument', {source});
      await page('Page.navigate', {url: base});
      await waitFor(
          `(() => { const m = document.getElementById('message');
                    return !m.hidden && m.textContent.includes('${sentence}') &&
                           document.getElementById('frame').hidden; })()`,
          `without ${source.includes('WebAssembly') ? 'WebAssembly' : 'a canvas'}, one sentence` +
              ` saying so ("…${sentence}.")`);
      await page('Page.removeScriptToEvaluateOnNewDocument', {identifier});
    }
  } catch (error) {
    check(false, `the test ran to its end: ${error.stack}\n${browser.log()}`);
  } finally {
    await browser.close();
    server.close();
  }
  console.log(failures.length ? `${failures.length} failed` : 'all checks passed');
  process.exit(failures.length ? 1 : 0);
}

const watchdog = setTimeout(() => {
  console.log('FAIL the page test took longer than 120 s');
  process.exit(1);
}, 120000);
watchdog.unref();
main();
