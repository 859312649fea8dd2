// The page's side of the web screen (host/screen/web): it owns the canvas and the DOM
// handlers, keeps the input it sees until the program takes it, notes each animation frame the
// browser offers, and puts the pictures the program hands over on the canvas. Built into the
// one script of the page, ahead of the program.
(function() {
'use strict';
const byId = (id) => document.getElementById(id);
const frame = byId('frame');
const surface = byId('surface');
const canvas = byId('canvas');
const caption = byId('caption');
const label = byId('label');
const message = byId('message');
const fullScreenButton = byId('go-fullscreen');
const parameters = new URLSearchParams(location.search);
const build = parameters.get('build') === 'fullscreen' ? 'fullscreen' : 'windowed';
let context = null;
let image = null;  // the canvas's view of the program's picture
let running = true;

// One sentence instead of the picture, when kolra cannot run or has ended.
function say(sentence) {
  message.textContent = sentence;
  message.hidden = false;
  frame.hidden = true;
}

byId('build-' + build).setAttribute('aria-current', 'page');
if (build === 'fullscreen') {
  byId('keys').textContent = 'F1–F9, Space, Left and Right as on a PC keyboard · Esc ends · ' +
      'Ctrl+F11 / Ctrl+F12 slower / faster · Alt+Pause pause · ' +
      'Ctrl+F5 save a picture';
}
if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
  say('kolra cannot run here: this browser does not support WebAssembly.');
  Module.onAbort = () => {};
  return;
}
Module.onAbort = () => {
  if (running) say('kolra stopped: the program could not be loaded or failed in this browser.');
  running = false;
};
Module.print = (text) => console.log(text);
Module.printErr = (text) => console.warn(text);

// Input for the program, oldest first. Types as host/screen/web/web_screen.cpp reads them.
const kKeyDown = 1, kKeyUp = 2, kClick = 3, kButtonDown = 4, kResize = 5, kClose = 6;
const events = [];
const scale = () => window.devicePixelRatio || 1;

// Keys that belong to the program or to the screen: the browser never acts on them, so F5
// does not reload, F1 does not open help, Space and the arrows do not scroll.
const keptKeys = new Set([
  'F1', 'F2', 'F3', 'F4', 'F5', 'F6', 'F7', 'F8', 'F9', 'F10', 'F11', 'F12', 'ArrowLeft',
  'ArrowRight', 'ArrowUp', 'ArrowDown', 'Space', 'Escape', 'Pause'
]);
// The keypad's keys say what they mean now (arrows or digits, by Num Lock).
function keyName(event) {
  if (!event.code.startsWith('Numpad')) return event.code;
  if (/^[0-9]$/.test(event.key)) return 'Digit' + event.key;
  return event.key;
}
function keptFromBrowser(event, name) {
  if (!keptKeys.has(name)) return false;
  // Space on a focused button of the page is the button's.
  const target = event.target;
  return !(name === 'Space' && target && /^(BUTTON|A)$/.test(target.tagName));
}
function onKey(event) {
  if (!running) return;
  const name = keyName(event);
  const kept = keptFromBrowser(event, name);
  page.lastKey = {name, type: event.type, prevented: kept};
  // A key the page's own button took is not the program's as well.
  if (!kept && keptKeys.has(name)) return;
  if (kept) event.preventDefault();
  events.push({
    type: event.type === 'keydown' ? kKeyDown : kKeyUp,
    name,
    shift: event.shiftKey,
    ctrl: event.ctrlKey,
    alt: event.altKey,
    repeat: event.repeat
  });
}
window.addEventListener('keydown', onKey, true);
window.addEventListener('keyup', onKey, true);

// A mouse event at its pixel of the surface, whatever size the canvas is shown at.
function mouseEvent(type, event) {
  const box = canvas.getBoundingClientRect();
  return {
    type,
    x: Math.floor((event.clientX - box.left) * canvas.width / (box.width || 1)),
    y: Math.floor((event.clientY - box.top) * canvas.height / (box.height || 1)),
  };
}
let buttonHeld = false;
canvas.addEventListener('mousedown', (event) => {
  if (event.button !== 0 || !running) return;
  canvas.focus();
  buttonHeld = true;
  events.push(mouseEvent(kButtonDown, event));
  event.preventDefault();
});
window.addEventListener('mouseup', (event) => {
  if (event.button !== 0 || !buttonHeld) return;
  buttonHeld = false;
  if (running) events.push(mouseEvent(kClick, event));
});
byId('close').addEventListener('click', () => {
  if (running) events.push({type: kClose});
});

// The windowed build's frame is resized from its corner; the program hears of each new size
// of the surface in pixels.
let reported = {width: 0, height: 0};
if (typeof ResizeObserver === 'function') {
  new ResizeObserver(() => {
    if (build !== 'windowed' || frame.hidden) return;
    const width = Math.max(1, Math.round(surface.clientWidth * scale()));
    const height = Math.max(1, Math.round(surface.clientHeight * scale()));
    if (width === reported.width && height === reported.height) return;
    reported = {width, height};
    events.push({type: kResize, width, height});
  }).observe(surface);
}

// The browser's full-screen mode, for the full-screen build. Esc stays the program's where
// the browser lets a page keep it.
fullScreenButton.hidden = build !== 'fullscreen';
function enterFullScreen() {
  if (!surface.requestFullscreen) return;
  surface.requestFullscreen()
      .then(() => {
        if (navigator.keyboard && navigator.keyboard.lock) {
          navigator.keyboard.lock(['Escape']).catch(() => {});
        }
        canvas.focus();
      })
      .catch(() => {});
}
fullScreenButton.addEventListener('click', enterFullScreen);

// Animation frames are asked for only while the program has something new to show, so that a
// picture that stands still costs the browser nothing.
let frameDue = false;
let framePending = false;
let wholeAsked = false;
let putFrame = -1;  // the last animation frame that put something on the canvas
function onAnimationFrame() {
  framePending = false;
  frameDue = true;
  ++page.offered;
}

const page = {
  build: () => build,
  speed: () => parameters.get('speed'),
  calls: 0,
  puts: 0,     // areas put on the canvas
  frames: 0,   // animation frames that put any
  offered: 0,  // animation frames the browser offered
  lastKey: null,
  connect() {
    // Opaque, and desynchronized: the canvas goes to the display without waiting for the
    // rest of the page, which spares the browser a round of its own work at every frame.
    context =
        canvas.getContext ? canvas.getContext('2d', {alpha: false, desynchronized: true}) : null;
    if (!context) say('kolra cannot run here: this browser gives the page no canvas to draw on.');
    return context !== null;
  },
  displaySize() {
    return {width: Math.round(screen.width * scale()), height: Math.round(screen.height * scale())};
  },
  open(width, height, fullScreen, title) {
    if (!context && !page.connect()) return false;
    frame.classList.toggle('fullscreen', fullScreen);
    frame.classList.toggle('windowed', !fullScreen);
    frame.hidden = false;
    page.setTitle(title);
    page.size(width, height);
    if (!fullScreen) {
      surface.style.width = canvas.style.width;
      surface.style.height = canvas.style.height;
    }
    reported = {width, height};
    canvas.focus();
    return true;
  },
  size(width, height) {
    if (canvas.width === width && canvas.height === height) return;
    canvas.width = width;
    canvas.height = height;
    canvas.style.width = width / scale() + 'px';
    canvas.style.height = height / scale() + 'px';
  },
  close() {
    if (document.fullscreenElement && document.exitFullscreen) {
      document.exitFullscreen().catch(() => {});
    }
    frame.hidden = true;
  },
  setTitle(title) {
    document.title = title;
    caption.textContent = title;
  },
  nextEvent: () => events.shift(),
  frameDue(wanted) {
    const due = (frameDue ? 1 : 0) | (wholeAsked ? 2 : 0);
    frameDue = false;
    wholeAsked = false;
    if (wanted && !(due & 1) && !framePending) {
      framePending = true;
      requestAnimationFrame(onAnimationFrame);
    }
    return due;
  },
  // Puts the whole picture on the canvas again at the next frame, which shows the same as
  // the changed areas did, unless one was missed.
  redrawWhole() { wholeAsked = true; },
  // `picture` is the program's whole picture, bytes red, green, blue, alpha; only the area
  // x, y, width, height of it is new. The image over it is made again only when the picture
  // moved, changed size, or the program's memory grew.
  put(picture, x, y, width, height, frameWidth, frameHeight) {
    page.size(frameWidth, frameHeight);
    if (!image || image.data.buffer !== picture.buffer ||
        image.data.byteOffset !== picture.byteOffset || image.width !== frameWidth ||
        image.height !== frameHeight) {
      const pixels = new Uint8ClampedArray(picture.buffer, picture.byteOffset, picture.length);
      image = new ImageData(pixels, frameWidth, frameHeight);
    }
    context.putImageData(image, 0, 0, x, y, width, height);
    ++page.puts;
    if (putFrame !== page.offered) {
      putFrame = page.offered;
      ++page.frames;
    }
  },
  label(text) {
    label.textContent = text;
    label.hidden = text === '';
  },
  // Alt+Enter in the windowed build: the frame's surface covers the display, or no longer.
  coverDisplay() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else {
      enterFullScreen();
    }
  },
  screenshot() {
    canvas.toBlob((blob) => {
      if (!blob) return;
      const link = document.createElement('a');
      const now = new Date();
      const two = (n) => String(n).padStart(2, '0');
      const stamp = `${now.getFullYear()}${two(now.getMonth() + 1)}${two(now.getDate())}-` +
          `${two(now.getHours())}${two(now.getMinutes())}${two(now.getSeconds())}`;
      link.download = `kolra-${stamp}.png`;
      link.href = URL.createObjectURL(blob);
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    }, 'image/png');
  },
  status(calls) { page.calls = calls; },
  ended(status, reason) {
    running = false;
    const again = ' Reload the page to start again.';
    say(status === 0 ? 'kolra has ended.' + again :
                       `kolra stopped: ${reason || 'status ' + status}.` + again);
  },
};
Module.kolraPage = page;
window.kolra = page;
})();
