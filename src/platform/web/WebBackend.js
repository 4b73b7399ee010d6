// The browser side of the web backend: the canvas (WebGL on a GPU, else 2D), pointer and keys, the text field behind the
// on-screen keyboard, Web Audio, local storage, fetch and the wake lock. The C++ side
// (WebPlatform, WebCanvas, WebHttpClient) calls the rdweb_* functions below; it never sees the DOM.
var RdWebLibrary = {
  $RDWEB: {
    canvas: null,
    // The 2D context when the game draws on it (null on WebGL).
    ctx: null,
    // Where texts are measured: the screen's surface, or on WebGL an off-screen canvas's; and on
    // WebGL the surface a text is drawn on before its coverage goes into the atlas.
    measurer: null,
    glyphs: null,
    coverage: null,
    // Texts drawn into the WebGL atlas (the bench prints it).
    textStats: { drawn: 0 },
    // On WebGL: lost until the browser gives the context back, then restored until the next frame.
    glLost: false,
    glRestored: false,
    // Input events in arrival order: [kind, x, y]; kinds as PointerEvent::Kind.
    events: [],
    pointerId: null,
    lastX: 0,
    lastY: 0,
    textInput: false,
    typed: '',
    composition: '',
    field: null,
    audio: null,
    // Where every play goes: headroom, then a compressor that holds overlapping plays under full scale.
    mix: null,
    // Gain nodes into the mix by volume, shared by the plays at that volume (a few: the volume
    // settings times the sounds' own gains); past 32 of them a play gets a node of its own.
    gains: null,
    // Sound file path -> {buffer, state: 'loading' | 'ready' | 'failed', playWhenReady}.
    sounds: {},
    // The music asked for, {path, volume, source}; source once it loops.
    music: null,
    // What is drawn on: the canvas's own context, or a picture's while its calls are recorded.
    // Each surface remembers the colours, line width and font last set on it, so that unchanged
    // state is not set again (the browser parses every colour and font it is given).
    screen: null,
    draw: null,
    // CSS colours by their packed bytes (a table where a colour has one place: a colour that
    // finds another in it is named anew), and fonts by pixel size.
    colourKeys: null,
    colourNames: null,
    fonts: [],
    // Measured font ascent and descent per pixel size.
    fontMetrics: {},
    // Bumped whenever a font finishes loading: the game's side keeps text widths and drops them
    // when it changes.
    fontGeneration: 0,
    // The strings of drawn texts, by the slot the game's side gives each.
    texts: null,
    // Pictures (Canvas::BeginPicture) kept as canvases of their own, by key and position
    // within a pixel: {canvas, w, h, frame}. A picture is kept from the second frame
    // in a row that asks for it (a growing circle asks for a new one every frame); past the budget
    // of pixels the oldest kept that the frame has not used go, and what still does not fit is
    // drawn without being kept.
    pictures: null,
    picturePixels: 0,
    pictureBudget: 4 * 1024 * 1024,
    pictureCount: 4096,
    asked: null,
    frame: 0,
    // The picture whose calls are being recorded: {entry, x, y (where it is copied to), opacity}.
    recording: null,
    // Per picture begun and drawn, innermost last, two entries: the global alpha of the surface it
    // is drawn on before it began, and its recording (or null when its calls draw in place, faded
    // by its opacity).
    opened: [],
    // Draws every picture's calls and keeps none (the plain path the kept pictures must match).
    plain: false,
    pictureStats: { copied: 0, recorded: 0, evicted: 0 },
    fontFamily: "'NanumGothic', 'Nanum Gothic', 'Apple SD Gothic Neo', 'Malgun Gothic', 'Noto Sans CJK KR', " +
                "'Noto Sans KR', 'Droid Sans Fallback', sans-serif",
    requests: {},
    finished: [],
    storagePrefix: 'rdefence/',
    // Stands in for local storage when the browser refuses it (private modes, storage switched off).
    memoryStorage: {},
    storageWarned: false,
    wakeLock: null,
    // The game draws in device pixels (width × height); the backing store holds scale of them a
    // CSS pixel. Without a GPU the browser fills every backing pixel on the main thread, so when
    // frames run long the store steps down towards one pixel a CSS pixel, and steps back up after a
    // while of full speed; each step up that proves too slow waits twice as long for the next try.
    width: 1,
    height: 1,
    scale: 1,
    // The canvas's CSS size and the device pixel ratio, as last measured, and its backing size.
    cssWidth: 1,
    cssHeight: 1,
    ratio: 1,
    backingWidth: 0,
    backingHeight: 0,
    // Backing pixels a device pixel.
    zoom: 1,
    // Frame intervals in ms (a ring), the frame the window began and when the last frame began.
    intervals: null,
    intervalCount: 0,
    sorted: null,
    windowStart: 0,
    lastFrameAt: 0,
    fastSince: 0,
    upWait: 4000,
    steppedUpAt: -1,
    // A second whose frame intervals run above this (ms) one time in ten makes the store step
    // down: a frame late that often is a stutter the eye sees, though most frames are on time.
    slowFrame: 18,
    // Fixed at the device pixel ratio when false (tests that compare drawn pixels).
    adaptive: true,

    kind: { down: 0, move: 1, up: 2, backDown: 3, backUp: 4, backspace: 5, submit: 6 },

    init: function() {
      var canvas = Module['canvas'] || document.getElementById('canvas');
      RDWEB.canvas = canvas;
      // Made here: the library's fields are written out as text, which a Map does not survive.
      RDWEB.colourKeys = new Int32Array(1024);
      RDWEB.colourNames = new Array(1024).fill(null);
      // As many as the game's side has slots (TextTable::kSlots).
      RDWEB.texts = new Array(2048).fill('');
      if (document.fonts) {
        document.fonts.addEventListener('loadingdone', RDWEB.fontsChanged);
        document.fonts.ready.then(RDWEB.fontsChanged);
      }
      RDWEB.pictures = new Map();
      RDWEB.asked = new Map();
      RDWEB.intervals = new Float64Array(128);
      RDWEB.sorted = new Float64Array(128);
      RDWEB.scale = window.devicePixelRatio || 1;
      RDWEB.follow();

      canvas.style.touchAction = 'none';
      canvas.addEventListener('pointerdown', RDWEB.onPointerDown);
      canvas.addEventListener('pointermove', RDWEB.onPointerMove);
      canvas.addEventListener('pointerup', RDWEB.onPointerUp);
      canvas.addEventListener('pointercancel', RDWEB.onPointerUp);
      canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); });
      window.addEventListener('keydown', RDWEB.onKeyDown);
      window.addEventListener('keyup', RDWEB.onKeyUp);

      // The browser's back navigation is the game's back key: one page of history of our own is
      // kept, and every time it is popped the game sees a back press and the page is pushed again.
      if (window.history && history.pushState) {
        history.pushState({ rdefence: true }, '');
        window.addEventListener('popstate', function() {
          RDWEB.events.push([RDWEB.kind.backDown, 0, 0], [RDWEB.kind.backUp, 0, 0]);
          history.pushState({ rdefence: true }, '');
        });
      }
      RDWEB.makeField();
    },

    // The page's size is followed through events, not read from the layout every frame (a read
    // may make the browser lay the page out there and then).
    follow: function() {
      RDWEB.measure();
      if (window.ResizeObserver) new ResizeObserver(RDWEB.measure).observe(RDWEB.canvas);
      window.addEventListener('resize', RDWEB.measure);
      RDWEB.watchRatio();
    },

    // A change of the device pixel ratio (zoom, a move to another screen) is no resize of the
    // canvas's CSS box: a media query on the current ratio says when it stops holding.
    watchRatio: function() {
      if (!window.matchMedia) return;
      var query = window.matchMedia('(resolution: ' + RDWEB.ratio + 'dppx)');
      var changed = function() {
        if (query.removeEventListener) query.removeEventListener('change', changed);
        else query.removeListener(changed);
        RDWEB.measure();
        RDWEB.watchRatio();
      };
      if (query.addEventListener) query.addEventListener('change', changed);
      else query.addListener(changed);
    },

    measure: function() {
      RDWEB.cssWidth = RDWEB.canvas.clientWidth;
      RDWEB.cssHeight = RDWEB.canvas.clientHeight;
      RDWEB.ratio = window.devicePixelRatio || 1;
      RDWEB.resize();
    },

    // The game lays out in device pixels, so lines and glyphs stay sharp on high-DPI screens; the
    // backing store may hold fewer (scale).
    resize: function() {
      var canvas = RDWEB.canvas;
      var ratio = RDWEB.ratio;
      if (!RDWEB.adaptive || RDWEB.scale > ratio) RDWEB.scale = ratio;
      RDWEB.width = Math.max(1, Math.round(RDWEB.cssWidth * ratio));
      RDWEB.height = Math.max(1, Math.round(RDWEB.cssHeight * ratio));
      var w = Math.max(1, Math.round(RDWEB.cssWidth * RDWEB.scale));
      var h = Math.max(1, Math.round(RDWEB.cssHeight * RDWEB.scale));
      RDWEB.zoom = RDWEB.scale / ratio;
      if (RDWEB.backingWidth !== w || RDWEB.backingHeight !== h) {
        // A new size starts the context afresh, and the kept pictures were drawn for the old one.
        canvas.width = RDWEB.backingWidth = w;
        canvas.height = RDWEB.backingHeight = h;
        if (RDWEB.screen) RDWEB.forget(RDWEB.screen);
        RDWEB.pictures.clear();
        RDWEB.asked.clear();
        RDWEB.picturePixels = 0;
      }
    },

    // What every frame begins with, on either canvas.
    startFrame: function() {
      RDWEB.pace(performance.now());
      RDWEB.resize();
      RDWEB.frame++;
    },

    // Times the frame begun at now and steps the store's scale once a second's intervals say so.
    pace: function(now) {
      var interval = now - RDWEB.lastFrameAt;
      RDWEB.lastFrameAt = now;
      // A hidden page or a long stall says nothing of the drawing: the window starts again.
      if (!RDWEB.adaptive || interval > 250) {
        RDWEB.intervalCount = 0;
        RDWEB.windowStart = now;
        RDWEB.fastSince = now;
        return;
      }
      RDWEB.intervals[RDWEB.intervalCount++ % RDWEB.intervals.length] = interval;
      if (now - RDWEB.windowStart < 1000) return;
      var n = Math.min(RDWEB.intervalCount, RDWEB.intervals.length);
      var sorted = RDWEB.sorted.subarray(0, n);
      sorted.set(RDWEB.intervals.subarray(0, n));
      sorted.sort();
      var slow = sorted[Math.floor(n * 0.9)];
      RDWEB.intervalCount = 0;
      RDWEB.windowStart = now;
      var ratio = RDWEB.ratio;
      if (slow > RDWEB.slowFrame) {
        RDWEB.fastSince = now;
        if (RDWEB.scale <= 1) return;
        // Down soon after a step up: that step was too much, so the next try waits longer.
        if (RDWEB.steppedUpAt >= 0 && now - RDWEB.steppedUpAt < 3000) RDWEB.upWait = Math.min(RDWEB.upWait * 2, 64000);
        RDWEB.steppedUpAt = -1;
        RDWEB.scale = Math.max(1, RDWEB.scale - 0.5);
      } else if (RDWEB.scale < ratio && now - RDWEB.fastSince >= RDWEB.upWait) {
        RDWEB.fastSince = now;
        RDWEB.steppedUpAt = now;
        RDWEB.scale = Math.min(ratio, RDWEB.scale + 0.5);
      }
    },

    toCanvas: function(e) {
      var rect = RDWEB.canvas.getBoundingClientRect();
      var sx = rect.width > 0 ? RDWEB.width / rect.width : 1;
      var sy = rect.height > 0 ? RDWEB.height / rect.height : 1;
      return [(e.clientX - rect.left) * sx, (e.clientY - rect.top) * sy];
    },

    // Sound and the on-screen keyboard may only start inside a user's gesture. A keyboard the
    // player closed while the game still wants text comes back at the next tap.
    userGesture: function() {
      if (RDWEB.audio && RDWEB.audio.state === 'suspended') {
        // Older browsers resume without a promise; their music starts at the next request.
        var resumed = RDWEB.audio.resume();
        if (resumed) resumed.then(RDWEB.startMusic);
      }
      if (RDWEB.textInput && RDWEB.field && document.activeElement !== RDWEB.field) RDWEB.field.focus();
    },

    onPointerDown: function(e) {
      // Mouse, touch and pen are one pointer: the first one down owns it until it is released.
      if (RDWEB.pointerId !== null || (e.pointerType === 'mouse' && e.button !== 0)) return;
      e.preventDefault();
      RDWEB.pointerId = e.pointerId;
      try { RDWEB.canvas.setPointerCapture(e.pointerId); } catch (err) {}
      var p = RDWEB.toCanvas(e);
      RDWEB.lastX = p[0];
      RDWEB.lastY = p[1];
      RDWEB.events.push([RDWEB.kind.down, p[0], p[1]]);
      RDWEB.userGesture();
    },

    onPointerMove: function(e) {
      if (e.pointerId !== RDWEB.pointerId) return;
      var p = RDWEB.toCanvas(e);
      RDWEB.lastX = p[0];
      RDWEB.lastY = p[1];
      RDWEB.events.push([RDWEB.kind.move, p[0], p[1]]);
    },

    onPointerUp: function(e) {
      if (e.pointerId !== RDWEB.pointerId) return;
      RDWEB.pointerId = null;
      var p = e.type === 'pointercancel' ? [RDWEB.lastX, RDWEB.lastY] : RDWEB.toCanvas(e);
      RDWEB.events.push([RDWEB.kind.up, p[0], p[1]]);
      RDWEB.userGesture();
    },

    onKeyDown: function(e) {
      if (e.key === 'Escape') {
        if (!e.repeat) RDWEB.events.push([RDWEB.kind.backDown, 0, 0]);
        e.preventDefault();
      } else if (RDWEB.textInput && !e.isComposing && e.key === 'Backspace') {
        RDWEB.events.push([RDWEB.kind.backspace, 0, 0]);
        e.preventDefault();
      } else if (RDWEB.textInput && !e.isComposing && e.key === 'Enter') {
        if (!e.repeat) RDWEB.events.push([RDWEB.kind.submit, 0, 0]);
        e.preventDefault();
      }
      RDWEB.userGesture();
    },

    onKeyUp: function(e) {
      if (e.key === 'Escape') RDWEB.events.push([RDWEB.kind.backUp, 0, 0]);
    },

    // An off-screen text field: it brings up the phone's keyboard and the input method, and hands
    // committed text and the syllable being composed to the game, which draws its own field.
    makeField: function() {
      var field = document.createElement('input');
      field.type = 'text';
      field.setAttribute('autocomplete', 'off');
      field.setAttribute('autocapitalize', 'off');
      field.setAttribute('spellcheck', 'false');
      field.setAttribute('aria-hidden', 'true');
      field.style.cssText = 'position:fixed;left:0;bottom:0;width:1px;height:1px;opacity:0;border:0;padding:0;' +
                            'font-size:16px;pointer-events:none;';
      field.addEventListener('compositionupdate', function(e) {
        if (RDWEB.textInput) RDWEB.composition = e.data || '';
      });
      field.addEventListener('compositionend', function(e) {
        if (RDWEB.textInput) RDWEB.typed += e.data || '';
        RDWEB.composition = '';
        field.value = '';
      });
      field.addEventListener('beforeinput', function(e) {
        // Phone keyboards send no usable key code for Backspace; the edit they ask for is the same.
        if (RDWEB.textInput && !e.isComposing && e.inputType === 'deleteContentBackward') {
          RDWEB.events.push([RDWEB.kind.backspace, 0, 0]);
          e.preventDefault();
        }
      });
      field.addEventListener('input', function(e) {
        if (e.isComposing) return;
        if (RDWEB.textInput && e.inputType === 'insertText' && e.data) RDWEB.typed += e.data;
        field.value = '';
      });
      document.body.appendChild(field);
      RDWEB.field = field;
    },

    surface: function(ctx) {
      return { ctx: ctx, fill: null, stroke: null, lineWidth: -1, font: null };
    },

    // After a restore the context's state is the saved one: what was set since is unknown.
    forget: function(surface) {
      surface.fill = null;
      surface.stroke = null;
      surface.lineWidth = -1;
      surface.font = null;
    },

    setFill: function(surface, style) {
      if (surface.fill !== style) surface.ctx.fillStyle = surface.fill = style;
    },

    setStroke: function(surface, style, width) {
      if (surface.stroke !== style) surface.ctx.strokeStyle = surface.stroke = style;
      if (surface.lineWidth !== width) surface.ctx.lineWidth = surface.lineWidth = width;
    },

    setFont: function(surface, font) {
      if (surface.font !== font) surface.ctx.font = surface.font = font;
    },

    // A colour comes packed by the game's side: alpha, red, green, blue from the top byte down.
    css: function(c) {
      var i = Math.imul(c, 0x9e3779b1) >>> 22;
      var name = RDWEB.colourNames[i];
      if (name === null || RDWEB.colourKeys[i] !== c) {
        // Hex, the alpha's byte as it is: the browser reads it faster than a decimal fraction.
        name = '#' + ((c & 0xffffff) | 0x1000000).toString(16).substring(1) +
               ((c >>> 24) === 255 ? '' : ((c >>> 24) | 0x100).toString(16).substring(1));
        RDWEB.colourKeys[i] = c;
        RDWEB.colourNames[i] = name;
      }
      return name;
    },

    font: function(size) {
      var px = Math.max(1, Math.round(size));
      return RDWEB.fonts[px] || (RDWEB.fonts[px] = px + 'px ' + RDWEB.fontFamily);
    },

    metrics: function(size) {
      var px = Math.max(1, Math.round(size));
      var m = RDWEB.fontMetrics[px];
      if (!m) {
        RDWEB.setFont(RDWEB.measurer, RDWEB.font(px));
        var probe = RDWEB.measurer.ctx.measureText('Hg한');
        var ascent = probe.fontBoundingBoxAscent, descent = probe.fontBoundingBoxDescent;
        if (!(ascent > 0)) { ascent = px * 0.92; descent = px * 0.23; }
        m = RDWEB.fontMetrics[px] = { ascent: ascent, height: ascent + descent };
      }
      return m;
    },

    fontsChanged: function() {
      RDWEB.fontGeneration = (RDWEB.fontGeneration + 1) | 0;
      RDWEB.fontMetrics = {};
    },

    textWidth: function(text, size) {
      RDWEB.setFont(RDWEB.measurer, RDWEB.font(size));
      return Math.ceil(RDWEB.measurer.ctx.measureText(text).width);
    },

    path: function(ctx, x, y, w, h, radius) {
      var r = Math.max(0, Math.min(radius, w / 2, h / 2));
      ctx.beginPath();
      if (r <= 0) {
        ctx.rect(x, y, w, h);
        return;
      }
      ctx.moveTo(x + r, y);
      ctx.arcTo(x + w, y, x + w, y + h, r);
      ctx.arcTo(x + w, y + h, x, y + h, r);
      ctx.arcTo(x, y + h, x, y, r);
      ctx.arcTo(x, y, x + w, y, r);
      ctx.closePath();
    },

    // Whether a picture asked for now is worth keeping: asked for in the frame before too, and
    // room for it within the budget.
    keepPicture: function(key, pixels) {
      var asked = RDWEB.asked.get(key);
      if (asked === undefined || asked < RDWEB.frame - 1) {
        if (RDWEB.asked.size >= RDWEB.pictureCount) RDWEB.asked.clear();
        RDWEB.asked.set(key, RDWEB.frame);
        return false;
      }
      // One that would take half the budget is not kept: making room for it would drop the rest.
      if (pixels > RDWEB.pictureBudget / 2) return false;
      var full = function() {
        return RDWEB.picturePixels + pixels > RDWEB.pictureBudget || RDWEB.pictures.size >= RDWEB.pictureCount;
      };
      if (!full()) return true;
      // Oldest first (a Map keeps the order things were put in), down to three quarters of the
      // budget, sparing what this frame uses.
      var target = RDWEB.pictureBudget * 0.75 - pixels;
      RDWEB.pictures.forEach(function(entry, old) {
        if (RDWEB.picturePixels <= target || entry.frame === RDWEB.frame) return;
        RDWEB.pictures.delete(old);
        RDWEB.picturePixels -= entry.w * entry.h;
        RDWEB.pictureStats.evicted++;
      });
      return !full();
    },

    // A kept picture goes onto the screen at whole backing pixels, past the frame's scale: a
    // scale of a power of two undoes itself exactly, any other is set aside for the copy.
    copyPicture: function(canvas, x, y, opacity) {
      var ctx = RDWEB.ctx, zoom = RDWEB.zoom, alpha = ctx.globalAlpha;
      if (opacity < 1) ctx.globalAlpha = alpha * opacity;
      if (Number.isInteger(Math.log2(zoom))) {
        ctx.drawImage(canvas, x / zoom, y / zoom, canvas.width / zoom, canvas.height / zoom);
      } else {
        ctx.setTransform(1, 0, 0, 1, 0, 0);
        ctx.drawImage(canvas, x, y);
        ctx.setTransform(zoom, 0, 0, zoom, 0, 0);
      }
      if (opacity < 1) ctx.globalAlpha = alpha;
    },

    // A picture whose calls draw where they are, faded by its opacity until it ends.
    drawInPlace: function(opacity) {
      var ctx = RDWEB.draw.ctx;
      RDWEB.opened.push(ctx.globalAlpha, null);
      if (opacity < 1) ctx.globalAlpha *= opacity;
      return 1;
    },

    bytesToStorage: function(bytes) {
      // Bytes kept one per character: exactly what was written comes back, whatever the encoding.
      var out = '';
      for (var i = 0; i < bytes.length; i += 8192)
        out += String.fromCharCode.apply(null, bytes.subarray(i, Math.min(bytes.length, i + 8192)));
      return out;
    },

    storage: function() {
      try {
        var s = window.localStorage;
        if (s) return s;
      } catch (err) {}
      return null;
    },

    storageFailed: function(what, err) {
      console.error('rdefence: cannot ' + what + ' local storage: ' + err);
    },

    storageGet: function(key) {
      var s = RDWEB.storage();
      if (s) {
        try { return s.getItem(RDWEB.storagePrefix + key); } catch (err) { RDWEB.storageFailed('read', err); }
      }
      return Object.prototype.hasOwnProperty.call(RDWEB.memoryStorage, key) ? RDWEB.memoryStorage[key] : null;
    },

    // setItem is synchronous: once it returns the browser keeps the value, or it threw (quota).
    storageSet: function(key, value) {
      var s = RDWEB.storage();
      if (!s) {
        if (!RDWEB.storageWarned) console.warn('rdefence: no local storage; nothing outlasts this page');
        RDWEB.storageWarned = true;
        RDWEB.memoryStorage[key] = value;
        return true;
      }
      try {
        s.setItem(RDWEB.storagePrefix + key, value);
        return true;
      } catch (err) {
        RDWEB.storageFailed('write', err);
        return false;
      }
    },

    storageRemove: function(key) {
      var s = RDWEB.storage();
      delete RDWEB.memoryStorage[key];
      if (s) {
        try { s.removeItem(RDWEB.storagePrefix + key); } catch (err) { RDWEB.storageFailed('write', err); }
      }
    },

    newDeviceId: function() {
      var bytes = new Uint8Array(16);
      if (window.crypto && crypto.getRandomValues) {
        crypto.getRandomValues(bytes);
      } else {
        for (var i = 0; i < 16; ++i) bytes[i] = Math.floor(Math.random() * 256);
      }
      bytes[6] = (bytes[6] & 0x0f) | 0x40;
      bytes[8] = (bytes[8] & 0x3f) | 0x80;
      var hex = '';
      for (var k = 0; k < 16; ++k) {
        if (k === 4 || k === 6 || k === 8 || k === 10) hex += '-';
        hex += (bytes[k] + 0x100).toString(16).substring(1);
      }
      return hex;
    },

    newString: function(text) {
      var size = lengthBytesUTF8(text) + 1;
      var ptr = _malloc(size);
      if (ptr) stringToUTF8(text, ptr, size);
      return ptr;
    },

    finish: function(id, status, body, error) {
      if (!RDWEB.requests[id]) return;
      var request = RDWEB.requests[id];
      clearTimeout(request.timer);
      delete RDWEB.requests[id];
      RDWEB.finished.push({ id: id, status: status, body: body, error: error });
    },

    // The audio context and the mix's last step, made at the first sound; null without Web Audio.
    audioContext: function() {
      if (RDWEB.audio) return RDWEB.audio;
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return null;
      var audio = new Context();
      var headroom = audio.createGain();
      headroom.gain.value = 0.8;
      var limiter = audio.createDynamicsCompressor();
      limiter.threshold.value = -6;
      limiter.knee.value = 3;
      limiter.ratio.value = 20;
      limiter.attack.value = 0.002;
      limiter.release.value = 0.15;
      headroom.connect(limiter);
      limiter.connect(audio.destination);
      RDWEB.mix = headroom;
      RDWEB.gains = new Map();
      RDWEB.audio = audio;
      return audio;
    },

    // A packed sound's record, decoding from its first request on; null the first time it cannot be read.
    loadSound: function(path, playWhenReady) {
      var sound = RDWEB.sounds[path];
      if (sound) return sound;
      var bytes;
      try {
        bytes = FS.readFile(path);
      } catch (err) {
        RDWEB.sounds[path] = { state: 'failed' };
        return null;
      }
      sound = RDWEB.sounds[path] = { state: 'loading', playWhenReady: playWhenReady };
      RDWEB.audio.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength),
        function(buffer) {
          sound.buffer = buffer;
          sound.state = 'ready';
          if (sound.playWhenReady > 0 && RDWEB.audio.state === 'running') RDWEB.playBuffer(buffer, sound.playWhenReady, false);
          RDWEB.startMusic();
        },
        function(err) {
          sound.state = 'failed';
          console.error('rdefence: cannot decode the sound ' + path + ': ' + err);
        });
      return sound;
    },

    playBuffer: function(buffer, volume, loop) {
      var audio = RDWEB.audio;
      var source = audio.createBufferSource();
      source.buffer = buffer;
      source.loop = loop;
      source.connect(RDWEB.gainFor(volume));
      source.start();
      return source;
    },

    gainFor: function(volume) {
      var gain = RDWEB.gains.get(volume);
      if (gain) return gain;
      gain = RDWEB.audio.createGain();
      gain.gain.value = volume;
      gain.connect(RDWEB.mix);
      if (RDWEB.gains.size < 32) RDWEB.gains.set(volume, gain);
      return gain;
    },

    // The music asked for starts once its sound is ready and the browser lets sound play.
    startMusic: function() {
      var music = RDWEB.music;
      if (!music || music.source || RDWEB.audio.state !== 'running') return;
      var sound = RDWEB.sounds[music.path];
      if (sound && sound.state === 'ready') music.source = RDWEB.playBuffer(sound.buffer, music.volume, true);
    },

    stopMusic: function() {
      if (RDWEB.music && RDWEB.music.source) RDWEB.music.source.stop();
      RDWEB.music = null;
    },
  },

  rdweb_init: function() { RDWEB.init(); },

  rdweb_canvas_width: function() { return RDWEB.canvas ? RDWEB.width : 0; },
  rdweb_canvas_height: function() { return RDWEB.canvas ? RDWEB.height : 0; },

  rdweb_next_event: function(kind, x, y) {
    var e = RDWEB.events.shift();
    if (!e) return 0;
    HEAP32[kind >> 2] = e[0];
    HEAPF32[x >> 2] = e[1];
    HEAPF32[y >> 2] = e[2];
    return 1;
  },

  rdweb_take_typed: function() {
    if (!RDWEB.typed) return 0;
    var ptr = RDWEB.newString(RDWEB.typed);
    RDWEB.typed = '';
    return ptr;
  },

  rdweb_composition: function() {
    return RDWEB.composition ? RDWEB.newString(RDWEB.composition) : 0;
  },

  rdweb_set_text_input: function(on) {
    RDWEB.textInput = !!on;
    RDWEB.typed = '';
    RDWEB.composition = '';
    if (!RDWEB.field) return;
    if (on) {
      RDWEB.field.value = '';
      // Outside a gesture a phone may not open its keyboard: the next tap opens it then.
      RDWEB.field.focus();
    } else {
      RDWEB.field.blur();
    }
  },

  rdweb_canvas_asked: function() {
    var asked = new URLSearchParams(window.location.search).get('canvas');
    return asked === '2d' ? 1 : asked === 'webgl' ? 2 : 0;
  },

  rdweb_gl_software: function() {
    var gl = document.createElement('canvas').getContext('webgl');
    if (!gl) return 0;
    var info = gl.getExtension('WEBGL_debug_renderer_info');
    var renderer = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER));
    var lose = gl.getExtension('WEBGL_lose_context');
    if (lose) lose.loseContext();
    return /swiftshader|llvmpipe|softpipe|software|basic render/i.test(renderer) ? 1 : 0;
  },

  rdweb_use_2d: function() {
    RDWEB.ctx = RDWEB.canvas.getContext('2d', { alpha: false });
    RDWEB.screen = RDWEB.measurer = RDWEB.draw = RDWEB.surface(RDWEB.ctx);
  },

  rdweb_gl_opened: function() {
    RDWEB.measurer = RDWEB.surface(document.createElement('canvas').getContext('2d'));
    var glyphs = document.createElement('canvas');
    glyphs.width = 1024;
    glyphs.height = 256;
    // Read back after every text: kept in memory rather than on a GPU.
    RDWEB.glyphs = RDWEB.surface(glyphs.getContext('2d', { willReadFrequently: true }));
    // A lost context comes back only if the loss is taken (a phone may drop it in the background).
    RDWEB.canvas.addEventListener('webglcontextlost', function(e) {
      e.preventDefault();
      RDWEB.glLost = true;
    });
    RDWEB.canvas.addEventListener('webglcontextrestored', function() {
      RDWEB.glLost = false;
      RDWEB.glRestored = true;
    });
  },

  rdweb_gl_begin_frame: function(backingW, backingH, restored) {
    RDWEB.startFrame();
    HEAP32[backingW >> 2] = RDWEB.backingWidth;
    HEAP32[backingH >> 2] = RDWEB.backingHeight;
    HEAP32[restored >> 2] = RDWEB.glRestored ? 1 : 0;
    RDWEB.glRestored = false;
    return RDWEB.fontGeneration;
  },

  rdweb_gl_text__deps: ['$GL'],
  rdweb_gl_text: function(text, length, size, x, y, w, h, pad) {
    var glyphs = RDWEB.glyphs, ctx = glyphs.ctx, canvas = ctx.canvas;
    // The canvas only grows: a new size would start its context afresh, font and all.
    if (canvas.width < w || canvas.height < h) {
      canvas.width = Math.max(canvas.width, w);
      canvas.height = Math.max(canvas.height, h);
      RDWEB.forget(glyphs);
    }
    ctx.clearRect(0, 0, w, h);
    RDWEB.setFont(glyphs, RDWEB.font(size));
    RDWEB.setFill(glyphs, '#fff');
    ctx.fillText(UTF8ToString(text, length), pad, pad + Math.round(RDWEB.metrics(size).ascent));
    // The atlas keeps coverage alone, the alpha of each pixel drawn: WebGL 2 takes it from a corner
    // of the canvas itself, WebGL 1 only from the pixels read back.
    var gl = GL.currentContext.GLctx;
    if (GL.currentContext.version >= 2) {
      gl.texSubImage2D(gl.TEXTURE_2D, 0, x, y, w, h, gl.ALPHA, gl.UNSIGNED_BYTE, canvas);
    } else {
      var rgba = ctx.getImageData(0, 0, w, h).data;
      if (!RDWEB.coverage || RDWEB.coverage.length < w * h) RDWEB.coverage = new Uint8Array(w * h * 2);
      var coverage = RDWEB.coverage;
      for (var i = 0, n = w * h; i < n; ++i) coverage[i] = rgba[i * 4 + 3];
      gl.texSubImage2D(gl.TEXTURE_2D, 0, x, y, w, h, gl.ALPHA, gl.UNSIGNED_BYTE, coverage.subarray(0, w * h));
    }
    RDWEB.textStats.drawn++;
  },

  rdweb_begin_frame: function() {
    RDWEB.startFrame();
    RDWEB.recording = null;
    RDWEB.opened.length = 0;
    RDWEB.draw = RDWEB.screen;
    var ctx = RDWEB.ctx;
    var zoom = RDWEB.zoom;
    ctx.setTransform(zoom, 0, 0, zoom, 0, 0);
    ctx.globalAlpha = 1;
    ctx.textBaseline = 'alphabetic';
    ctx.textAlign = 'left';
    ctx.lineJoin = 'round';
    ctx.save();
    return RDWEB.fontGeneration;
  },

  rdweb_end_frame: function() {
    // Clips the game left pushed are dropped with the frame.
    RDWEB.ctx.restore();
    RDWEB.forget(RDWEB.screen);
  },

  rdweb_clear: function(colour) {
    var ctx = RDWEB.ctx;
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.fillStyle = RDWEB.css(colour);
    ctx.fillRect(0, 0, RDWEB.backingWidth, RDWEB.backingHeight);
    ctx.restore();
    RDWEB.forget(RDWEB.screen);
  },

  rdweb_fill_rect: function(x, y, w, h, colour, radius) {
    var s = RDWEB.draw;
    RDWEB.setFill(s, RDWEB.css(colour));
    if (radius > 0) {
      RDWEB.path(s.ctx, x, y, w, h, radius);
      s.ctx.fill();
    } else {
      s.ctx.fillRect(x, y, w, h);
    }
  },

  rdweb_stroke_rect: function(x, y, w, h, colour, width, radius) {
    var s = RDWEB.draw;
    RDWEB.setStroke(s, RDWEB.css(colour), width);
    // The line lies inside the rectangle, as on the desktop.
    var half = width / 2;
    RDWEB.path(s.ctx, x + half, y + half, w - width, h - width, Math.max(0, radius - half));
    s.ctx.stroke();
  },

  rdweb_fill_circle: function(cx, cy, radius, colour) {
    var s = RDWEB.draw;
    RDWEB.setFill(s, RDWEB.css(colour));
    s.ctx.beginPath();
    s.ctx.arc(cx, cy, radius, 0, 2 * Math.PI);
    s.ctx.fill();
  },

  rdweb_stroke_circle: function(cx, cy, radius, colour, width) {
    var s = RDWEB.draw;
    RDWEB.setStroke(s, RDWEB.css(colour), width);
    s.ctx.beginPath();
    s.ctx.arc(cx, cy, Math.max(0, radius - width / 2), 0, 2 * Math.PI);
    s.ctx.stroke();
  },

  rdweb_draw_text: function(text, length, slot, fresh, x, y, size, colour) {
    var s = RDWEB.draw;
    var string;
    if (slot < 0) string = UTF8ToString(text, length);
    else if (fresh) string = RDWEB.texts[slot] = UTF8ToString(text, length);
    else string = RDWEB.texts[slot];
    var m = RDWEB.metrics(size);
    RDWEB.setFont(s, RDWEB.font(size));
    RDWEB.setFill(s, RDWEB.css(colour));
    s.ctx.fillText(string, Math.round(x), Math.round(y + m.ascent));
  },

  rdweb_measure_text: function(text, length, size, w, h) {
    HEAPF32[w >> 2] = length > 0 ? RDWEB.textWidth(UTF8ToString(text, length), size) : 0;
    HEAPF32[h >> 2] = Math.ceil(RDWEB.metrics(size).height);
  },

  // Clips hold on the canvas itself; a picture holds none.
  rdweb_push_clip: function(x, y, w, h) {
    var ctx = RDWEB.ctx;
    ctx.save();
    ctx.beginPath();
    ctx.rect(x, y, Math.max(0, w), Math.max(0, h));
    ctx.clip();
  },

  rdweb_pop_clip: function() {
    RDWEB.ctx.restore();
    RDWEB.forget(RDWEB.screen);
  },

  // A kept picture is drawn where it was first asked for, moved by whole pixels, and copied at
  // whole pixels. Its key holds its position within a pixel to a sixteenth, so a copy lies within
  // a thirty-second of a pixel of where its calls would draw, exactly there while it stays put;
  // what moves on asks for a new one every frame and is drawn as it comes. The bounds get a pixel
  // of margin for the edges' smoothing. All of it is in backing pixels.
  rdweb_begin_picture: function(keyLow, keyHigh, deviceX, deviceY, deviceW, deviceH, opacity) {
    // A picture inside one being recorded is part of it.
    if (RDWEB.recording || RDWEB.plain) return RDWEB.drawInPlace(opacity);
    var zoom = RDWEB.zoom;
    var x = deviceX * zoom, y = deviceY * zoom, w = deviceW * zoom, h = deviceH * zoom;
    var xq = Math.round(x * 16) / 16, yq = Math.round(y * 16) / 16;
    var left = Math.floor(xq), top = Math.floor(yq);
    var pw = Math.ceil(x + w - left) + 2, ph = Math.ceil(y + h - top) + 2;
    // A run of still elements may be as large as the screen, not larger.
    if (!(pw > 2 && ph > 2) || pw > RDWEB.backingWidth + 2 || ph > RDWEB.backingHeight + 2) return RDWEB.drawInPlace(opacity);
    // 45 bits of the key and the 256 positions within a pixel: exact in a double.
    var key = ((keyHigh & 0x1fff) * 4294967296 + (keyLow >>> 0)) * 256 + (xq - left) * 256 + (yq - top) * 16;
    var entry = RDWEB.pictures.get(key);
    if (entry && entry.w === pw && entry.h === ph) {
      entry.frame = RDWEB.frame;
      RDWEB.copyPicture(entry.canvas, left - 1, top - 1, opacity);
      RDWEB.pictureStats.copied++;
      return 0;
    }
    if (!RDWEB.keepPicture(key, pw * ph)) return RDWEB.drawInPlace(opacity);
    var canvas = document.createElement('canvas');
    canvas.width = pw;
    canvas.height = ph;
    var ctx = canvas.getContext('2d');
    if (!ctx) return RDWEB.drawInPlace(opacity);
    if (entry) RDWEB.picturePixels -= entry.w * entry.h;
    RDWEB.pictures.delete(key);
    entry = { canvas: canvas, w: pw, h: ph, frame: RDWEB.frame };
    RDWEB.pictures.set(key, entry);
    RDWEB.picturePixels += pw * ph;
    RDWEB.pictureStats.recorded++;
    ctx.lineJoin = 'round';
    ctx.setTransform(zoom, 0, 0, zoom, 1 - left, 1 - top);
    RDWEB.recording = { entry: entry, x: left - 1, y: top - 1, opacity: opacity };
    RDWEB.opened.push(RDWEB.ctx.globalAlpha, RDWEB.recording);
    RDWEB.draw = RDWEB.surface(ctx);
    return 1;
  },

  rdweb_end_picture: function() {
    var opened = RDWEB.opened;
    if (!opened.length) return;
    var recording = opened.pop(), alpha = opened.pop();
    if (!recording) {
      RDWEB.draw.ctx.globalAlpha = alpha;
      return;
    }
    RDWEB.recording = null;
    RDWEB.draw = RDWEB.screen;
    RDWEB.copyPicture(recording.entry.canvas, recording.x, recording.y, recording.opacity);
  },

  // 1 the first time a sound cannot be read (the caller logs it), else 0.
  rdweb_play_sound: function(file, volume) {
    var path = UTF8ToString(file);
    if (!RDWEB.audioContext()) return 0;
    var fresh = !RDWEB.sounds[path];
    var sound = RDWEB.loadSound(path, volume);
    if (!sound) return 1;
    // Before the first gesture the browser holds sound back; plays asked for meanwhile would all
    // burst out at that gesture, so they are dropped.
    if (fresh || RDWEB.audio.state !== 'running') return 0;
    if (sound.state === 'ready') RDWEB.playBuffer(sound.buffer, volume, false);
    else if (sound.state === 'loading') sound.playWhenReady = volume;
    return 0;
  },

  // The music waits for the first gesture, unlike a one-shot play: a loop is still wanted then.
  rdweb_play_music: function(file, volume) {
    var path = UTF8ToString(file);
    if (!RDWEB.audioContext()) return 0;
    RDWEB.stopMusic();
    if (!(volume > 0)) return 0;
    if (!RDWEB.loadSound(path, 0)) return 1;
    RDWEB.music = { path: path, volume: volume, source: null };
    RDWEB.startMusic();
    return 0;
  },

  rdweb_stop_music: function() {
    if (RDWEB.audio) RDWEB.stopMusic();
  },

  // The stored bytes of a data file (malloc'd, the caller frees), or 0 when there is none.
  rdweb_storage_read: function(name, length) {
    var value = RDWEB.storageGet(UTF8ToString(name));
    if (value === null) return 0;
    var ptr = _malloc(Math.max(1, value.length));
    if (!ptr) return 0;
    for (var i = 0; i < value.length; ++i) HEAPU8[ptr + i] = value.charCodeAt(i) & 0xff;
    HEAP32[length >> 2] = value.length;
    return ptr;
  },

  rdweb_storage_has: function(name) { return RDWEB.storageGet(UTF8ToString(name)) === null ? 0 : 1; },

  rdweb_storage_write: function(name, data, length) {
    return RDWEB.storageSet(UTF8ToString(name), RDWEB.bytesToStorage(HEAPU8.subarray(data, data + length))) ? 1 : 0;
  },

  rdweb_storage_rename: function(from, to) {
    var source = UTF8ToString(from);
    var value = RDWEB.storageGet(source);
    if (value === null || !RDWEB.storageSet(UTF8ToString(to), value)) return 0;
    RDWEB.storageRemove(source);
    return 1;
  },

  // The identifier kept in local storage, made on the first visit (malloc'd, the caller frees).
  rdweb_device_id: function() {
    var id = RDWEB.storageGet('device-id');
    if (id === null || !/^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/.test(id)) {
      if (id !== null) console.warn('rdefence: the stored device identifier was damaged; a new one is made');
      id = RDWEB.newDeviceId();
      RDWEB.storageSet('device-id', id);
    }
    return RDWEB.newString(id);
  },

  rdweb_page_origin: function() { return RDWEB.newString(window.location.origin); },

  rdweb_http_start: function(id, post, url, body, bodyLength, timeoutMs, maxBytes) {
    var init = { method: post ? 'POST' : 'GET', redirect: 'error', cache: 'no-store', credentials: 'same-origin' };
    if (post) {
      init.headers = { 'Content-Type': 'application/x-www-form-urlencoded' };
      init.body = UTF8ToString(body, bodyLength);
      // The page cannot wait for it on quit, so a Send or Log outlives the page (a reload, a
      // closed tab) instead; the browser caps such bodies at 64 KB, far above our forms.
      init.keepalive = true;
    }
    var controller = window.AbortController ? new AbortController() : null;
    if (controller) init.signal = controller.signal;
    var request = RDWEB.requests[id] = { controller: controller, timer: 0 };
    request.timer = setTimeout(function() {
      if (controller) controller.abort();
      RDWEB.finish(id, 0, '', 'timed out after ' + timeoutMs + ' ms');
    }, timeoutMs);
    var target = UTF8ToString(url);
    try {
      fetch(target, init).then(function(response) {
        var declared = Number(response.headers.get('Content-Length'));
        if (declared > maxBytes) {
          if (controller) controller.abort();
          RDWEB.finish(id, 0, '', 'answer larger than ' + maxBytes + ' bytes');
          return;
        }
        return response.arrayBuffer().then(function(buffer) {
          if (buffer.byteLength > maxBytes) RDWEB.finish(id, 0, '', 'answer larger than ' + maxBytes + ' bytes');
          else RDWEB.finish(id, response.status, new Uint8Array(buffer), '');
        });
      }).catch(function(err) {
        RDWEB.finish(id, 0, '', String(err && err.message ? err.message : err));
      });
    } catch (err) {
      // A malformed address throws at once; it still fails in a later poll, like any other.
      RDWEB.finish(id, 0, '', String(err && err.message ? err.message : err));
    }
  },

  // The next finished request: its id, status (0 = no answer) and body or reason (malloc'd, the
  // caller frees). 0 when none finished since the last call.
  rdweb_http_next: function(id, status, text, length) {
    var done = RDWEB.finished.shift();
    if (!done) return 0;
    HEAP32[id >> 2] = done.id;
    HEAP32[status >> 2] = done.status;
    var bytes = done.error ? new TextEncoder().encode(done.error) : done.body;
    var ptr = _malloc(Math.max(1, bytes.length));
    if (ptr) HEAPU8.set(bytes, ptr);
    HEAP32[length >> 2] = ptr ? bytes.length : 0;
    HEAP32[text >> 2] = ptr;
    return 1;
  },

  rdweb_http_abort_all: function() {
    for (var id in RDWEB.requests) {
      var request = RDWEB.requests[id];
      clearTimeout(request.timer);
      if (request.controller) request.controller.abort();
    }
    RDWEB.requests = {};
    RDWEB.finished = [];
  },

  rdweb_open_url: function(url) {
    var target = UTF8ToString(url);
    // Only web addresses: a script address would run inside the game's page.
    if (!/^https?:\/\//i.test(target)) return 0;
    window.open(target, '_blank', 'noopener');
    return 1;
  },

  rdweb_set_never_sleep: function(on) {
    if (!on) {
      if (RDWEB.wakeLock) RDWEB.wakeLock.release().catch(function() {});
      RDWEB.wakeLock = null;
      return;
    }
    if (RDWEB.wakeLock || !navigator.wakeLock) return;
    navigator.wakeLock.request('screen').then(function(lock) { RDWEB.wakeLock = lock; }).catch(function() {});
  },

  rdweb_quit: function() {
    if (typeof Module['onQuit'] === 'function') Module['onQuit']();
  },
};

autoAddDeps(RdWebLibrary, '$RDWEB');
RdWebLibrary.$RDWEB__deps = ['$FS', 'malloc'];
mergeInto(LibraryManager.library, RdWebLibrary);
