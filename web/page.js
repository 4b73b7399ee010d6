// Loads the game's module into the page: a portrait canvas as large as the screen allows, a loading
// bar while the module and its data arrive, and plain messages when the game cannot run.
(function() {
  'use strict';

  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var fill = document.getElementById('bar-fill');
  var statusLine = document.getElementById('status');
  var message = document.getElementById('message');
  // The build names the module's files after their content (see index.html).
  var files = document.currentScript.dataset;
  var names = { 'rdefence.wasm': files.wasm, 'rdefence.data': files.data };

  // The screens fit every portrait shape from 3:4 (tablets) to 9:21 (tall phones): the canvas
  // fills the safe area within those shapes, with bands only beyond them.
  var widest = 3 / 4, narrowest = 9 / 21;
  function inset(style, side) { return parseFloat(style.getPropertyValue('padding-' + side)) || 0; }
  function fit() {
    var view = window.visualViewport;
    var style = window.getComputedStyle(document.body);
    var w = (view ? view.width : window.innerWidth) - inset(style, 'left') - inset(style, 'right');
    var h = (view ? view.height : window.innerHeight) - inset(style, 'top') - inset(style, 'bottom');
    w = Math.max(1, w);
    h = Math.max(1, h);
    var width = Math.min(w, h * widest);
    var height = Math.min(h, width / narrowest);
    canvas.style.width = Math.floor(width) + 'px';
    canvas.style.height = Math.floor(height) + 'px';
  }
  fit();
  window.addEventListener('resize', fit);
  window.addEventListener('orientationchange', fit);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', fit);

  // Pinch and double-tap zoom, and the page being dragged about, are gestures of the game here.
  document.addEventListener('touchmove', function(e) { e.preventDefault(); }, { passive: false });
  document.addEventListener('gesturestart', function(e) { e.preventDefault(); });
  document.addEventListener('dblclick', function(e) { e.preventDefault(); });

  function show(html) {
    loading.hidden = true;
    canvas.style.display = 'none';
    message.innerHTML = html;
    message.hidden = false;
  }

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    show('<p>This browser cannot run rdefence: it has no WebAssembly.<br>' +
         'Please open this page in a current Chrome, Safari, Firefox or Edge.</p>' +
         '<p>이 브라우저는 WebAssembly를 지원하지 않아 게임을 실행할 수 없습니다.<br>' +
         '최신 Chrome, Safari, Firefox 또는 Edge에서 열어 주세요.</p>');
    return;
  }

  // The bar: the module counts for most of the download, the packed data for the rest.
  var wasmShare = 0.8;
  var wasmDone = 0, dataDone = 0;
  function progress() {
    var value = Math.max(0, Math.min(1, wasmShare * wasmDone + (1 - wasmShare) * dataDone));
    fill.style.width = Math.round(value * 100) + '%';
    loading.setAttribute('aria-valuenow', String(Math.round(value * 100)));
  }

  // The module compiles while it arrives; a copy of the stream counts it for the bar, against
  // its size as built (the wire's may be compressed).
  function instantiate(imports) {
    return fetch(files.wasm, { credentials: 'same-origin' }).then(function(response) {
      if (!response.ok) throw new Error(files.wasm + ': HTTP ' + response.status);
      var total = Number(files.wasmSize) || 0;
      if (typeof WebAssembly.instantiateStreaming !== 'function' || !response.body) {
        return response.arrayBuffer().then(function(bytes) {
          wasmDone = 1;
          progress();
          return WebAssembly.instantiate(bytes, imports);
        });
      }
      var reader = total ? response.clone().body.getReader() : null, received = 0;
      if (reader) (function count() {
        reader.read().then(function(step) {
          if (step.done) return;
          received += step.value.length;
          wasmDone = Math.min(1, received / total);
          progress();
          count();
        }, function() {});
      })();
      return WebAssembly.instantiateStreaming(response, imports);
    });
  }

  function failed(what) {
    show('<p>The game could not start: ' + String(what).replace(/[<>&]/g, '') + '</p>' +
         '<p>게임을 시작하지 못했습니다.</p><p><a href="">Reload / 새로 고침</a></p>');
  }

  var Module = {
    canvas: canvas,
    // The module is fetched here rather than by the loader, so that the bar can follow it.
    instantiateWasm: function(imports, receive) {
      instantiate(imports)
        .then(function(result) { receive(result.instance, result.module); })
        .catch(failed);
      return {};
    },
    locateFile: function(name) { return names[name] || name; },
    // The packed data's loader reports "Downloading data... (done/total)".
    setStatus: function(text) {
      var counts = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (counts && Number(counts[2]) > 0) {
        dataDone = Number(counts[1]) / Number(counts[2]);
        progress();
      }
      if (text) statusLine.textContent = text.replace(/\s*\(.*\)$/, '');
    },
    onRuntimeInitialized: function() {
      dataDone = wasmDone = 1;
      progress();
      loading.hidden = true;
      canvas.focus();
      window.rdefence.ready = true;
      // Once the first frame is up, the worker keeps this build for play without a network.
      requestAnimationFrame(function() { setTimeout(keepForOffline, 0); });
    },
    onAbort: failed,
    onQuit: function() {
      show('<p>Thanks for playing. / 플레이해 주셔서 감사합니다.</p><p><a href="">Play again / 다시 하기</a></p>');
    },
    print: function(text) { console.log(text); },
    printErr: function(text) { console.warn(text); },
  };
  window.Module = Module;

  // The page's test hook: where the game drew the objects of a name, in page pixels, and the texts
  // of its labels.
  window.rdefence = {
    ready: false,
    find: function(name) {
      if (!window.rdefence.ready) return [];
      var found = JSON.parse(Module.ccall('rd_find', 'string', ['string'], [name]));
      var rect = canvas.getBoundingClientRect();
      // The game's pixels, which the canvas's backing store may hold fewer of.
      var scale = rect.width / window.RDWEB.width;
      return found.map(function(e) {
        var x = rect.left + e.x * scale, y = rect.top + e.y * scale, w = e.w * scale, h = e.h * scale;
        return { x: x, y: y, w: w, h: h, cx: x + w / 2, cy: y + h / 2, text: e.text };
      });
    },
  };

  // A new build's worker fetches its files in the background and takes over without reloading:
  // a battle under way goes on, and the next start is the new build.
  function keepForOffline() {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register('sw.js').catch(function(error) {
      console.warn('rdefence: the game is not kept for play offline: ' + error);
    });
  }

  var script = document.createElement('script');
  script.src = files.module;
  script.onerror = function() { failed(files.module + ' did not load'); };
  document.body.appendChild(script);
})();
