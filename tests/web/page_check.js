'use strict';
// Drives the web player's page for the page test: once the player is ready,
// it plays at 8x until the game has moved on, then goes to ?tick=T and
// writes into #check the ticks played, the tick reached and a digest
// (FNV-1a, 64 bits) of the canvas's pixels, which the test compares with the
// native frame of that tick.
(async function () {
  const out = document.getElementById('check');
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const digest = (bytes) => {
    let h = 0xcbf29ce484222325n;
    for (let i = 0; i < bytes.length; ++i) {
      h = BigInt.asUintN(64, (h ^ BigInt(bytes[i])) * 0x100000001b3n);
    }
    return h.toString(16).padStart(16, '0');
  };
  try {
    const element = document.querySelector('.rerador-player');
    while (!element.reradorPlayer) {
      await sleep(10);
    }
    const player = element.reradorPlayer;
    await player.ready;
    const m = player.module;
    player.setSpeed(8);
    player.setPlaying(true);
    for (let waited = 0; m._player_cyclecount() < 100 && waited < 30000; waited += 50) {
      await sleep(50);
    }
    const played = m._player_cyclecount();
    player.setPlaying(false);
    player.seek(Number(new URLSearchParams(location.search).get('tick')));
    const pixels = player.context2d.getImageData(0, 0, player.canvas.width, player.canvas.height);
    out.textContent = `played ${played} tick ${m._player_cyclecount()} canvas ${digest(pixels.data)}`;
  } catch (e) {
    out.textContent = `error ${e.message}`;
  }
})();
