// The page's side of the game, run before the program: the canvas, the data folder kept in the
// browser's storage (IndexedDB), sound that follows the page's visibility, and the automation
// console as window.brakkon.command(line) -> Promise of the one-line answer, and
// window.brakkon.ready, a Promise resolved after the first frame.
(function () {
  'use strict';
  const canvas = document.getElementById('canvas');
  Module.canvas = canvas;
  // Nothing the page would do with a long press, a right click or a drag belongs over the game.
  for (const type of ['contextmenu', 'selectstart', 'dragstart']) {
    canvas.addEventListener(type, (e) => e.preventDefault());
  }
  document.addEventListener('touchmove', (e) => e.preventDefault(), { passive: false });
  document.addEventListener('gesturestart', (e) => e.preventDefault());

  // ---- the console ----
  let started = false;
  let nextId = 1;
  const answers = new Map();
  const early = [];
  let firstFrame;
  const ready = new Promise((resolve) => { firstFrame = resolve; });
  function send(id, line) {
    Module.ccall('brakkon_command', null, ['number', 'string'], [id, String(line)]);
  }
  window.brakkon = {
    ready,
    command(line) {
      return new Promise((resolve) => {
        const id = nextId++;
        answers.set(id, resolve);
        if (started) send(id, line); else early.push([id, line]);
      });
    },
  };
  Module.brakkonFirstFrame = () => {
    const loading = document.getElementById('loading');
    if (loading) loading.remove();
    firstFrame();
  };
  Module.brakkonAnswer = (id, text) => {
    const resolve = answers.get(id);
    answers.delete(id);
    if (resolve) resolve(text);
  };
  Module.postRun = Module.postRun || [];
  Module.postRun.push(() => {
    started = true;
    // (Plain loops: emscripten's minifier does not know destructuring.)
    early.splice(0).forEach((entry) => send(entry[0], entry[1]));
  });

  // ---- share: the browser's share sheet where it has one, else a downloaded file ----
  function download(file) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(file);
    a.download = file.name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 60000);
  }
  Module.brakkonShare = (bytes, name, text) => {
    let file;
    try {
      file = new File([bytes], name, { type: 'image/png' });
    } catch (err) {
      return 0;
    }
    if (navigator.share && navigator.canShare && navigator.canShare({ files: [file], text: text })) {
      // A refused or failed sheet (not one the player closed) downloads the picture instead.
      navigator.share({ files: [file], text: text }).catch((err) => {
        if (!err || err.name !== 'AbortError') download(file);
      });
      return 1;
    }
    download(file);
    return 2;
  };

  // ---- the data folder, kept in IndexedDB ----
  // Read once before the program starts; written through after every save the game makes. The
  // write takes a few milliseconds to reach the browser's storage, and a page left in that time
  // would lose it: while one is under way, leaving asks first (the browser's own "leave site?"),
  // and window.brakkon.kept() answers once everything saved so far is kept (true) or refused.
  let refused = false;
  let syncing = false;
  let again = false;
  const whenKept = [];
  function askBeforeLeaving(e) {
    e.preventDefault();
    e.returnValue = '';
  }
  function keep() {
    if (syncing) { again = true; return; }
    window.addEventListener('beforeunload', askBeforeLeaving);
    syncing = true;
    FS.syncfs(false, (err) => {
      syncing = false;
      if (err) {
        refused = true;
        console.warn('brakkon: the browser did not keep the saved progress:', err);
      }
      if (again) { again = false; keep(); return; }
      window.removeEventListener('beforeunload', askBeforeLeaving);
      whenKept.splice(0).forEach((resolve) => resolve(!refused));
    });
  }
  window.brakkon.kept = () => new Promise((resolve) => {
    if (syncing) whenKept.push(resolve); else resolve(!refused);
  });
  Module.brakkonKeepData = () => {
    if (refused) return 0;
    keep();
    return 1;
  };
  Module.preRun = Module.preRun || [];
  // One tab plays on the saved progress at a time, as one process does on the desktop: the page
  // takes the browser's lock on it before the game starts and holds it while it lives (the browser
  // lets it go when the tab closes or crashes). A tab that finds it taken plays without saving and
  // says so, so it never writes over the first tab's records.
  Module.preRun.push(() => {
    Module.brakkonOtherCopy = false;
    if (!navigator.locks || !navigator.locks.request) return;
    addRunDependency('brakkon-copy');
    navigator.locks.request('brakkon-saved-progress', { ifAvailable: true }, (lock) => {
      Module.brakkonOtherCopy = !lock;
      removeRunDependency('brakkon-copy');
      if (lock) return new Promise(() => {});
      return undefined;
    }).catch((err) => {
      console.warn('brakkon: the browser gives no lock on the saved progress:', err);
      removeRunDependency('brakkon-copy');
    });
  });
  Module.preRun.push(() => {
    FS.mkdir('/data');
    let mounted = true;
    try {
      FS.mount(IDBFS, {}, '/data');
    } catch (err) {
      mounted = false;
    }
    if (!mounted || typeof indexedDB === 'undefined') {
      refused = true;
      return;
    }
    addRunDependency('brakkon-data');
    FS.syncfs(true, (err) => {
      if (err) {
        refused = true;
        console.warn('brakkon: the browser gives this page no lasting storage:', err);
      }
      removeRunDependency('brakkon-data');
    });
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
  });

  // ---- sound follows the page ----
  // Browsers start sound only after a gesture, and only some events are one: a touch counts when
  // the finger lifts (touchend, pointerup), not when it lands, so SDL's own resume on touchstart
  // is refused on a phone. The context is resumed on every event that counts, while the page
  // shows. While the page is hidden its sound stops, and it comes back with the page.
  function audioContext() {
    const sdl = Module.SDL2;
    return sdl && sdl.audioContext;
  }
  function wake() {
    const ctx = audioContext();
    if (ctx && ctx.state === 'suspended' && !document.hidden) ctx.resume().catch(() => {});
  }
  for (const type of ['touchend', 'pointerup', 'mousedown', 'keydown', 'click']) {
    document.addEventListener(type, wake, true);
  }
  document.addEventListener('visibilitychange', () => {
    const ctx = audioContext();
    if (!ctx) return;
    if (document.hidden) ctx.suspend().catch(() => {});
    else wake();
  });

  // ---- the site works offline once visited ----
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('sw.js').catch((err) => console.warn('brakkon: no offline copy:', err));
    });
  }
})();
