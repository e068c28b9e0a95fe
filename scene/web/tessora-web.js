// The page side of the browser platform: the frame scheduler, history as the back key, saves in IndexedDB
// (shared by the tabs of the game, with a notice on the page when they cannot be written),
// links, keep-awake, URL parameters and the test hook. Called from scene/web through extern "C" declarations.
mergeInto(LibraryManager.library, {
  // The data folder kept in IndexedDB, in the records of the toolchain's IDBFS (one per file or folder,
  // keyed by its path: {timestamp, mode, contents}), so that saves of earlier builds load. The folder
  // lives in memory; every file replaced, moved or removed there is written to the store at once:
  // - each write ends, completed or failed with a reason; what failed is written again at the next save;
  // - under a lock shared by every tab of the game (Web Locks), each file written is merged with what is
  //   stored (the game's own merge, `_tessora_web_merge`) from what this tab last read or wrote, so that
  //   no tab's update is lost; the other tabs hear of it and load the merged file;
  // - an unusable record is set aside under NAME.bad-N and never ends saving.
  $TessoraStore__deps: ['$FS', '$MEMFS', '$PATH', '$TessoraNotice', 'malloc', 'free'],
  $TessoraStore: {
    STORE: 'FILE_DATA',
    VERSION: 21,     // the toolchain's IDBFS version, so that its saves open as they are
    LOCK: 'tessora-saves',
    path: '',
    db: null,
    base: {},        // path → the bytes this tab last read or wrote there (null: none)
    dirty: {},       // paths changed here and not yet written
    writing: {},     // paths being written now
    busy: false,
    again: false,
    timer: 0,
    channel: null,
    ops: null,       // the file system's own operations, before they were wrapped

    inData: function(p) {
      return typeof p == 'string' && p.indexOf(TessoraStore.path + '/') == 0;
    },
    reason: function(e) {
      if (!e) return 'unknown error';
      if (e.name && e.message) return e.name + ': ' + e.message;
      if (e.errno !== undefined) return 'file system error ' + e.errno;
      return String(e);
    },
    bytesOf: function(contents) {
      if (contents instanceof Uint8Array) return contents;
      if (ArrayBuffer.isView(contents)) return new Uint8Array(contents.buffer, contents.byteOffset, contents.byteLength);
      if (contents instanceof ArrayBuffer) return new Uint8Array(contents);
      if (Array.isArray(contents)) return Uint8Array.from(contents);
      return null;
    },
    // What the folder holds at `p` now: a record as IDBFS keeps it, or null when nothing is there.
    local: function(p) {
      var node;
      try { node = FS.lookupPath(p).node; } catch (e) { return null; }
      var stat = FS.stat(p);
      if (FS.isDir(stat.mode)) return {'timestamp': stat.mtime, 'mode': stat.mode};
      if (!FS.isFile(stat.mode)) return null;
      return {'timestamp': stat.mtime, 'mode': stat.mode, 'contents': MEMFS.getFileDataAsTypedArray(node).slice()};
    },
    // Puts a stored record into the folder; the reason it cannot, or null.
    restore: function(p, record) {
      if (!record || typeof record != 'object' || typeof record['mode'] != 'number') return 'it has no file mode';
      var mode = record['mode'];
      try {
        if (FS.isDir(mode)) {
          FS.mkdirTree(p);
          return null;
        }
        if (!FS.isFile(mode)) return 'its mode ' + mode + ' is neither a file nor a folder';
        var bytes = TessoraStore.bytesOf(record['contents']);
        if (!bytes) return 'it has no contents';
        var folder = PATH.dirname(p);
        if (!FS.analyzePath(folder).exists) {
          FS.mkdirTree(folder);
          err('Saves: ' + folder + ' had no record of its own; it is made for ' + p);
        }
        TessoraStore.ops.writeFile(p, bytes);
        if (record['timestamp'] instanceof Date) FS.utime(p, record['timestamp'].getTime(), record['timestamp'].getTime());
        return null;
      } catch (e) {
        return TessoraStore.reason(e);
      }
    },
    open: function(done) {
      var request;
      try {
        request = indexedDB.open(TessoraStore.path, TessoraStore.VERSION);
      } catch (e) {
        return done(TessoraStore.reason(e));
      }
      request.onupgradeneeded = function() {
        var db = request.result;
        var store = db.objectStoreNames.contains(TessoraStore.STORE)
          ? request.transaction.objectStore(TessoraStore.STORE)
          : db.createObjectStore(TessoraStore.STORE);
        if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', {unique: false});
      };
      request.onsuccess = function() { done(null, request.result); };
      request.onerror = function(e) {
        e.preventDefault();
        done(TessoraStore.reason(request.error));
      };
    },
    // Every record of the folder: done(error, [[key, record], ...]) in key order.
    readAll: function(db, done) {
      var tx, keys, values;
      try {
        tx = db.transaction([TessoraStore.STORE], 'readonly');
        var store = tx.objectStore(TessoraStore.STORE);
        store.getAllKeys().onsuccess = function(e) { keys = e.target.result; };
        store.getAll().onsuccess = function(e) { values = e.target.result; };
      } catch (e) {
        return done(TessoraStore.reason(e));
      }
      tx.oncomplete = function() {
        var out = [];
        keys.forEach(function(key, i) {
          if (key === TessoraStore.path || TessoraStore.inData(key)) out.push([key, values[i]]);
        });
        out.sort(function(a, b) { return a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0; });
        done(null, out);
      };
      tx.onabort = function() { done(TessoraStore.reason(tx.error) || 'the read was aborted'); };
    },
    mount: function(path, done) {
      TessoraStore.path = path;
      try { FS.mkdir(path); } catch (e) {}
      var sessionOnly = function(why) {
        err('Progress lasts for this session only: ' + why);
        TessoraNotice.report(false);
        done();
      };
      if (typeof indexedDB == 'undefined' || !indexedDB) return sessionOnly('IndexedDB is not available');
      TessoraStore.open(function(error, db) {
        if (error) return sessionOnly('IndexedDB cannot be opened (' + error + ')');
        TessoraStore.readAll(db, function(error, records) {
          if (error) return sessionOnly('IndexedDB cannot be read (' + error + ')');
          TessoraStore.ops = {writeFile: FS.writeFile, unlink: FS.unlink, rename: FS.rename, open: FS.open};
          var names = {}, aside = [];
          records.forEach(function(entry) { names[entry[0]] = true; });
          records.forEach(function(entry) {
            var why = TessoraStore.restore(entry[0], entry[1]);
            // A record set aside before stays where it is.
            if (why && !/\.bad-\d+$/.test(entry[0])) aside.push({key: entry[0], record: entry[1], why: why});
          });
          TessoraStore.db = db;
          // Another tab may ask for the store to be upgraded or deleted: this tab lets go.
          db.onversionchange = function() { db.close(); TessoraStore.db = null; };
          TessoraStore.hook();
          TessoraStore.follow();
          TessoraStore.setAside(aside, names, done);
        });
      });
    },
    setAside: function(aside, names, done) {
      if (!aside.length) return done();
      var moves = aside.map(function(bad) {
        var n = 1;
        while (names[bad.key + '.bad-' + n]) ++n;
        names[bad.key + '.bad-' + n] = true;
        return {from: bad.key, to: bad.key + '.bad-' + n, record: bad.record, why: bad.why};
      });
      var tx;
      try {
        tx = TessoraStore.db.transaction([TessoraStore.STORE], 'readwrite');
        var store = tx.objectStore(TessoraStore.STORE);
        moves.forEach(function(m) {
          store.put(m.record, m.to);
          store.delete(m.from);
        });
      } catch (e) {
        moves.forEach(function(m) { err('Saves: ' + m.from + ' is unusable (' + m.why + ') and could not be set aside: ' + TessoraStore.reason(e)); });
        return done();
      }
      tx.oncomplete = function() {
        moves.forEach(function(m) { err('Saves: ' + m.from + ' is unusable (' + m.why + '); set aside as ' + m.to); });
        done();
      };
      tx.onabort = function() {
        // Left where it is: no write of this tab touches it.
        moves.forEach(function(m) { err('Saves: ' + m.from + ' is unusable (' + m.why + ') and could not be set aside: ' + TessoraStore.reason(tx.error)); });
        done();
      };
    },
    // Every save ends in a rename (atomic write, a damaged file set aside) or a removal; each is written
    // at once. A file opened for reading while it has no change of this tab waiting is this tab's base.
    hook: function() {
      var ops = TessoraStore.ops;
      FS.rename = function(from, to) {
        // The toolchain's rename over a file keeps the file it replaced in its lookup table, where it is
        // found again once the new file is removed (an unlinked save would come back and be stored anew).
        var replaced = null;
        try { replaced = FS.lookupPath(to).node; } catch (e) {}
        ops.rename(from, to);
        if (replaced && FS.isFile(replaced.mode)) {
          var now = null;
          try { now = FS.lookupPath(to).node; } catch (e) {}
          if (now !== replaced) FS.hashRemoveNode(replaced);
        }
        if (TessoraStore.inData(from)) TessoraStore.changed(from);
        if (TessoraStore.inData(to)) TessoraStore.changed(to);
      };
      FS.unlink = function(p) {
        ops.unlink(p);
        if (TessoraStore.inData(p)) TessoraStore.changed(p);
      };
      FS.open = function(p, flags, mode, fd_start, fd_end) {
        var stream = ops.open(p, flags, mode, fd_start, fd_end);
        var reading = typeof flags == 'string' ? flags == 'r' : (flags & 3) == 0;
        var where = stream && stream.path;
        if (reading && TessoraStore.inData(where) && !TessoraStore.dirty[where] && !TessoraStore.writing[where]) {
          var now = TessoraStore.local(where);
          TessoraStore.base[where] = now && now['contents'] ? now['contents'] : null;
        }
        return stream;
      };
    },
    changed: function(p) {
      TessoraStore.dirty[p] = true;
      if (!TessoraStore.timer) TessoraStore.timer = setTimeout(function() {
        TessoraStore.timer = 0;
        TessoraStore.flush();
      }, 0);
    },
    flush: function() {
      if (!TessoraStore.db) {
        // Closed for a newer build of the game in another tab: this one can save no more.
        err('Saves could not be written to IndexedDB: another tab holds a newer version of the store');
        TessoraNotice.report(false);
        return;
      }
      if (TessoraStore.busy) {
        TessoraStore.again = true;
        return;
      }
      var paths = Object.keys(TessoraStore.dirty);
      if (!paths.length) return;
      TessoraStore.busy = true;
      paths.forEach(function(p) {
        delete TessoraStore.dirty[p];
        TessoraStore.writing[p] = true;
      });
      var finished = function(error, results) {
        paths.forEach(function(p) { delete TessoraStore.writing[p]; });
        if (error) {
          // Written again with the next save.
          paths.forEach(function(p) { TessoraStore.dirty[p] = true; });
          err('Saves could not be written to IndexedDB: ' + error);
          TessoraNotice.report(false);
        } else {
          TessoraStore.written(results);
          TessoraNotice.report(true);
        }
        TessoraStore.busy = false;
        if (TessoraStore.again) {
          TessoraStore.again = false;
          TessoraStore.flush();
        }
      };
      var write = function() {
        return new Promise(function(resolve) {
          TessoraStore.write(paths, function(error, results) { resolve([error, results]); });
        });
      };
      var locked = typeof navigator != 'undefined' && navigator.locks && navigator.locks.request
        ? navigator.locks.request(TessoraStore.LOCK, write) : write();
      locked.then(function(outcome) { finished(outcome[0], outcome[1]); },
                  function(e) { finished(TessoraStore.reason(e)); });
    },
    // One transaction: each file merged with its stored record and put, each thing gone deleted.
    write: function(paths, done) {
      var tx, results = [], failure = null;
      try {
        tx = TessoraStore.db.transaction([TessoraStore.STORE], 'readwrite');
      } catch (e) {
        return done(TessoraStore.reason(e));
      }
      var store = tx.objectStore(TessoraStore.STORE);
      tx.oncomplete = function() { done(null, results); };
      tx.onabort = function() { done(failure || TessoraStore.reason(tx.error) || 'the write was aborted'); };
      try {
        paths.forEach(function(p) {
          var mine = TessoraStore.local(p);
          if (!mine) {
            store.delete(p);
            results.push({path: p, gone: true});
          } else if (!mine['contents']) {
            store.put(mine, p);
          } else {
            var get = store.get(p);
            get.onsuccess = function() {
              try {
                var stored = get.result && TessoraStore.bytesOf(get.result['contents']);
                var merged = TessoraStore.merge(p, TessoraStore.base[p], mine['contents'], stored || null);
                store.put({'timestamp': new Date(), 'mode': mine['mode'], 'contents': merged}, p);
                results.push({path: p, mine: mine['contents'], merged: merged});
              } catch (e) {
                failure = 'cannot merge ' + p + ': ' + TessoraStore.reason(e);
                tx.abort();
              }
            };
          }
        });
      } catch (e) {
        failure = TessoraStore.reason(e);
        try { tx.abort(); } catch (e2) {}
      }
    },
    // After a write: the folder holds the merged files (unless this tab changed them again meanwhile), this
    // tab's base is what it wrote, and the other tabs are told.
    written: function(results) {
      var paths = [];
      results.forEach(function(r) {
        paths.push(r.path);
        if (r.gone) {
          delete TessoraStore.base[r.path];
          return;
        }
        TessoraStore.base[r.path] = r.mine;
        if (!TessoraStore.dirty[r.path] && !TessoraStore.same(r.mine, r.merged)) TessoraStore.put(r.path, r.merged);
      });
      if (TessoraStore.channel && paths.length) TessoraStore.channel.postMessage({'paths': paths});
    },
    same: function(a, b) {
      if (a.length != b.length) return false;
      for (var i = 0; i < a.length; ++i) if (a[i] != b[i]) return false;
      return true;
    },
    put: function(p, bytes) {
      try {
        var folder = PATH.dirname(p);
        if (!FS.analyzePath(folder).exists) FS.mkdirTree(folder);
        TessoraStore.ops.writeFile(p, bytes);
      } catch (e) {
        err('Saves: cannot update ' + p + ' in memory: ' + TessoraStore.reason(e));
      }
    },
    // The files another tab wrote are loaded here too, unless this tab has its own change waiting
    // (merged when it is written).
    follow: function() {
      if (typeof BroadcastChannel == 'undefined') return;
      TessoraStore.channel = new BroadcastChannel(TessoraStore.LOCK + ':' + TessoraStore.path);
      TessoraStore.channel.onmessage = function(event) {
        var paths = (event.data && event.data['paths']) || [];
        if (!TessoraStore.db || !paths.length) return;
        var tx;
        try {
          tx = TessoraStore.db.transaction([TessoraStore.STORE], 'readonly');
        } catch (e) {
          return;
        }
        var store = tx.objectStore(TessoraStore.STORE);
        paths.forEach(function(p) {
          if (!TessoraStore.inData(p)) return;
          store.get(p).onsuccess = function(e) {
            if (TessoraStore.dirty[p] || TessoraStore.writing[p]) return;
            var record = e.target.result;
            var bytes = record && TessoraStore.bytesOf(record['contents']);
            if (bytes) TessoraStore.put(p, bytes);
            else if (!record && FS.analyzePath(p).exists) {
              try { TessoraStore.ops.unlink(p); } catch (e2) {}
            }
          };
        });
      };
    },
    // The game's merge of `mine` into `stored` from `base` (each bytes or null).
    merge: function(p, base, mine, stored) {
      var merge = Module['_tessora_web_merge'];
      if (!stored || !merge) return mine;
      var copy = function(bytes) {
        if (!bytes) return 0;
        var ptr = _malloc(Math.max(1, bytes.length));
        HEAPU8.set(bytes, ptr);
        return ptr;
      };
      var name = p.slice(p.lastIndexOf('/') + 1);
      var nameBytes = lengthBytesUTF8(name) + 1;
      var namePtr = _malloc(nameBytes);
      stringToUTF8(name, namePtr, nameBytes);
      var basePtr = copy(base), minePtr = copy(mine), storedPtr = copy(stored);
      var lengthPtr = _malloc(4);
      try {
        var out = merge(namePtr, basePtr, base ? base.length : -1, minePtr, mine.length, storedPtr, stored.length, lengthPtr);
        if (!out) throw new Error('no memory for the merged file');
        var length = HEAP32[lengthPtr >> 2];
        var merged = HEAPU8.slice(out, out + length);
        _free(out);
        return merged;
      } finally {
        [namePtr, basePtr, minePtr, storedPtr, lengthPtr].forEach(function(ptr) { if (ptr) _free(ptr); });
      }
    },
  },

  // Tells the player on the page, once, that progress cannot be saved, and once that it is saved again.
  // The texts come from the game's string table in the player's language.
  $TessoraNotice: {
    texts: null,
    failing: false,
    pending: null,   // what to tell once the texts are here
    shown: [],       // every text shown, for the test hook
    element: null,
    timer: 0,
    report: function(ok) {
      if (ok == !TessoraNotice.failing) return;
      TessoraNotice.failing = !ok;
      if (!TessoraNotice.texts) {
        // Saving that works again before the player heard of its failure: nothing to tell.
        TessoraNotice.pending = ok ? null : 'failed';
        return;
      }
      TessoraNotice.show(ok ? 'works' : 'failed');
    },
    setTexts: function(failed, works) {
      TessoraNotice.texts = {failed: failed, works: works};
      if (TessoraNotice.pending) TessoraNotice.show(TessoraNotice.pending);
      TessoraNotice.pending = null;
    },
    show: function(which) {
      var text = TessoraNotice.texts[which];
      TessoraNotice.shown.push(text);
      if (typeof document == 'undefined') return;
      var element = TessoraNotice.element;
      if (!element) {
        element = TessoraNotice.element = document.createElement('div');
        element.id = 'tessora-notice';
        element.setAttribute('role', 'status');
        element.setAttribute('aria-live', 'polite');
        element.style.cssText = 'position:fixed;left:50%;top:calc(env(safe-area-inset-top, 0px) + 12px);' +
          'transform:translateX(-50%);max-width:90vw;box-sizing:border-box;padding:10px 16px;border-radius:8px;' +
          'background:rgba(0,0,0,0.78);color:#fff;font:16px/1.35 sans-serif;text-align:center;white-space:pre-line;' +
          'pointer-events:none;z-index:10;transition:opacity 0.4s;';
        document.body.appendChild(element);
      }
      element.textContent = text;
      element.style.opacity = '1';
      element.hidden = false;
      clearTimeout(TessoraNotice.timer);
      TessoraNotice.timer = setTimeout(function() {
        element.style.opacity = '0';
        TessoraNotice.timer = setTimeout(function() { element.hidden = true; }, 400);
      }, which == 'failed' ? 8000 : 4000);
    },
  },

  $TessoraWeb: {
    tick: 0,            // the C frame callback
    raf: 0,
    timer: 0,
    back: 0,            // the C back-key callback
    leaving: false,
    audioOn: true,      // as OpenAL starts
    wakeWanted: false,
    wakeSentinel: null,
    run: function() {
      TessoraWeb.raf = 0;
      TessoraWeb.timer = 0;
      // Input or a resize may ask for a frame while a script is still being fetched, before the loop runs.
      if (!TessoraWeb.tick) return;
      {{{ makeDynCall('v', 'TessoraWeb.tick') }}}();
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

  // OpenAL's mixing timer (40 a second, even while the context cannot run before the first gesture)
  // is never left running: the game plays whole buffers, each scheduled in full when it starts (a
  // loop loops natively), so the timer would only notice that a sound has ended, which
  // tessora_web_audio_poll does on the game's own ticks.
  tessora_web_audio_run__deps: ['$TessoraWeb', '$AL'],
  tessora_web_audio_run: function(on) {
    TessoraWeb.audioOn = !!on;
    Object.keys(AL.contexts).forEach(function(id) {
      var ctx = AL.contexts[id], audio = ctx.audioCtx;
      if (ctx.interval) clearInterval(ctx.interval);
      ctx.interval = null;
      if (!audio.tessoraWatched) {
        // The toolchain's own gesture handlers resume the context too: a stopped one is stopped again.
        audio.tessoraWatched = true;
        audio.addEventListener('statechange', function() {
          if (!TessoraWeb.audioOn && audio.state == 'running') audio.suspend().catch(function() {});
        });
      }
      if (on) {
        var allowed = !navigator.userActivation || navigator.userActivation.hasBeenActive;
        if (allowed && audio.state == 'suspended') audio.resume().catch(function() {});
      } else if (audio.state == 'running') {
        audio.suspend().catch(function() {});
      }
    });
  },

  // Brings the sources' states up to the audio's clock (a sound that has played to its end stops).
  tessora_web_audio_poll__deps: ['$AL'],
  tessora_web_audio_poll: function() {
    if (AL.currentCtx) AL.scheduleContextAudio(AL.currentCtx);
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

  tessora_web_mount_data__deps: ['$TessoraStore'],
  tessora_web_mount_data: function(pathPtr, done) {
    TessoraStore.mount(UTF8ToString(pathPtr), function() { {{{ makeDynCall('v', 'done') }}}(); });
  },

  tessora_web_save_texts__deps: ['$TessoraNotice'],
  tessora_web_save_texts: function(failedPtr, worksPtr) {
    TessoraNotice.setTexts(UTF8ToString(failedPtr), UTF8ToString(worksPtr));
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

  tessora_web_install_hook__deps: ['malloc', 'free', '$TessoraNotice'],
  // The safe area as the page's CSS gives it (viewport-fit=cover), read through a hidden probe's padding.
  tessora_web_safe_insets: function(out) {
    var probe = document.getElementById('tessora-safe-area');
    if (!probe) {
      probe = document.createElement('div');
      probe.id = 'tessora-safe-area';
      probe.style.cssText = 'position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;pointer-events:none;' +
        'padding:env(safe-area-inset-top,0px) env(safe-area-inset-right,0px) env(safe-area-inset-bottom,0px) env(safe-area-inset-left,0px)';
      document.body.appendChild(probe);
    }
    var style = getComputedStyle(probe);
    var sides = ['paddingLeft', 'paddingTop', 'paddingRight', 'paddingBottom'];
    for (var i = 0; i < 4; ++i) HEAPF32[(out >> 2) + i] = parseFloat(style[sides[i]]) || 0;
  },

  tessora_web_install_hook: function(scene, point, frames, names, bench, layout) {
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
      'notices': function() { return TessoraNotice.shown.slice(); },
      // Every control and label on screen with its rectangle in CSS pixels (scene/ScreenBounds.h).
      'layout': function() { return JSON.parse(UTF8ToString({{{ makeDynCall('i', 'layout') }}}())); },
    };
  },
});
