// The page's side of the program: its command line from the URL, its output on the console, and
// for whoever drives the page its exit code (on the body) and the frames' timings.
'use strict';

// "?seed=7&autoplay=1&levels=1" is "--seed 7 --autoplay --levels 1"; a flag given 0 is left out.
// "trace=console" writes the trace to standard output, which is the console, a line a call.
function commandLine(search) {
  const flags = new Set(['autoplay', 'headless', 'editor', 'dev']);
  const args = [];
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

const statusLine = document.getElementById('status');
var Module = {
  canvas: document.getElementById('canvas'),
  arguments: commandLine(location.search),
  print: (line) => console.log(line),
  printErr: (line) => console.error(line),
  setStatus: (text) => { statusLine.textContent = text.replace(/\(\d+\/\d+\)/, ''); },
  onExit: (code) => { document.body.dataset.exitCode = String(code); },
  preMainLoop: () => { callbackStart = performance.now(); },
  postMainLoop: () => {
    const now = performance.now();
    if (frameStats.firstFrame === null) frameStats.firstFrame = now;
    frameStats.frames += 1;
    frameStats.callbackTimes.push(now - callbackStart);
    if (frameStats.callbackTimes.length > 1000) frameStats.callbackTimes.shift();
  },
};
