// Runs every scenario through the native kolra-render and through the WebAssembly one under
// Node (or the Windows one under Wine, given an .exe), and requires the same exit status,
// standard output (the trace), standard error and PNG bytes from both.
//   node compare_render.js NATIVE WASM_SCRIPT|WINDOWS_EXE SCENARIOS SCRATCH
// Exits 77 (skipped) when the other build is not there.
'use strict';
const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');

const [native, wasm, scenarioFile, scratch] = process.argv.slice(2);
const windows = wasm !== undefined && wasm.endsWith('.exe');
if (!wasm || !fs.existsSync(wasm)) {
  console.log(`skipped: no ${windows ? 'Windows' : 'WebAssembly'} kolra-render at ${wasm} (the ${
      windows ? 'windows' : 'web'} preset is not built, or its build failed)`);
  process.exit(77);
}
const [otherCommand, otherArgs] = windows ? ['wine', [wasm]] : [process.execPath, [wasm]];
fs.mkdirSync(scratch, {recursive: true});

const scenarios = fs.readFileSync(scenarioFile, 'utf8')
                      .split('\n')
                      .map((line) => line.trim())
                      .filter((line) => line !== '' && !line.startsWith('#'));

function run(command, args, png) {
  // Without a graphics mode there is no picture, and the tool refuses --png.
  const picture = args.includes('--no-graphics') ? [] : ['--png', png];
  const result = childProcess.spawnSync(
      command, [...args, '--trace', ...picture], {maxBuffer: 1 << 30, cwd: scratch});
  if (result.error) throw result.error;
  return {
    status: result.status,
    out: result.stdout,
    err: result.stderr.toString(),
    png: fs.existsSync(png) ? fs.readFileSync(png) : null,
  };
}

// The first line on which two traces part, for the report.
function firstDifference(a, b) {
  const left = a.toString().split('\n');
  const right = b.toString().split('\n');
  for (let i = 0; i < Math.max(left.length, right.length); ++i) {
    if (left[i] !== right[i]) return `line ${i + 1}: native "${left[i]}", wasm "${right[i]}"`;
  }
  return 'none';
}

let failures = 0;
let lines = 0;
scenarios.forEach((line, index) => {
  // "! ARGS": a command line the tool must refuse, alike in both builds.
  const refused = line.startsWith('!');
  const scenario = refused ? line.slice(1).trim() : line;
  const args = scenario.split(/\s+/);
  const a = run(native, args, path.join(scratch, `native-${index}.png`));
  const b = run(otherCommand, [...otherArgs, ...args], path.join(scratch, `wasm-${index}.png`));
  const problems = [];
  if (a.status !== b.status) problems.push(`exit status ${a.status} native, ${b.status} wasm`);
  if (!a.out.equals(b.out)) problems.push(`trace differs at ${firstDifference(a.out, b.out)}`);
  if (a.err !== b.err) problems.push(`standard error: native "${a.err}", wasm "${b.err}"`);
  if ((a.png === null) !== (b.png === null)) {
    problems.push(`PNG written by one only (native ${a.png !== null}, wasm ${b.png !== null})`);
  } else if (a.png !== null && !a.png.equals(b.png)) {
    problems.push(`PNG differs (${a.png.length} bytes native, ${b.png.length} wasm)`);
  }
  if (!refused && !args.includes('--no-graphics') && a.png === null) {
    problems.push('no PNG written');
  }
  if (refused ? a.status !== 2 : a.status !== 0) {
    problems.push(`native status ${a.status}, expected ${refused ? 2 : 0}: ${a.err}`);
  }
  lines += a.out.toString().split('\n').length - 1;
  if (problems.length) {
    ++failures;
    console.log(`FAIL kolra-render ${scenario}\n  ${problems.join('\n  ')}`);
  }
});
console.log(
    `${scenarios.length - failures} passed, ${failures} failed ` +
    `(${scenarios.length} scenarios, ${lines} trace lines compared)`);
fs.rmSync(scratch, {recursive: true, force: true});
process.exit(failures ? 1 : 0);
