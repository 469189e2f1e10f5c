// The page's side of the program: its command line from the URL, its output on the console, its
// stored progress, and for whoever drives the page its exit code and the count of stored writes
// (on the body) and the frames' timings.
'use strict';

// "?seed=7&autoplay=1&levels=1" is "--seed 7 --autoplay --levels 1"; a flag given 0 is left out.
// "trace=console" writes the trace to standard output, which is the console, a line a call.
// Without a window size the game takes the viewport's, drawn at the device's pixel density.
function commandLine(search) {
  const flags = new Set(['autoplay', 'headless', 'editor', 'dev']);
  const args = [];
  if (!new URLSearchParams(search).has('window')) {
    const side = (pixels) => Math.min(8192, Math.max(16, Math.floor(pixels)));
    args.push('--window', `${side(window.innerWidth)}x${side(window.innerHeight)}`);
  }
  for (const [name, value] of new URLSearchParams(search)) {
    if (name === 'trace' && value === 'console') args.push('--trace', '/dev/stdout');
    else if (!flags.has(name)) args.push('--' + name, value);
    else if (value !== '0' && value !== 'false') args.push('--' + name);
  }
  return args;
}

// Milliseconds since the page started: when the first frame was done, and how long the last
// frames' callbacks took (the most recent thousand).
const frameStats = { firstFrame: null, frames: 0, callbackTimes: [] };
let callbackStart = 0;

const loading = document.getElementById('loading');
const problem = document.getElementById('problem');

// A page that cannot run the game says why, in words, instead of staying blank.
function showProblem(text) {
  loading.hidden = true;
  problem.textContent = text;
  problem.hidden = false;
}

function missingFeature() {
  if (typeof WebAssembly !== 'object') return 'WebAssembly';
  const canvas = document.createElement('canvas');
  if (!canvas.getContext('webgl') && !canvas.getContext('experimental-webgl')) return 'WebGL';
  return null;
}

// Emscripten reports the content's download as "Downloading data... (loaded/total)".
function showProgress(text) {
  const parts = /\((\d+)\/(\d+)\)/.exec(text);
  if (!parts) return;
  const share = Math.round(100 * Number(parts[1]) / Math.max(1, Number(parts[2])));
  loading.querySelector('.fill').style.width = share + '%';
  loading.setAttribute('aria-valuenow', String(share));
}

// Stored progress lives in the browser's storage: the program's data folder is an IndexedDB file
// system, read before the program starts and written through after each save, which ends with a
// rename into place. Without storage (a private window, say) the game plays on and says so once.
const dataRoot = '/home/web_user/.local/share';
const storage = { syncing: false, again: false, writes: 0, failed: false };

function storageUnavailable() {
  if (storage.failed) return;
  storage.failed = true;
  document.body.dataset.storageNotices = String(Number(document.body.dataset.storageNotices || 0) + 1);
  const notice = document.getElementById('notice');
  notice.textContent = 'This browser does not keep the game\'s progress here; it will start afresh next time.';
  notice.hidden = false;
  setTimeout(() => { notice.hidden = true; }, 6000);
}

function writeThrough() {
  if (storage.failed) return;
  if (storage.syncing) {
    storage.again = true;
    return;
  }
  storage.syncing = true;
  FS.syncfs(false, (error) => {
    storage.syncing = false;
    if (error) storageUnavailable();
    else document.body.dataset.storedWrites = String(++storage.writes);
    if (storage.again) {
      storage.again = false;
      writeThrough();
    }
  });
}

function openStorage() {
  FS.mkdirTree(dataRoot);
  try {
    FS.mount(IDBFS, {}, dataRoot);
  } catch (error) {
    storageUnavailable();
    return;
  }
  addRunDependency('stored progress');
  FS.syncfs(true, (error) => {
    if (error) storageUnavailable();
    removeRunDependency('stored progress');
  });
  const rename = FS.rename;
  FS.rename = (from, to) => {
    rename(from, to);
    if (to.startsWith(dataRoot + '/')) writeThrough();
  };
}

var Module = {
  canvas: document.getElementById('canvas'),
  preRun: [openStorage],
  arguments: commandLine(location.search),
  print: (line) => console.log(line),
  printErr: (line) => console.error(line),
  setStatus: showProgress,
  onAbort: () => showProblem('The game stopped because of an error. Reloading the page starts it again.'),
  onExit: (code) => { document.body.dataset.exitCode = String(code); },
  preMainLoop: () => { callbackStart = performance.now(); },
  postMainLoop: () => {
    const now = performance.now();
    if (frameStats.firstFrame === null) {
      frameStats.firstFrame = now;
      loading.hidden = true;
    }
    frameStats.frames += 1;
    frameStats.callbackTimes.push(now - callbackStart);
    if (frameStats.callbackTimes.length > 1000) frameStats.callbackTimes.shift();
  },
};

// Browsers start sound only in answer to a gesture, and a touch counts as one when it ends. SDL
// tries once, at the first touchstart, which is too early; the page tries again at the end of each
// touch, click or key until the sound plays.
const gestures = ['touchend', 'pointerup', 'click', 'keydown'];
function startSound() {
  const sound = Module.SDL2 && Module.SDL2.audioContext;
  if (!sound || document.hidden) return;
  if (sound.state === 'running') {
    for (const kind of gestures) document.removeEventListener(kind, startSound, true);
  } else {
    sound.resume();
  }
}
for (const kind of gestures) document.addEventListener(kind, startSound, true);

// A hidden tab pauses the game (the program hears of it itself); its sound stops with it and goes
// on when the tab is shown, if it was playing: a sound the page had no touch for stays silent.
let soundWasPlaying = false;
document.addEventListener('visibilitychange', () => {
  const sound = Module.SDL2 && Module.SDL2.audioContext;
  if (!sound) return;
  if (document.hidden) {
    soundWasPlaying = sound.state === 'running';
    if (soundWasPlaying) sound.suspend();
  } else if (soundWasPlaying) {
    sound.resume();
  }
});

// Installs the site for offline play; a page served from a file or an insecure origin just runs.
if ('serviceWorker' in navigator && window.isSecureContext) {
  navigator.serviceWorker.register('sw.js').catch((error) => console.warn('offline copy unavailable:', error));
}

if (!new URLSearchParams(location.search).has('window')) document.body.classList.add('fills-viewport');

const missing = missingFeature();
if (missing) {
  showProblem(`Linkpaint needs ${missing}, which this browser does not offer or has turned off. ` +
              'A current browser, or turning hardware acceleration on, lets it run.');
} else {
  const program = document.createElement('script');
  program.src = 'linkpaint.js';
  program.onerror = () => showProblem('The game could not be downloaded. Check the connection and reload the page.');
  document.body.appendChild(program);
}
