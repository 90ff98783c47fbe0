'use strict';
// For bench/web_cpu.sh (and the screenshot in docs/): plays the page's game
// at ?speed=S once the player is ready, from the start or from ?at=TICK, and
// puts "ended" in the title at its end.
(async function () {
  const element = document.querySelector('.rerador-player');
  while (!element.reradorPlayer) {
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
  const player = element.reradorPlayer;
  await player.ready;
  const query = new URLSearchParams(location.search);
  player.setSpeed(Number(query.get('speed')) || 1);
  if (query.get('at')) {
    player.seek(Number(query.get('at')));
  }
  player.setPlaying(true);
  const timer = setInterval(() => {
    if (player.ended) {
      document.title = 'ended';
      clearInterval(timer);
    }
  }, 250);
})();
