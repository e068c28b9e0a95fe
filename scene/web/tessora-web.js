// The page side of the browser platform: the frame scheduler, history as the back key, saves in IndexedDB,
// links, keep-awake, URL parameters and the test hook. Called from scene/web through extern "C" declarations.
mergeInto(LibraryManager.library, {
  $TessoraWeb: {
    tick: 0,            // the C frame callback
    raf: 0,
    timer: 0,
    back: 0,            // the C back-key callback
    leaving: false,
    syncing: false,
    syncAgain: false,
    dataPath: '',
    persistent: false,
    audioOn: true,      // as OpenAL starts
    wakeWanted: false,
    wakeSentinel: null,
    run: function() {
      TessoraWeb.raf = 0;
      TessoraWeb.timer = 0;
      {{{ makeDynCall('v', 'TessoraWeb.tick') }}}();
    },
    // Writes the data folder back to IndexedDB; a write that comes during a sync is written after it.
    sync: function() {
      if (!TessoraWeb.persistent) return;
      if (TessoraWeb.syncing) {
        TessoraWeb.syncAgain = true;
        return;
      }
      TessoraWeb.syncing = true;
      FS.syncfs(false, function(error) {
        TessoraWeb.syncing = false;
        if (error) err('Saves could not be written to IndexedDB: ' + error);
        if (TessoraWeb.syncAgain) {
          TessoraWeb.syncAgain = false;
          TessoraWeb.sync();
        }
      });
    },
    inData: function(path) {
      return typeof path == 'string' && path.indexOf(TessoraWeb.dataPath + '/') == 0;
    },
    requestWake: function() {
      if (!TessoraWeb.wakeWanted || TessoraWeb.wakeSentinel || !navigator.wakeLock ||
          document.visibilityState != 'visible') return;
      navigator.wakeLock.request('screen').then(function(sentinel) {
        TessoraWeb.wakeSentinel = sentinel;
        sentinel.addEventListener('release', function() { TessoraWeb.wakeSentinel = null; });
        if (!TessoraWeb.wakeWanted) sentinel.release().catch(function() {});
      }).catch(function() {});
    },
  },

  tessora_web_start_loop__deps: ['$TessoraWeb', '$AL'],
  tessora_web_start_loop: function(tick, back, expose) {
    TessoraWeb.tick = tick;
    TessoraWeb.back = back;
    // A page shown again draws its picture again: the browser need not have kept it.
    var shown = function() {
      if (document.visibilityState == 'visible') {{{ makeDynCall('v', 'expose') }}}();
    };
    document.addEventListener('visibilitychange', shown);
    window.addEventListener('pageshow', shown);
    // The back gesture leaves the entry pushed here; it is the back key and is pushed again. A reload is
    // already on that entry.
    if (!(history.state && history.state.tessora)) history.pushState({tessora: true}, '');
    window.addEventListener('popstate', function() {
      if (TessoraWeb.leaving) {
        history.back();
        return;
      }
      history.pushState({tessora: true}, '');
      {{{ makeDynCall('v', 'TessoraWeb.back') }}}();
    });
    // A page kept in the back-forward cache after quitting comes back as a fresh start.
    window.addEventListener('pageshow', function(event) {
      if (event.persisted && TessoraWeb.leaving) location.reload();
    });
    document.addEventListener('visibilitychange', TessoraWeb.requestWake);
    // Browsers start audio only from a gesture; the end of a touch is one where its start is not.
    var resumeAudio = function() {
      var context = AL.currentCtx && AL.currentCtx.audioCtx;
      if (TessoraWeb.audioOn && context && context.state == 'suspended') context.resume().catch(function() {});
    };
    ['touchend', 'pointerup', 'mousedown', 'keydown'].forEach(function(name) {
      document.addEventListener(name, resumeAudio, true);
    });
    var canvas = Module['canvas'] || document.getElementById('canvas');
    if (canvas) {
      canvas.style.touchAction = 'none';
      canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); });
    }
  },

  // fast: the next frame at the display's pace; otherwise a slow timer and no animation frames.
  tessora_web_schedule__deps: ['$TessoraWeb'],
  tessora_web_schedule: function(fast) {
    if (fast) {
      if (TessoraWeb.raf) return;
      if (TessoraWeb.timer) {
        clearTimeout(TessoraWeb.timer);
        TessoraWeb.timer = 0;
      }
      TessoraWeb.raf = requestAnimationFrame(TessoraWeb.run);
    } else if (!TessoraWeb.raf && !TessoraWeb.timer) {
      // Under the engine's longest step (0.1 s): a late timer must not slow the game's clock.
      TessoraWeb.timer = setTimeout(TessoraWeb.run, 80);
    }
  },

  // The next frame after `ms`, when the engine has said that nothing is due before; input comes sooner.
  tessora_web_schedule_in__deps: ['$TessoraWeb'],
  tessora_web_schedule_in: function(ms) {
    if (TessoraWeb.raf || TessoraWeb.timer) return;
    TessoraWeb.timer = setTimeout(TessoraWeb.run, Math.max(0, ms));
  },

  tessora_web_audio_run__deps: ['$TessoraWeb', '$AL'],
  tessora_web_audio_run: function(on) {
    TessoraWeb.audioOn = !!on;
    Object.keys(AL.contexts).forEach(function(id) {
      var ctx = AL.contexts[id], audio = ctx.audioCtx;
      if (!audio.tessoraWatched) {
        // The toolchain's own gesture handlers resume the context too: a stopped one is stopped again.
        audio.tessoraWatched = true;
        audio.addEventListener('statechange', function() {
          if (!TessoraWeb.audioOn && audio.state == 'running') audio.suspend().catch(function() {});
        });
      }
      if (on) {
        if (!ctx.interval) ctx.interval = setInterval(function() { AL.scheduleContextAudio(ctx); }, AL.QUEUE_INTERVAL);
        var allowed = !navigator.userActivation || navigator.userActivation.hasBeenActive;
        if (allowed && audio.state == 'suspended') audio.resume().catch(function() {});
      } else {
        if (ctx.interval) clearInterval(ctx.interval);
        ctx.interval = null;
        if (audio.state == 'running') audio.suspend().catch(function() {});
      }
    });
  },

  tessora_web_leave__deps: ['$TessoraWeb'],
  tessora_web_leave: function() {
    TessoraWeb.leaving = true;
    history.back();
    // Nothing before this page in the tab: start again rather than stay on a stopped game.
    setTimeout(function() {
      if (document.visibilityState == 'visible') location.reload();
    }, 1000);
  },

  tessora_web_mount_data__deps: ['$TessoraWeb', '$FS', '$IDBFS'],
  tessora_web_mount_data: function(pathPtr, done) {
    var path = UTF8ToString(pathPtr);
    TessoraWeb.dataPath = path;
    var finish = function() { {{{ makeDynCall('v', 'done') }}}(); };
    var sessionOnly = function(why) {
      TessoraWeb.persistent = false;
      err('Progress lasts for this session only: ' + why);
      finish();
    };
    try { FS.mkdir(path); } catch (e) {}
    var idb = null;
    try { idb = window.indexedDB; } catch (e) {}
    if (!idb) return sessionOnly('IndexedDB is not available');
    try {
      FS.mount(IDBFS, {}, path);
    } catch (e) {
      return sessionOnly('IndexedDB cannot be mounted (' + e + ')');
    }
    FS.syncfs(true, function(error) {
      if (error) {
        // Whatever the failed load left is dropped; the folder starts empty in memory.
        try { FS.unmount(path); } catch (e) {}
        try { FS.mkdir(path); } catch (e) {}
        return sessionOnly('IndexedDB cannot be read (' + error + ')');
      }
      TessoraWeb.persistent = true;
      // Every save ends in a rename (atomic write, a damaged file set aside); each is written back at once.
      var rename = FS.rename, unlink = FS.unlink;
      FS.rename = function(from, to) {
        rename(from, to);
        if (TessoraWeb.inData(from) || TessoraWeb.inData(to)) TessoraWeb.sync();
      };
      FS.unlink = function(p) {
        unlink(p);
        if (TessoraWeb.inData(p)) TessoraWeb.sync();
      };
      finish();
    });
  },

  tessora_web_param__deps: ['$TessoraWeb'],
  tessora_web_param: function(namePtr, buffer, size) {
    var value = new URLSearchParams(location.search).get(UTF8ToString(namePtr));
    if (value === null) return -1;
    return stringToUTF8(value, buffer, size);
  },

  tessora_web_languages: function(buffer, size) {
    var list = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || ''];
    return stringToUTF8(Array.prototype.join.call(list, ','), buffer, size);
  },

  tessora_web_fetch_text__deps: ['malloc', 'free'],
  tessora_web_fetch_text: function(urlPtr, done) {
    var url = UTF8ToString(urlPtr);
    var report = function(text, status) {
      var bytes = lengthBytesUTF8(text) + 1;
      var ptr = _malloc(bytes);
      stringToUTF8(text, ptr, bytes);
      {{{ makeDynCall('vii', 'done') }}}(ptr, status);
      _free(ptr);
    };
    fetch(url, {credentials: 'same-origin', cache: 'no-store'}).then(function(response) {
      if (!response.ok) return report('HTTP ' + response.status, 0);
      return response.text().then(function(text) { report(text, 1); });
    }).catch(function(e) { report(String(e), 0); });
  },

  // Decodes a sound with Web Audio (Ogg Vorbis and whatever else the browser reads) off the main thread: the
  // file from the package when `pathPtr` names one, else fetched from `urlPtr` beside the page. Hands the
  // samples (32-bit float, channels one after the other) to `done(user, id, samples, frames, channels, rate)`,
  // with frames 0 and the reason as a string at `samples` when it failed.
  tessora_web_decode_audio__deps: ['malloc', 'free'],
  tessora_web_decode_audio: function(pathPtr, urlPtr, user, id, done) {
    var path = UTF8ToString(pathPtr), url = UTF8ToString(urlPtr);
    var fail = function(reason) {
      var text = String(reason), bytes = lengthBytesUTF8(text) + 1, ptr = _malloc(bytes);
      stringToUTF8(text, ptr, bytes);
      {{{ makeDynCall('viiiiii', 'done') }}}(user, id, ptr, 0, 0, 0);
      _free(ptr);
    };
    var bytes = path ? Promise.resolve().then(function() { return FS.readFile(path).slice().buffer; })
      : fetch(url, {credentials: 'same-origin'}).then(function(response) {
          if (!response.ok) throw 'HTTP ' + response.status;
          return response.arrayBuffer();
        });
    bytes.then(function(data) {
      // An offline context decodes without the gesture a running one needs; at the file's usual rate.
      var Offline = window.OfflineAudioContext || window.webkitOfflineAudioContext;
      if (!Offline) throw 'no Web Audio';
      return new Offline(1, 1, 22050).decodeAudioData(data);
    }).then(function(audio) {
      var channels = Math.min(audio.numberOfChannels, 2), frames = audio.length;
      var ptr = _malloc(frames * channels * 4);
      if (!ptr) throw 'out of memory';
      for (var c = 0; c < channels; ++c) HEAPF32.set(audio.getChannelData(c), (ptr >> 2) + c * frames);
      {{{ makeDynCall('viiiiii', 'done') }}}(user, id, ptr, frames, channels, audio.sampleRate);
      _free(ptr);
    }).catch(fail);
  },

  tessora_web_open_link: function(urlPtr) {
    var win = window.open(UTF8ToString(urlPtr), '_blank', 'noopener');
    if (win) win.opener = null;
  },

  tessora_web_keep_awake__deps: ['$TessoraWeb'],
  tessora_web_keep_awake: function(on) {
    TessoraWeb.wakeWanted = !!on;
    if (on) {
      TessoraWeb.requestWake();
    } else if (TessoraWeb.wakeSentinel) {
      TessoraWeb.wakeSentinel.release().catch(function() {});
      TessoraWeb.wakeSentinel = null;
    }
  },

  tessora_web_install_hook__deps: ['malloc', 'free'],
  tessora_web_install_hook: function(scene, point, frames, names, bench) {
    var out = _malloc(8);
    var withString = function(text, fn) {
      var bytes = lengthBytesUTF8(text) + 1;
      var ptr = _malloc(bytes);
      stringToUTF8(text, ptr, bytes);
      try { return fn(ptr); } finally { _free(ptr); }
    };
    window['tessora'] = {
      'scene': function() { return UTF8ToString({{{ makeDynCall('i', 'scene') }}}()); },
      'screenPoint': function(name) {
        var found = withString(String(name), function(ptr) { return {{{ makeDynCall('iii', 'point') }}}(ptr, out); });
        return found ? {'x': HEAPF32[out >> 2], 'y': HEAPF32[(out >> 2) + 1]} : null;
      },
      'framesDrawn': function() { return {{{ makeDynCall('i', 'frames') }}}(); },
      'names': function(tag) {
        var text = withString(String(tag), function(ptr) { return UTF8ToString({{{ makeDynCall('ii', 'names') }}}(ptr)); });
        return text ? text.split('\n') : [];
      },
      'benchFrames': function(count) { return {{{ makeDynCall('di', 'bench') }}}(count | 0); },
    };
  },
});
