// Loads the game's module into the page: a portrait canvas as large as the screen allows, a loading
// bar while the module and its data arrive, and plain messages when the game cannot run.
(function() {
  'use strict';

  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var fill = document.getElementById('bar-fill');
  var statusLine = document.getElementById('status');
  var message = document.getElementById('message');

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

  function fetchWithProgress(url, onProgress) {
    return fetch(url, { credentials: 'same-origin' }).then(function(response) {
      if (!response.ok) throw new Error(url + ': HTTP ' + response.status);
      var total = Number(response.headers.get('Content-Length')) || 0;
      if (!response.body || !response.body.getReader || !total) {
        return response.arrayBuffer().then(function(buffer) { onProgress(1); return buffer; });
      }
      var reader = response.body.getReader();
      var chunks = [], received = 0;
      function pump() {
        return reader.read().then(function(step) {
          if (step.done) {
            var bytes = new Uint8Array(received), at = 0;
            chunks.forEach(function(chunk) { bytes.set(chunk, at); at += chunk.length; });
            onProgress(1);
            return bytes.buffer;
          }
          chunks.push(step.value);
          received += step.value.length;
          onProgress(Math.min(1, received / total));
          return pump();
        });
      }
      return pump();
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
      fetchWithProgress('rdefence.wasm', function(p) { wasmDone = p; progress(); })
        .then(function(bytes) { return WebAssembly.instantiate(bytes, imports); })
        .then(function(result) { receive(result.instance, result.module); })
        .catch(failed);
      return {};
    },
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
      var scale = canvas.width > 0 ? rect.width / canvas.width : 1;
      return found.map(function(e) {
        var x = rect.left + e.x * scale, y = rect.top + e.y * scale, w = e.w * scale, h = e.h * scale;
        return { x: x, y: y, w: w, h: h, cx: x + w / 2, cy: y + h / 2, text: e.text };
      });
    },
  };

  var script = document.createElement('script');
  script.src = 'rdefence.js';
  script.onerror = function() { failed('rdefence.js did not load'); };
  document.body.appendChild(script);
})();
