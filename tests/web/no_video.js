// The WebAssembly kolra-render has no codec libraries: --video is refused before the run with
// one line and status 2, and leaves no file.
//   node no_video.js WASM_SCRIPT SCRATCH
// Exits 77 (skipped) when the WebAssembly build is not there.
'use strict';
const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');

const [wasmArgument, scratch] = process.argv.slice(2);
const wasm = wasmArgument && path.resolve(wasmArgument);
if (!wasm || !fs.existsSync(wasm)) {
  console.log(`skipped: no WebAssembly kolra-render at ${wasm}`);
  process.exit(77);
}
fs.mkdirSync(scratch, {recursive: true});
const clip = path.join(scratch, 'clip.mp4');
const result = childProcess.spawnSync(
    process.execPath, [wasm, '--steps', '10', '--video', clip], {cwd: scratch});
if (result.error) throw result.error;
const lines = result.stderr.toString().split('\n').filter((line) => line !== '');
const problems = [];
if (result.status !== 2) problems.push(`exit status ${result.status}, not 2`);
if (lines.length !== 1 || !lines[0].startsWith('kolra-render: --video: ') ||
    !lines[0].includes('no video')) {
  problems.push(`standard error: ${JSON.stringify(lines)}`);
}
if (fs.existsSync(clip)) problems.push('a clip was written');
if (problems.length > 0) {
  console.log(problems.join('\n'));
  process.exit(1);
}
console.log(`refused as it should be: ${lines[0]}`);
