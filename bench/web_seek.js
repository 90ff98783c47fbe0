'use strict';
// How long the web player's seeks take in a long game, in the module under
// Node: the worlds saved ahead (as the page saves them in idle slices), then
// seeks to the end, the start and points between, each with its frame
// composed and put in the canvas's colours.
//
//   node bench/web_seek.js MODULE_DIR DATA REPLAY
const fs = require('fs');
const path = require('path');

async function main() {
  const [moduleDir, dataDir, replayPath] = process.argv.slice(2);
  const create = require(path.resolve(moduleDir, 'rerador-player.js'));
  const m = await create({
    wasmBinary: fs.readFileSync(path.join(moduleDir, 'rerador-player.wasm')),
    print: () => {},
  });
  for (const name of fs.readdirSync(dataDir).filter((n) => n.endsWith('.bmp'))) {
    m.FS.writeFile(name, fs.readFileSync(path.join(dataDir, name)));
  }
  const replay = fs.readFileSync(replayPath);
  const open = () => {
    const at = m._malloc(replay.length);
    m.HEAPU8.set(replay, at);
    if (m._player_open(at, replay.length) !== 0) {
      throw new Error(m.UTF8ToString(m._player_error()));
    }
    m._free(at);
  };
  open();
  const ticks = m._player_recorded_ticks();
  const ms = (f) => {
    const start = process.hrtime.bigint();
    f();
    return Number(process.hrtime.bigint() - start) / 1e6;
  };
  const show = () => m._player_rgba(m._player_compose());
  console.log(`game: ${ticks} ticks (${(ticks / 50 / 60).toFixed(1)} min)`);
  console.log(`a seek to the end before any world is saved ahead: ${ms(() => { m._player_seek(ticks); show(); }).toFixed(0)} ms`);
  open();
  let slices = 0;
  const scan = ms(() => {
    while (m._player_scan(3000) !== -1) {
      ++slices;
    }
  });
  console.log(`saving the worlds ahead: ${scan.toFixed(0)} ms in ${slices + 1} slices of 3000 ticks`);
  for (const t of [ticks, 0, Math.floor(ticks / 2), ticks - 1, Math.floor(ticks / 3)]) {
    console.log(`seek to tick ${t}: ${ms(() => { m._player_seek(t); show(); }).toFixed(1)} ms`);
  }
  const steps = 500;
  m._player_seek(0);
  const play = ms(() => {
    for (let i = 0; i < steps; ++i) {
      m._player_tick();
      show();
    }
  });
  console.log(`a tick with its frame, at play: ${(play / steps).toFixed(3)} ms`);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
