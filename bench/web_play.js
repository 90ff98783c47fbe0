'use strict';
// For bench/web_cpu.sh: plays the page's game from the start at ?speed=S
// once the player is ready, and puts "ended" in the title at its end.
(async function () {
  const element = document.querySelector('.rerador-player');
  while (!element.reradorPlayer) {
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
  const player = element.reradorPlayer;
  await player.ready;
  player.setSpeed(Number(new URLSearchParams(location.search).get('speed')) || 1);
  player.setPlaying(true);
  const timer = setInterval(() => {
    if (player.ended) {
      document.title = 'ended';
      clearInterval(timer);
    }
  }, 250);
})();
