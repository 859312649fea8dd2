// The page's side of the web screen (host/screen/web): it owns the canvas and the DOM
// handlers, keeps the input it sees until the program takes it, notes each animation frame the
// browser offers, and puts the pictures the program hands over on the canvas. Built into the
// one script of the page, ahead of the program.
//
// Sizes: the program's surface is counted in its own pixels, each a square of `pixelSize`
// device pixels, so that the picture is never smoothed: one device pixel per pixel on a
// desktop, larger on a phone or tablet, where the figures would otherwise be too fine to see
// and the menu buttons too small to tap. The page lays itself out to the viewport (nothing
// scrolls), sizes the windowed build's frame to fit, or to fill a phone's width, and gives the
// full-screen build the viewport as its display. Fingers: taps on the menu bar's buttons go
// through a touch layer of targets a finger can hit; in the full-screen build taps, swipes and
// a long press are its keys; a tool strip carries the screen's own keys.
(function() {
'use strict';
const byId = (id) => document.getElementById(id);
const frame = byId('frame');
const surface = byId('surface');
const canvas = byId('canvas');
const caption = byId('caption');
const label = byId('label');
const message = byId('message');
const main = byId('main');
const tools = byId('tools');
const touchBar = byId('touch-bar');
const menuPad = byId('menu-pad');
const grip = byId('grip');
const note = byId('note');
let context = null;
let image = null;  // the canvas's view of the program's picture
// The program's picture, a pixel of it a pixel here. Shown at one device pixel per pixel it
// goes straight to the canvas; larger, the canvas has a pixel per device pixel and each area
// is copied to it scaled by a whole number, as the browser's own scaling of a canvas to a size
// that is not a whole number of CSS pixels per pixel is not exact.
const picture = {
  width: 0,
  height: 0,
  canvas: null,
  context: null
};
let shownScale = 1;  // device pixels per pixel of the picture; not whole only when shrunk
let running = true;

// One sentence instead of the picture, when kolra cannot run or has ended.
function say(sentence, title) {
  message.textContent = sentence;
  message.hidden = false;
  frame.hidden = true;
  document.body.classList.add('said');
  if (title) document.title = title;
}

// --- The address: ?name=value&… or #name=value&…, the second winning. ---
const settings = new URLSearchParams(location.search);
new URLSearchParams(location.hash.replace(/^#/, '')).forEach((value, name) => {
  settings.set(name, value);
});
// A link that points elsewhere on the page's own address starts the page again there.
window.addEventListener('hashchange', () => location.reload());
const shown = (text) => JSON.stringify(text.length > 40 ? text.slice(0, 40) + '...' : text);
let refusal = null;
const buildText = settings.get('build');
if (buildText !== null && !/^(windowed|fullscreen)$/i.test(buildText))
  refusal = `build=${shown(buildText)}: expected windowed or fullscreen`;
const build = buildText && buildText.toLowerCase() === 'fullscreen' ? 'fullscreen' : 'windowed';
const zoomText = settings.get('zoom');
if (zoomText !== null && !/^[1-8]$/.test(zoomText))
  refusal = refusal || `zoom=${shown(zoomText)}: expected a pixel size from 1 to 8`;
document.body.classList.add(build === 'fullscreen' ? 'fullscreen-build' : 'windowed-build');
byId('build-' + build).setAttribute('aria-current', 'page');

let embedded = false;
try {
  embedded = window.top !== window.self;
} catch (error) {
  embedded = true;
}

// --- The device: what it points with, and how large a pixel of kolra is on it. ---
const ratio = () => window.devicePixelRatio || 1;
const coarse = () => matchMedia('(pointer: coarse)').matches;
const touchable = () => navigator.maxTouchPoints > 0 || matchMedia('(any-pointer: coarse)').matches;
// A phone or tablet: a surface of 320 to 640 pixels across, and menu buttons (52 pixels wide,
// 36 tall) of at least 44 CSS pixels wide; a desktop: one pixel per CSS pixel, which is one
// device pixel at ratio 1.
function defaultPixelSize() {
  if (!coarse()) return Math.max(1, Math.floor(ratio()));
  const across = window.innerWidth * ratio();
  return Math.max(1, Math.ceil(across / 640), Math.ceil(44 * ratio() / 52));
}
let pixelSize = zoomText && !refusal ? Number(zoomText) : defaultPixelSize();
let pixelSizeChosen = zoomText !== null;
const toDevice = (css) => Math.round(css * ratio());
// The browser draws a canvas exactly, a device pixel of it a device pixel of the screen, only
// where its place and size are whole CSS pixels that are whole device pixels too: the
// smallest such step is 1 CSS pixel at ratio 1, 2 or 3, 8 at 2.625 (21 device pixels).
function unit() {
  for (let css = 1; css <= 64; ++css) {
    if (Math.abs(css * ratio() - Math.round(css * ratio())) < 1e-6)
      return {css, device: Math.round(css * ratio())};
  }
  return {css: 1, device: Math.max(1, Math.round(ratio()))};
}
// CSS pixels to the program's pixels, and back: as many pixels as fill whole steps.
function toSurface(css) {
  const pixels = Math.max(1, Math.floor(toDevice(css) / pixelSize));
  const gcd = (a, b) => (b ? gcd(b, a % b) : a);
  const multiple = unit().device / gcd(pixelSize, unit().device);
  return Math.max(multiple, pixels - pixels % multiple);
}
const toCss = (pixels) => pixels * pixelSize / ratio();

// The help line speaks of what the device has: keys, or taps and swipes where there are none.
let keyboardSeen = false;
function showHelp() {
  const touch = coarse() && !keyboardSeen;
  const text = build === 'fullscreen' ?
      (touch ? 'Tap: next pattern · swipe left / right: family · swipe up / down: spread · ' +
               'long press or ✕: end' :
               'F1–F9, Space, Left and Right as on a PC keyboard · Esc ends · ' +
               'Ctrl+F11 / Ctrl+F12 slower / faster · Alt+Pause pause · ' +
               'Ctrl+F5 save a picture') :
      (touch ? 'Tap the menu buttons · drag ◢ to resize · the tools above do the rest' :
               'F1–F9 as the menu buttons · Ctrl+F11 / Ctrl+F12 slower / faster · ' +
               'Alt+Pause pause · Ctrl+F5 save a picture · Alt+Enter cover the display');
  byId('keys').textContent = text;
}
showHelp();

if (refusal) {
  say(`kolra cannot start on this link: ${refusal}.`, 'kolra: link refused');
  Module.noInitialRun = true;
  running = false;
} else if (location.protocol === 'file:') {
  say('kolra cannot run from a file, as the browser does not let a page opened from a file ' +
          'load its index.wasm: serve the folder instead, for example with ' +
          '"bash scripts/dev.sh web", and open http://127.0.0.1:8000/.',
      'kolra cannot run from a file');
  Module.noInitialRun = true;
  Module.instantiateWasm = () => ({});
  running = false;
}
if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
  say('kolra cannot run here: this browser does not support WebAssembly.', 'kolra cannot run');
  Module.onAbort = () => {};
  return;
}
// The program's code is fetched here, so that a failure can say what failed.
if (running) {
  Module.instantiateWasm = (imports, done) => {
    const failed = (what) => {
      if (running) say(`kolra could not be loaded: ${what}.`, 'kolra could not be loaded');
      running = false;
    };
    fetch('index.wasm', {credentials: 'same-origin'})
        .then((response) => {
          if (!response.ok) {
            failed(`index.wasm could not be fetched from the server (HTTP ${response.status})`);
            return null;
          }
          // Compiled while it arrives where the server names its type.
          if (typeof WebAssembly.instantiateStreaming === 'function' &&
              response.headers.get('Content-Type') === 'application/wasm') {
            return WebAssembly.instantiateStreaming(response, imports);
          }
          return response.arrayBuffer().then((bytes) => WebAssembly.instantiate(bytes, imports));
        })
        .then((result) => result && done(result.instance, result.module))
        .catch((error) => failed(`index.wasm could not be fetched or compiled (${error.message})`));
    return {};
  };
}
Module.onAbort = () => {
  if (running) {
    say('kolra stopped: the program failed in this browser.', 'kolra stopped');
  }
  running = false;
};
Module.print = (text) => console.log(text);
Module.printErr = (text) => console.warn(text);

// Input for the program, oldest first. Types as host/screen/web/web_screen.cpp reads them.
const kKeyDown = 1, kKeyUp = 2, kClick = 3, kButtonDown = 4, kResize = 5, kClose = 6;
const events = [];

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
  if (!keyboardSeen) {
    keyboardSeen = true;
    showHelp();
  }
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
// Inside another page's frame, these see keys only while kolra has the focus.
window.addEventListener('keydown', onKey, true);
window.addEventListener('keyup', onKey, true);
// A key of the program pressed and released, for the touch gestures and the tool strip.
function tapKey(name, modifiers = {}) {
  if (!running) return;
  const key = (type) =>
      ({type, name, shift: false, ctrl: !!modifiers.ctrl, alt: !!modifiers.alt, repeat: false});
  events.push(key(kKeyDown), key(kKeyUp));
}

// --- Pointers on the canvas: the mouse and, in the windowed build, a finger, as clicks. ---
function surfacePoint(type, event) {
  const box = canvas.getBoundingClientRect();
  return {
    type,
    x: Math.floor((event.clientX - box.left) * picture.width / (box.width || 1)),
    y: Math.floor((event.clientY - box.top) * picture.height / (box.height || 1)),
  };
}
let heldPointer = null;
canvas.addEventListener('pointerdown', (event) => {
  if (!running || event.button !== 0) return;
  canvas.focus({preventScroll: true});
  if (build === 'fullscreen' && event.pointerType !== 'mouse') {
    gestureStart(event);
    return;
  }
  if (build !== 'windowed' || heldPointer !== null) return;
  heldPointer = event.pointerId;
  canvas.setPointerCapture(event.pointerId);
  events.push(surfacePoint(kButtonDown, event));
  event.preventDefault();
});
canvas.addEventListener('pointerup', (event) => {
  if (build === 'fullscreen') {
    gestureEnd(event);
    return;
  }
  if (event.pointerId !== heldPointer) return;
  heldPointer = null;
  if (running) events.push(surfacePoint(kClick, event));
});
canvas.addEventListener('pointercancel', (event) => {
  if (event.pointerId === heldPointer) heldPointer = null;
  gesture = null;
});
byId('close').addEventListener('click', () => {
  if (running) events.push({type: kClose});
});

// --- The full-screen build's gestures: tap Space, swipes the arrows and F1 / F9, a long
// press Esc. A second finger (a pinch) cancels the gesture. ---
const kSwipe = 30;       // CSS pixels a finger moves for a swipe
const kLongPress = 600;  // milliseconds held still for Esc
let gesture = null;
function gestureStart(event) {
  if (gesture !== null) {
    clearTimeout(gesture.timer);
    gesture = null;
    return;
  }
  const start = {id: event.pointerId, x: event.clientX, y: event.clientY};
  start.timer = setTimeout(() => {
    if (gesture === start && !start.moved) {
      gesture = null;
      page.lastGesture = 'long press';
      tapKey('Escape');
    }
  }, kLongPress);
  gesture = start;
  event.preventDefault();
}
canvas.addEventListener('pointermove', (event) => {
  if (gesture && event.pointerId === gesture.id &&
      Math.hypot(event.clientX - gesture.x, event.clientY - gesture.y) > 10) {
    gesture.moved = true;
  }
});
function gestureEnd(event) {
  if (!gesture || event.pointerId !== gesture.id) return;
  clearTimeout(gesture.timer);
  const dx = event.clientX - gesture.x, dy = event.clientY - gesture.y;
  gesture = null;
  let gestureKey = {key: 'Space', what: 'tap'};
  if (Math.max(Math.abs(dx), Math.abs(dy)) >= kSwipe) {
    if (Math.abs(dx) >= Math.abs(dy)) {
      gestureKey = dx < 0 ? {key: 'ArrowLeft', what: 'swipe left'} :
                            {key: 'ArrowRight', what: 'swipe right'};
    } else {
      gestureKey = dy < 0 ? {key: 'F1', what: 'swipe up'} : {key: 'F9', what: 'swipe down'};
    }
  } else if (Math.hypot(dx, dy) > 10) {
    return;  // neither a tap nor a swipe
  }
  page.lastGesture = gestureKey.what;
  tapKey(gestureKey.key);
}

// --- The touch layer over the menu bar. Each button's target is as wide as the button and,
// row by row, at least 44 CSS pixels tall, reaching down over the picture where the bar is
// lower; when the buttons themselves are narrower than that (a small pixel size), a tap on the
// bar opens the bar scaled: each button drawn large enough in a pad of its own. ---
const kTarget = 44;
let buttons = [];
function sendButton(box) {
  const x = box.x + (box.width >> 1), y = box.y + (box.height >> 1);
  events.push({type: kButtonDown, x, y}, {type: kClick, x, y});
}
function layOutTouchBar() {
  touchBar.replaceChildren();
  touchBar.hidden = !(touchable() && build === 'windowed' && buttons.length && !frame.hidden);
  if (touchBar.hidden) return;
  const rows = Array.from(new Set(buttons.map((box) => box.y))).sort((a, b) => a - b);
  const barBottom = buttons.reduce((bottom, box) => Math.max(bottom, box.y + box.height), 0);
  const height = Math.max(toCss(barBottom), rows.length * kTarget);
  const rowHeight = height / rows.length;
  const narrow = buttons.some((box) => toCss(box.width) < kTarget);
  touchBar.style.height = height + 'px';
  touchBar.classList.toggle('narrow', narrow);
  if (narrow) {
    const target = document.createElement('button');
    target.type = 'button';
    target.className = 'touch-target whole';
    target.setAttribute('aria-label', 'The menu bar, shown larger');
    target.addEventListener('click', openMenuPad);
    touchBar.append(target);
    return;
  }
  buttons.forEach((box, index) => {
    const target = document.createElement('button');
    target.type = 'button';
    target.className = 'touch-target';
    target.setAttribute('aria-label', `Menu button F${index + 1}`);
    target.style.left = toCss(box.x) + 'px';
    target.style.width = toCss(box.width) + 'px';
    target.style.top = rows.indexOf(box.y) * rowHeight + 'px';
    target.style.height = rowHeight + 'px';
    target.addEventListener('click', () => {
      if (running) sendButton(box);
    });
    touchBar.append(target);
  });
}
function openMenuPad() {
  menuPad.replaceChildren();
  // Whole device pixels per bar pixel, enough for a target of kTarget CSS pixels.
  const lowest = buttons.reduce((least, box) => Math.min(least, box.height), Infinity);
  const scale = Math.ceil(kTarget * ratio() / lowest);
  buttons.forEach((box, index) => {
    const target = document.createElement('button');
    target.type = 'button';
    target.className = 'pad-button';
    target.setAttribute('aria-label', `Menu button F${index + 1}`);
    const large = document.createElement('canvas');
    large.width = box.width * scale;
    large.height = box.height * scale;
    large.style.width = box.width * scale / ratio() + 'px';
    large.style.height = box.height * scale / ratio() + 'px';
    const drawing = large.getContext('2d');
    drawing.imageSmoothingEnabled = false;
    drawing.drawImage(
        picture.canvas, box.x, box.y, box.width, box.height, 0, 0, large.width, large.height);
    target.append(large);
    target.addEventListener('click', () => {
      menuPad.hidden = true;
      if (running) sendButton(box);
    });
    menuPad.append(target);
  });
  menuPad.hidden = false;
}
menuPad.addEventListener('click', (event) => {
  if (event.target === menuPad) menuPad.hidden = true;
});

// --- Layout. ---
// The room the frame has in the page, in CSS pixels: main's box less the frame's border and
// caption.
function room() {
  const chrome = frame.offsetHeight - surface.offsetHeight;
  const border = frame.offsetWidth - surface.offsetWidth;
  return {
    width: Math.max(
        16, main.clientWidth - border - 2 * parseFloat(getComputedStyle(main).paddingLeft)),
    height: Math.max(
        16, main.clientHeight - chrome - 2 * parseFloat(getComputedStyle(main).paddingTop)),
  };
}
let reported = {width: 0, height: 0};
// The windowed surface's size in the program's pixels goes to the program when it changed.
function reportSurface() {
  if (build !== 'windowed' || frame.hidden || !running) return;
  const offset = surfaceOffset();
  const width = toSurface(surface.clientWidth - offset.x);
  const height = toSurface(surface.clientHeight - offset.y);
  if (width === reported.width && height === reported.height) return;
  reported = {width, height};
  events.push({type: kResize, width, height});
}
// The windowed frame fits the page: on a phone or tablet it fills the room, elsewhere it keeps
// the size asked for where that fits.
function fitFrame(fill) {
  if (build !== 'windowed' || frame.hidden || document.fullscreenElement) return;
  const space = room();
  const width = fill ? space.width : Math.min(surface.offsetWidth, space.width);
  const height = fill ? space.height : Math.min(surface.offsetHeight, space.height);
  surface.style.width = width + 'px';
  surface.style.height = height + 'px';
}
// The full-screen build's picture: centred in its surface at whole device pixels per pixel,
// the most that fit; only a picture larger than the viewport (after turning the phone) is
// shown smaller than that, still unsmoothed.
// Either way the canvas starts on the next whole step (unit()), wherever the page's text put
// the surface.
const layoutStep = () => unit().css;
const snap = (css) => Math.ceil(css / layoutStep() - 1e-6) * layoutStep() - css;
// The windowed surface's offset from its box to its picture's first device pixel.
function surfaceOffset() {
  const box = surface.getBoundingClientRect();
  return {x: snap(box.left + surface.clientLeft), y: snap(box.top + surface.clientTop)};
}
function placeCanvas() {
  if (!picture.width) return;
  let scale = pixelSize, left = 0, top = 0;
  if (build === 'windowed') {
    const offset = surfaceOffset();
    left = offset.x;
    top = offset.y;
  } else {
    const box = surface.getBoundingClientRect();
    const across = toDevice(surface.clientWidth), down = toDevice(surface.clientHeight);
    scale = Math.floor(Math.min(across / picture.width, down / picture.height));
    if (scale < 1) scale = Math.min(across / picture.width, down / picture.height);
    const half = (room) => Math.floor(room / 2 / ratio() / layoutStep()) * layoutStep();
    left = snap(box.left) + half(across - picture.width * scale);
    top = snap(box.top) + half(down - picture.height * scale);
  }
  const whole = Number.isInteger(scale) && scale > 1;
  const wasDirect = picture.canvas === canvas;
  const width = whole ? picture.width * scale : picture.width;
  const height = whole ? picture.height * scale : picture.height;
  if (!whole) {
    picture.canvas = canvas;
    picture.context = context;
  } else if (wasDirect || !picture.canvas) {
    picture.canvas = document.createElement('canvas');
    picture.context = picture.canvas.getContext('2d', {alpha: false});
  }
  if (picture.canvas !== canvas &&
      (picture.canvas.width !== picture.width || picture.canvas.height !== picture.height)) {
    picture.canvas.width = picture.width;
    picture.canvas.height = picture.height;
    image = null;
    page.redrawWhole();
  }
  if (canvas.width !== width || canvas.height !== height ||
      (picture.canvas === canvas) !== wasDirect) {
    canvas.width = width;
    canvas.height = height;
    if (context) context.imageSmoothingEnabled = false;
    if (picture.canvas !== canvas && context) {
      context.drawImage(picture.canvas, 0, 0, width, height);
    } else {
      page.redrawWhole();
    }
  }
  shownScale = scale;
  canvas.style.width = picture.width * scale / ratio() + 'px';
  canvas.style.height = picture.height * scale / ratio() + 'px';
  canvas.style.left = left + 'px';
  canvas.style.top = top + 'px';
}
function layOut() {
  placeCanvas();
  reportSurface();
  layOutTouchBar();
}
// The surface resized (its grip, the program's own size), or the room around it (the phone
// turned, the tools hidden, the help line wrapping anew).
if (typeof ResizeObserver === 'function') {
  new ResizeObserver(() => layOut()).observe(surface);
  new ResizeObserver(() => {
    fitFrame(coarse());
    layOut();
  }).observe(main);
}
let lastViewport = {width: window.innerWidth, height: window.innerHeight};
window.addEventListener('resize', () => {
  const turned =
      (window.innerWidth > window.innerHeight) !== (lastViewport.width > lastViewport.height);
  lastViewport = {width: window.innerWidth, height: window.innerHeight};
  if (!pixelSizeChosen && turned) pixelSize = defaultPixelSize();
  fitFrame(coarse());
  layOut();
});

// The resize grip at the frame's corner, for a finger as for a mouse.
let dragging = null;
grip.addEventListener('pointerdown', (event) => {
  if (build !== 'windowed') return;
  dragging = {
    id: event.pointerId,
    x: event.clientX,
    y: event.clientY,
    width: surface.offsetWidth,
    height: surface.offsetHeight
  };
  grip.setPointerCapture(event.pointerId);
  event.preventDefault();
});
grip.addEventListener('pointermove', (event) => {
  if (!dragging || event.pointerId !== dragging.id) return;
  const space = room();
  const width = Math.min(space.width, Math.max(16, dragging.width + event.clientX - dragging.x));
  const height = Math.min(space.height, Math.max(16, dragging.height + event.clientY - dragging.y));
  surface.style.width = width + 'px';
  surface.style.height = height + 'px';
});
const dragEnd = (event) => {
  if (dragging && event.pointerId === dragging.id) dragging = null;
};
grip.addEventListener('pointerup', dragEnd);
grip.addEventListener('pointercancel', dragEnd);

// --- The browser's full-screen mode. Esc stays the program's where the browser lets a page
// keep it. The full-screen build takes the whole page there, tool strip and all; Alt+Enter
// in the windowed build gives the frame's surface the display. ---
function enterFullScreen(element) {
  if (!element.requestFullscreen) return;
  element.requestFullscreen()
      .then(() => {
        if (navigator.keyboard && navigator.keyboard.lock) {
          navigator.keyboard.lock(['Escape']).catch(() => {});
        }
        canvas.focus({preventScroll: true});
      })
      .catch(() => {});
}
function toggleFullScreen(element) {
  if (document.fullscreenElement) {
    document.exitFullscreen().catch(() => {});
  } else {
    enterFullScreen(element);
  }
}

// --- The tool strip: the screen's keys, the pixel size and a link to what is on screen. ---
let view = '';  // "family=…&pattern=…[&speed=…]" from the program
function link() {
  const parts = [];
  if (build === 'fullscreen') parts.push('build=fullscreen');
  if (view) parts.push(view);
  if (pixelSizeChosen) parts.push('zoom=' + pixelSize);
  return location.origin + location.pathname + (parts.length ? '?' + parts.join('&') : '');
}
let noteTimer = 0;
function showNote(text) {
  note.textContent = text;
  note.hidden = false;
  clearTimeout(noteTimer);
  noteTimer = setTimeout(() => {
    note.hidden = true;
  }, 4000);
}
function copyLink() {
  const text = link();
  page.lastLink = text;
  const copied = () => showNote('Link copied: ' + text);
  const shownOnly = () => showNote('The link (copy it from here): ' + text);
  if (navigator.clipboard && navigator.clipboard.writeText) {
    navigator.clipboard.writeText(text).then(copied, shownOnly);
  } else {
    shownOnly();
  }
}
function choosePixelSize(size) {
  if (size === pixelSize) return;
  pixelSizeChosen = true;
  if (build === 'fullscreen') {
    // The full-screen build's display keeps its size while it runs, as a video mode does:
    // it starts again, on the same view, with the new pixels.
    location.replace(link().replace(/zoom=[0-9]+/, 'zoom=' + size));
    return;
  }
  pixelSize = size;
  markPixelSize();
  layOut();
}
function markPixelSize() {
  for (const button of tools.querySelectorAll('[data-size]'))
    button.setAttribute('aria-pressed', String(Number(button.dataset.size) === pixelSize));
}
const toolActions = {
  slower: () => tapKey('F11', {ctrl: true}),
  faster: () => tapKey('F12', {ctrl: true}),
  pause: () => tapKey('Pause', {alt: true}),
  picture: () => tapKey('F5', {ctrl: true}),
  'full-screen': () =>
      toggleFullScreen(build === 'fullscreen' ? document.documentElement : surface),
  link: copyLink,
  end: () => tapKey('Escape'),
  hide: () => {
    document.body.classList.add('tools-hidden');
    byId('tools-show').focus({preventScroll: true});
  },
  show: () => document.body.classList.remove('tools-hidden'),
};
for (const button of document.querySelectorAll('[data-tool]')) {
  button.addEventListener('click', () => toolActions[button.dataset.tool]());
}
for (const button of tools.querySelectorAll('[data-size]')) {
  button.addEventListener('click', () => choosePixelSize(Number(button.dataset.size)));
}
// The sizes on offer: 1×, 2×, 3× and the device's own when it is another.
if (pixelSize > 3) {
  const button = tools.querySelector('[data-size="3"]').cloneNode(true);
  button.dataset.size = String(pixelSize);
  button.textContent = pixelSize + '×';
  button.addEventListener('click', () => choosePixelSize(pixelSize));
  tools.querySelector('[data-size="3"]').after(button);
}
markPixelSize();
byId('tool-end').hidden = build !== 'fullscreen';
// Double taps and pinches on the picture are kolra's; the browser zooms the rest of the page
// only (the surface's touch-action: none), and never on a double tap.

// --- Animation frames are asked for only while the program has something new to show, so
// that a picture that stands still costs the browser nothing. ---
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
  setting: (name) => settings.get(name),
  pixelSize: () => pixelSize,
  defaultPixelSize,
  view: () => view,
  buttons: () => buttons,
  link,
  calls: 0,
  puts: 0,     // areas put on the canvas
  frames: 0,   // animation frames that put any
  offered: 0,  // animation frames the browser offered
  lastKey: null,
  lastGesture: null,
  lastLink: null,
  connect() {
    // Opaque, and desynchronized: the canvas goes to the display without waiting for the
    // rest of the page, which spares the browser a round of its own work at every frame.
    context =
        canvas.getContext ? canvas.getContext('2d', {alpha: false, desynchronized: true}) : null;
    if (!context) {
      say('kolra cannot run here: this browser gives the page no canvas to draw on.',
          'kolra cannot run');
    }
    return context !== null;
  },
  // The full-screen build's display: the viewport, in the program's pixels.
  displaySize() {
    return {width: toSurface(main.clientWidth), height: toSurface(main.clientHeight)};
  },
  open(width, height, fullScreen, title) {
    if (!context && !page.connect()) return false;
    frame.classList.toggle('fullscreen', fullScreen);
    frame.classList.toggle('windowed', !fullScreen);
    frame.hidden = false;
    page.setTitle(title);
    page.size(width, height);
    reported = {width, height};
    if (!fullScreen) {
      surface.style.width = toCss(width) + 'px';
      surface.style.height = toCss(height) + 'px';
      fitFrame(coarse());
    }
    layOut();
    // Inside another page, kolra takes the focus only when the user gives it.
    if (!embedded) canvas.focus({preventScroll: true});
    return true;
  },
  size(width, height) {
    if (picture.width === width && picture.height === height) return;
    picture.width = width;
    picture.height = height;
    placeCanvas();
  },
  close() {
    if (document.fullscreenElement && document.exitFullscreen) {
      document.exitFullscreen().catch(() => {});
    }
    frame.hidden = true;
    menuPad.hidden = true;
    layOutTouchBar();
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
  // `bytes` is the program's whole picture, bytes red, green, blue, alpha; only the area
  // x, y, width, height of it is new. The image over it is made again only when the picture
  // moved, changed size, or the program's memory grew.
  put(bytes, x, y, width, height, frameWidth, frameHeight) {
    page.size(frameWidth, frameHeight);
    if (!image || image.data.buffer !== bytes.buffer ||
        image.data.byteOffset !== bytes.byteOffset || image.width !== frameWidth ||
        image.height !== frameHeight) {
      const pixels = new Uint8ClampedArray(bytes.buffer, bytes.byteOffset, bytes.length);
      image = new ImageData(pixels, frameWidth, frameHeight);
    }
    picture.context.putImageData(image, 0, 0, x, y, width, height);
    if (picture.canvas !== canvas) {
      const scale = shownScale;
      context.drawImage(
          picture.canvas, x, y, width, height, x * scale, y * scale, width * scale, height * scale);
    }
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
  // What only the program knows: the view for a link, the menu bar's buttons.
  facts(text, boxes) {
    view = text;
    const changed = JSON.stringify(boxes) !== JSON.stringify(buttons);
    buttons = boxes;
    if (changed) layOutTouchBar();
  },
  // Alt+Enter in the windowed build: the frame's surface covers the display, or no longer.
  coverDisplay() { toggleFullScreen(surface); },
  // The program's picture, a pixel of it a pixel of the PNG.
  pictureUrl: () => picture.canvas.toDataURL('image/png'),
  pictureSize: () => ({width: picture.width, height: picture.height}),
  shownScale: () => shownScale,
  screenshot() {
    picture.canvas.toBlob((blob) => {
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
    if (status === 0) {
      say('kolra has ended.' + again, 'kolra has ended');
    } else if (status === 2) {
      say(`kolra cannot start on this link: ${reason}.`, 'kolra: link refused');
    } else {
      say(`kolra stopped: ${reason || 'status ' + status}.` + again, 'kolra stopped');
    }
    menuPad.hidden = true;
  },
};
Module.kolraPage = page;
window.kolra = page;

// Installed or not, the page starts with the server gone once it has been seen: the service
// worker keeps its files. A page opened from a file, or a browser without service workers,
// runs as before.
if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol) && !refusal) {
  // The browser itself asks for sw.js again at later starts, and a new build then replaces
  // the cache for the next one.
  window.addEventListener('load', () => {
    navigator.serviceWorker.register('sw.js').catch(() => {});
  });
}
})();
