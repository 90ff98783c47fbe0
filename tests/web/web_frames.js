'use strict';
// Plays a recorded game in the web player's module under Node and writes
// what native_frames writes for the same game (every tick's frame, box
// screens and world state; the whole frames of the first tick, of the ticks
// with a box screen and of the last tick; the end screen), then goes to
// ticks here and there through the saved worlds, as a seek does, and checks
// that each shows the frame and the world of the game played straight on.
//
//   node web_frames.js MODULE_DIR DATA REPLAY OUT
//
// Exit status: 0; 1 when the module cannot play the game or a seek lands
// elsewhere than the straight game; 2 on bad usage.
const fs = require('fs');
const path = require('path');

const FRAME_BYTES = 800 * 600;

function fail(message) {
  process.stderr.write(`web_frames: ${message}\n`);
  process.exit(1);
}

async function main() {
  const args = process.argv.slice(2);
  if (args.length !== 4) {
    process.stderr.write('usage: node web_frames.js MODULE_DIR DATA REPLAY OUT\n');
    process.exit(2);
  }
  const [moduleDir, dataDir, replayPath, out] = args;
  const create = require(path.resolve(moduleDir, 'rerador-player.js'));
  // Node 20's fetch() cannot read a file path: the module is handed its bytes.
  const m = await create({
    wasmBinary: fs.readFileSync(path.join(moduleDir, 'rerador-player.wasm')),
    print: () => {},
    printErr: (text) => process.stderr.write(`${text}\n`),
  });
  for (const name of fs.readdirSync(dataDir).filter((n) => n.endsWith('.bmp'))) {
    m.FS.writeFile(name, fs.readFileSync(path.join(dataDir, name)));
  }
  const replay = fs.readFileSync(replayPath);
  const at = m._malloc(replay.length);
  m.HEAPU8.set(replay, at);
  const opened = m._player_open(at, replay.length);
  m._free(at);
  if (opened !== 0) {
    fail(m.UTF8ToString(m._player_error()));
  }

  const digest = (frame) => m.UTF8ToString(m._player_digest(frame));
  const bytes = (frame) => m.HEAPU8.slice(frame, frame + FRAME_BYTES);
  const write = (name, frame) => fs.writeFileSync(path.join(out, name), bytes(frame));
  const state = () => m.UTF8ToString(m._player_state_line());

  // The game played straight on.
  const lines = [];
  while (m._player_tick() === 0) {
    const tick = m._player_cyclecount();
    const frame = m._player_compose();
    let line = `tick ${tick} frame ${digest(frame)}`;
    const boxes = m._player_boxes();
    for (let i = 0; i < boxes; ++i) {
      line += ` box ${digest(m._player_box_frame(i))}`;
      write(`box-${tick}-${i + 1}`, m._player_box_frame(i));
    }
    lines.push(`${line} | ${state()}`);
    if (tick === 1 || boxes > 0) {
      write(`frame-${tick}`, frame);
    }
  }
  const ticks = lines.length;
  const ended = `end ${m._player_cyclecount()} ${m.UTF8ToString(m._player_result())}`;
  const end = m._player_end_screen();
  write('end', end);
  lines.push(`${ended} ${digest(end)}`);
  fs.writeFileSync(path.join(out, 'frames.txt'), `${lines.join('\n')}\n`);

  // Seeks, first through the worlds saved while playing, then after saving
  // them all ahead: each lands on the straight game's frame and world.
  const check = (tick) => {
    const reached = m._player_seek(tick);
    if (reached !== tick) {
      fail(`a seek to tick ${tick} reached tick ${reached}`);
    }
    const line = `tick ${tick} frame ${digest(m._player_compose())}`;
    const straight = lines[tick - 1];
    const boxesCut = straight.replace(/ box [0-9a-f]+/g, '');
    if (`${line} | ${state()}` !== boxesCut) {
      fail(`after a seek to tick ${tick}:\n  ${line} | ${state()}\nplayed straight on:\n  ${boxesCut}`);
    }
  };
  const boxTicks = lines.filter((l) => l.includes(' box ')).map((l) => Number(l.split(' ')[1]));
  const spots = [ticks, 1, Math.floor(ticks / 2), 2, ticks - 1, 249, 250, 251];
  for (const t of boxTicks) {
    spots.push(t - 1, t, t + 1);
  }
  spots.filter((t) => t >= 1 && t <= ticks).forEach(check);
  check(ticks);
  write(`frame-${ticks}`, m._player_compose());
  while (m._player_scan(1000) !== -1) {
    // Saving the worlds ahead leaves the game where it stood.
  }
  if (m._player_cyclecount() !== ticks) {
    fail(`saving the worlds ahead moved the game from tick ${ticks} to ${m._player_cyclecount()}`);
  }
  [Math.floor(ticks / 3), ticks, 7, Math.floor((2 * ticks) / 3) + 13].forEach(check);
  process.stdout.write(`web_frames: ${ticks} ticks, ${boxTicks.length} with box screens, seeks land right\n`);
}

main().catch((e) => fail(e.stack || String(e)));
