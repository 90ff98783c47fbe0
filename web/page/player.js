'use strict';
// The web player's page script: the game's own module (its rules and its
// drawing, in WebAssembly) plays a recorded game; this script only fetches
// the files, puts each frame on the canvas, keeps the time, and answers the
// controls and the keys. No rule and no drawing is made here.
//
// The markup it drives: an element with the class "rerador-player" and
//   data-replay    the recorded game's address
//   data-manifest  the player's file list (manifest.json: the module, its
//                  WebAssembly, the pictures and the sounds, each with the
//                  address it is served at)
// holding a canvas and the controls named by data-action and data-show
// attributes. The element stays hidden until the player can run, so that a
// page without JavaScript shows only its figures and download link.
(function () {
  const TICKS_PER_SECOND = 50;
  const FRAME_W = 800;
  const FRAME_H = 600;
  const SPEEDS = [0.5, 1, 2, 4, 8];
  const SEEK_STEP_SECONDS = 5;
  // Ticks run in one animation frame at most: past this the page falls
  // behind the game's time rather than freeze.
  const MOST_TICKS_PER_FRAME = 40;
  // Worlds saved ahead per idle slice, so that any later seek is short.
  const SCAN_TICKS = 3000;

  function text(element, value) {
    if (element) {
      element.textContent = value;
    }
  }

  function clock(ticks) {
    const seconds = Math.floor(ticks / TICKS_PER_SECOND);
    return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')}`;
  }

  async function fetchBytes(url) {
    const response = await fetch(url, { credentials: 'same-origin' });
    if (!response.ok) {
      throw new Error(`${url}: ${response.status} ${response.statusText}`);
    }
    return new Uint8Array(await response.arrayBuffer());
  }

  function loadScript(url) {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = url;
      script.onload = resolve;
      script.onerror = () => reject(new Error(`${url} could not be loaded`));
      document.head.appendChild(script);
    });
  }

  // The game's sounds through Web Audio, off until the visitor turns them on.
  class Sound {
    constructor(module, files) {
      this.module = module;
      this.files = files;
      this.context = null;
      this.buffers = [];
      this.voices = [];
      this.music = null;
      this.on = false;
    }

    async enable() {
      if (!this.context) {
        this.context = new AudioContext();
        const count = this.module._player_sound_count();
        this.buffers = await Promise.all(
          Array.from({ length: count }, async (_, i) => {
            const name = this.module.UTF8ToString(this.module._player_sound_file(i));
            try {
              const bytes = await fetchBytes(this.files[name]);
              return await this.context.decodeAudioData(bytes.buffer);
            } catch (e) {
              return null; // a sound that cannot be had is left out, as the game does
            }
          }),
        );
      }
      await this.context.resume();
      this.on = true;
    }

    disable() {
      this.on = false;
      this.voices.forEach((v) => v && v.stop());
      this.voices = [];
      this.follow(false);
    }

    start(i) {
      const source = this.context.createBufferSource();
      source.buffer = this.buffers[i];
      source.connect(this.context.destination);
      source.onended = () => {
        if (this.voices[i] === source) {
          this.voices[i] = null;
        }
      };
      source.start();
      return source;
    }

    // The sounds the ticks just played brought: a repeating one still
    // sounding is already heard.
    play(due) {
      if (!this.on) {
        return;
      }
      for (let i = 0; i < this.buffers.length; ++i) {
        const kind = this.module._player_sound_kind(i);
        if (!(due & (1 << i)) || !this.buffers[i] || kind === 2 || (kind === 1 && this.voices[i])) {
          continue;
        }
        this.voices[i] = this.start(i);
      }
    }

    // The music loops while the game plays.
    follow(playing) {
      const wanted = this.on && playing;
      if (wanted && !this.music) {
        const i = this.buffers.findIndex((_, k) => this.module._player_sound_kind(k) === 2);
        if (i >= 0 && this.buffers[i]) {
          this.music = this.start(i);
          this.music.loop = true;
        }
      } else if (!wanted && this.music) {
        this.music.stop();
        this.music = null;
      }
    }
  }

  class Player {
    constructor(element) {
      this.element = element;
      this.canvas = element.querySelector('canvas');
      this.context2d = this.canvas.getContext('2d', { alpha: false });
      this.image = this.context2d.createImageData(FRAME_W, FRAME_H);
      this.control = (name) => element.querySelector(`[data-action="${name}"]`);
      this.show = (name) => element.querySelector(`[data-show="${name}"]`);
      this.playing = false;
      this.speed = 1;
      this.ended = false;
      this.dueTicks = 0; // ticks of game time owed to the clock
      this.lastTime = null;
      this.boxUntil = 0; // a box screen stays up until then (page time, ms)
      this.scanning = false;
    }

    async start() {
      const manifestUrl = this.element.dataset.manifest;
      const manifest = await (await fetch(manifestUrl, { credentials: 'same-origin' })).json();
      const base = new URL(manifestUrl, document.baseURI);
      const url = (name) => new URL(manifest.files[name], base).href;
      const replayUrl =
        this.element.dataset.replay || new URLSearchParams(location.search).get('replay');
      if (!replayUrl) {
        throw new Error('no recorded game to play');
      }
      const [replay, pictures] = await Promise.all([
        fetchBytes(replayUrl),
        Promise.all(manifest.pictures.map((name) => fetchBytes(url(name)))),
        loadScript(url(manifest.module)),
      ]);
      const m = await window.createReradorPlayer({
        locateFile: (name) => url(name),
        print: () => {},
        printErr: () => {},
      });
      this.module = m;
      manifest.pictures.forEach((name, i) => m.FS.writeFile(name, pictures[i]));
      const at = m._malloc(replay.length);
      m.HEAPU8.set(replay, at);
      const opened = m._player_open(at, replay.length);
      m._free(at);
      if (opened !== 0) {
        throw new Error(m.UTF8ToString(m._player_error()));
      }
      this.ticks = m._player_recorded_ticks();
      this.boxReadingMs = m._player_box_reading_ms();
      const files = {};
      manifest.sounds.forEach((name) => {
        files[name] = url(name);
      });
      this.sound = new Sound(m, files);
      this.wireControls();
      this.element.hidden = false;
      this.fitCanvas();
      window.addEventListener('resize', () => this.fitCanvas());
      this.draw(m._player_compose());
      this.showFigures();
      this.scanLater();
    }

    // The frame on the canvas, each pixel an NxN block: the largest whole N
    // that fits the page's width, or the frame shrunk to fit a narrow page.
    fitCanvas() {
      const room = this.element.clientWidth || FRAME_W;
      const scale = room >= FRAME_W ? Math.floor(room / FRAME_W) : room / FRAME_W;
      this.canvas.style.width = `${FRAME_W * scale}px`;
      this.canvas.style.height = `${FRAME_H * scale}px`;
    }

    draw(frame) {
      const m = this.module;
      const rgba = m._player_rgba(frame);
      this.image.data.set(m.HEAPU8.subarray(rgba, rgba + FRAME_W * FRAME_H * 4));
      this.context2d.putImageData(this.image, 0, 0);
    }

    showFigures() {
      const m = this.module;
      const tick = m._player_cyclecount();
      text(this.show('time'), `${clock(tick)} / ${clock(this.ticks)}`);
      text(this.show('score'), `Score ${m._player_score()}`);
      const seek = this.control('seek');
      if (seek && document.activeElement !== seek) {
        seek.value = String(tick);
      }
      text(this.control('play'), this.playing ? 'Pause' : 'Play');
    }

    // Play at the end starts the game again.
    setPlaying(playing) {
      if (playing && this.ended) {
        this.seek(0);
      }
      this.playing = playing;
      this.lastTime = null;
      this.sound.follow(this.playing);
      this.showFigures();
      if (this.playing) {
        requestAnimationFrame((t) => this.frame(t));
      }
    }

    setSpeed(speed) {
      this.speed = speed;
      const select = this.control('speed');
      if (select) {
        select.value = String(speed);
      }
    }

    // One animation frame: the ticks the clock owes, then their last frame
    // (or a box screen shown in them, held for the time the game holds it).
    frame(now) {
      if (!this.playing) {
        return;
      }
      const m = this.module;
      if (this.lastTime !== null && now >= this.boxUntil) {
        this.dueTicks += ((now - this.lastTime) / 1000) * TICKS_PER_SECOND * this.speed;
      }
      this.lastTime = now;
      let ran = 0;
      while (this.dueTicks >= 1 && ran < MOST_TICKS_PER_FRAME && now >= this.boxUntil) {
        this.dueTicks -= 1;
        ++ran;
        if (m._player_tick() !== 0) {
          this.end();
          return;
        }
        if (m._player_boxes() > 0) {
          this.draw(m._player_box_frame(m._player_boxes() - 1));
          this.boxUntil = now + this.boxReadingMs / this.speed;
          this.dueTicks = 0;
        }
      }
      this.dueTicks = Math.min(this.dueTicks, MOST_TICKS_PER_FRAME);
      if (ran > 0 && now >= this.boxUntil) {
        this.draw(m._player_compose());
      }
      this.sound.play(m._player_sounds_due());
      this.sound.follow(now >= this.boxUntil);
      this.showFigures();
      requestAnimationFrame((t) => this.frame(t));
    }

    end() {
      const m = this.module;
      this.ended = true;
      this.draw(m._player_end_screen());
      this.sound.play(m._player_sounds_due());
      this.setPlaying(false);
    }

    // A tick the game ends in shows the end screen, as the game does.
    seek(tick) {
      const m = this.module;
      const target = Math.max(0, Math.min(this.ticks, Math.round(tick)));
      this.ended = m._player_seek(target) < target;
      this.boxUntil = 0;
      this.dueTicks = 0;
      m._player_sounds_due(); // what the ticks played over brought is not heard
      this.draw(this.ended ? m._player_end_screen() : m._player_compose());
      if (this.ended) {
        this.setPlaying(false);
      }
      this.showFigures();
    }

    // Saves the worlds ahead in idle slices, so that a seek anywhere is short.
    scanLater() {
      if (this.scanning) {
        return;
      }
      this.scanning = true;
      const slice = () => {
        if (this.module._player_scan(SCAN_TICKS) === -1) {
          this.scanning = false;
          return;
        }
        setTimeout(slice, this.playing ? 50 : 0);
      };
      setTimeout(slice, 0);
    }

    wireControls() {
      const play = this.control('play');
      if (play) {
        play.addEventListener('click', () => this.setPlaying(!this.playing));
      }
      const speed = this.control('speed');
      if (speed) {
        speed.addEventListener('change', () => this.setSpeed(Number(speed.value)));
      }
      const seek = this.control('seek');
      if (seek) {
        seek.max = String(this.ticks);
        seek.addEventListener('input', () => this.seek(Number(seek.value)));
      }
      const sound = this.control('sound');
      if (sound) {
        sound.checked = false;
        sound.addEventListener('change', async () => {
          if (sound.checked) {
            await this.sound.enable();
            this.sound.follow(this.playing);
          } else {
            this.sound.disable();
          }
        });
      }
      document.addEventListener('keydown', (e) => this.key(e));
    }

    // Space plays or pauses; Left and Right go five seconds back or on; Up
    // and Down change the speed; Home and End go to the start or the end.
    // Keys typed into a field, or a control's own (Space on a button, the
    // arrows on the seek bar), are left to it.
    key(e) {
      if (e.altKey || e.ctrlKey || e.metaKey || e.target.closest('select, textarea, input[type=text]')) {
        return;
      }
      if (e.target.closest('input, button') && e.key !== 'Home' && e.key !== 'End') {
        return;
      }
      const m = this.module;
      const tick = m._player_cyclecount();
      const step = SEEK_STEP_SECONDS * TICKS_PER_SECOND;
      const at = SPEEDS.indexOf(this.speed);
      switch (e.key) {
        case ' ':
          this.setPlaying(!this.playing);
          break;
        case 'ArrowLeft':
          this.seek(tick - step);
          break;
        case 'ArrowRight':
          this.seek(tick + step);
          break;
        case 'ArrowUp':
          this.setSpeed(SPEEDS[Math.min(SPEEDS.length - 1, at + 1)]);
          break;
        case 'ArrowDown':
          this.setSpeed(SPEEDS[Math.max(0, at - 1)]);
          break;
        case 'Home':
          this.seek(0);
          break;
        case 'End':
          this.seek(this.ticks);
          break;
        default:
          return;
      }
      e.preventDefault();
    }
  }

  async function startAll() {
    for (const element of document.querySelectorAll('.rerador-player')) {
      const player = new Player(element);
      element.reradorPlayer = player;
      player.ready = player.start().catch((error) => {
        const status = element.parentNode.querySelector('.rerador-player-status');
        text(status, `The player cannot play this game: ${error.message}`);
        throw error;
      });
    }
  }

  startAll();
})();
