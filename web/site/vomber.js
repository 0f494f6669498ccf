// The page of one program (play.html?p=vombern or ?p=vomber3): loads the program's module, shows
// its frames in the canvas, passes the keys on, keeps the data folder in the browser's storage,
// and offers pictures, files and the printout for download.
'use strict';

(() => {
  const params = new URLSearchParams(location.search);
  const program = params.get('p') === 'vomber3' ? 'vomber3' : 'vombern';
  const folder = program === 'vomber3' ? 'vb3data' : 'vbndata';
  const dataRoot = '/data';
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const stage = document.getElementById('stage');
  let module = null;
  let frame = { width: 640, height: 400 };

  // For the tests: what the page has shown and done, read through the DevTools protocol.
  const page = (window.vomberPage = {
    program, folder, ready: false, ended: false, exitCode: null, frames: 0, title: '', status: '',
    downloads: [], printouts: [], synced: 0, lastFrame: null,
  });

  // ---- The picture: whole frames from the host, enlarged sharply at 4:3. ----
  // The canvas: the largest 4:3 box that fits, in whole steps where it is larger than the
  // picture. The host draws the picture, its marks and status line at the box's own pixels.
  function fit() {
    const full = document.body.classList.contains('full');
    const below = full ? 0 : document.getElementById('bar').offsetHeight + document.getElementById('touchkeys').offsetHeight;
    const room = { w: stage.clientWidth || window.innerWidth, h: Math.max(window.innerHeight - below - 8, 120) };
    let scale = Math.min(room.w / 640, room.h / 480);
    if (scale >= 1 && !full) scale = Math.floor(scale * 4) / 4;
    const width = Math.round(640 * scale), height = Math.round(480 * scale);
    canvas.style.width = `${width}px`;
    canvas.style.height = `${height}px`;
    const ratio = window.devicePixelRatio || 1;
    if (module) module._vomber_web_view(Math.round(width * ratio), Math.round(height * ratio));
  }
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', () => {
    document.body.classList.toggle('full', document.fullscreenElement !== null);
    fit();
  });

  // One image of the canvas's size, filled anew at each frame.
  let image = null;
  function present(rgba, width, height) {
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    frame = { width, height };
    if (!image || image.width !== width || image.height !== height) image = new ImageData(width, height);
    image.data.set(rgba);
    context.putImageData(image, 0, 0);
    page.frames++;
    page.lastFrame = { width, height, pixels: image.data };
  }

  function status(title, line) {
    document.title = title;
    page.title = title;
    page.status = line;
  }

  // What the programs' models hold now, without the overlay: for the tests.
  page.exactFrame = () => {
    if (!module) return null;
    const size = module._malloc(8);
    const pointer = module._vomber_web_exact_frame(size);
    const width = module.HEAP32[size >> 2], height = module.HEAP32[(size >> 2) + 1];
    module._free(size);
    if (!pointer || width === 0) return null;
    return { width, height, rgba: Array.from(module.HEAPU8.subarray(pointer, pointer + width * height * 4)) };
  };

  // ---- Downloads: the exact bytes, named as in the data folder. ----
  function download(name, bytes, type) {
    const blob = new Blob([bytes], { type: type || 'application/octet-stream' });
    const url = URL.createObjectURL(blob);
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
    page.downloads.push({ name, size: bytes.length });
  }

  // A picture the program saved, by its whole path in the page's file system.
  function pictureSaved(path) {
    const FS = module.FS;
    if (!FS.analyzePath(path).exists) return;
    download(path.slice(path.lastIndexOf('/') + 1), FS.readFile(path), 'image/png');
  }

  // ---- The data folder in the browser's storage. ----
  let syncing = false;
  let again = false;
  function syncFiles() {
    if (!module) return;
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    module.FS.syncfs(false, (error) => {
      syncing = false;
      if (error) console.warn('vomber: the data folder was not stored', error);
      else page.synced++;
      if (again) {
        again = false;
        syncFiles();
      }
      refreshFileList();
    });
  }
  window.addEventListener('pagehide', () => syncFiles());

  function fileNameOk(name) {
    return name.length > 0 && name.length <= 64 && !/[\/\\\0]/.test(name) && name !== '.' && name !== '..';
  }

  function bringIn(files) {
    if (!module) return;
    const dir = `${dataRoot}/${folder}`;
    const reads = Array.from(files).filter((f) => fileNameOk(f.name)).map((f) =>
      f.arrayBuffer().then((buffer) => module.FS.writeFile(`${dir}/${f.name}`, new Uint8Array(buffer))));
    Promise.all(reads).then(() => syncFiles());
  }

  function refreshFileList() {
    const list = document.getElementById('files-list');
    if (!module || document.getElementById('files').hidden) return;
    const dir = `${dataRoot}/${folder}`;
    list.textContent = '';
    let names = [];
    try {
      names = module.FS.readdir(dir).filter((n) => n !== '.' && n !== '..' && !n.startsWith('.'));
    } catch (e) {
      names = [];
    }
    names.sort();
    for (const name of names) {
      const li = document.createElement('li');
      const button = document.createElement('button');
      button.textContent = '⭳';
      button.title = `Hent ${name}`;
      button.dataset.name = name;
      button.addEventListener('click', () => download(name, module.FS.readFile(`${dir}/${name}`)));
      const size = module.FS.stat(`${dir}/${name}`).size;
      li.append(button, ` ${name} `);
      const small = document.createElement('small');
      small.textContent = `${size} byte`;
      li.append(small);
      list.append(li);
    }
  }

  document.getElementById('files-folder').textContent = folder;
  document.getElementById('files-button').addEventListener('click', () => {
    const panel = document.getElementById('files');
    panel.hidden = !panel.hidden;
    refreshFileList();
  });
  document.getElementById('files-close').addEventListener('click', () => {
    document.getElementById('files').hidden = true;
    canvas.focus();
  });
  document.getElementById('files-input').addEventListener('change', (e) => bringIn(e.target.files));
  document.addEventListener('dragover', (e) => e.preventDefault());
  document.addEventListener('drop', (e) => {
    e.preventDefault();
    if (e.dataTransfer && e.dataTransfer.files.length > 0) {
      document.getElementById('files').hidden = false;
      bringIn(e.dataTransfer.files);
    }
  });

  // ---- The printout: the browser's print dialog, or a text file. ----
  let printText = '';
  function printout(text) {
    printText = text;
    page.printouts.push(text);
    document.getElementById('printout').hidden = false;
  }
  document.getElementById('print-dialog').addEventListener('click', () => {
    const frameElement = document.createElement('iframe');
    frameElement.style.display = 'none';
    document.body.appendChild(frameElement);
    const doc = frameElement.contentDocument;
    const pre = doc.createElement('pre');
    pre.textContent = printText.replace(/\f/g, '');
    pre.style.font = '10pt monospace';
    doc.body.appendChild(pre);
    frameElement.contentWindow.focus();
    frameElement.contentWindow.print();
    setTimeout(() => frameElement.remove(), 60000);
  });
  document.getElementById('print-download').addEventListener('click', () =>
    download(`${program}-udskrift.txt`, new TextEncoder().encode(printText.replace(/\f/g, '\n')), 'text/plain;charset=utf-8'));
  document.getElementById('print-close').addEventListener('click', () => {
    document.getElementById('printout').hidden = true;
    canvas.focus();
  });

  // ---- Keys, as the desktop window reads them. ----
  const scans = {
    Home: 71, ArrowUp: 72, PageUp: 73, ArrowLeft: 75, ArrowRight: 77, End: 79, ArrowDown: 80,
    PageDown: 81, Insert: 82, Delete: 83, F12: 134,
  };
  const chars = { Enter: 13, Escape: 27, Backspace: 8, Tab: 9 };

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (document.documentElement.requestFullscreen) document.documentElement.requestFullscreen().catch(() => {});
  }

  function sendKey(ch, scan) {
    if (module) module._vomber_web_key(ch, scan);
  }

  document.addEventListener('keydown', (e) => {
    if (!module || page.ended) return;
    if (e.target && e.target.tagName === 'INPUT') return;
    // Shift+F11: the bodies' marks off and on (the host's key, as in the desktop window).
    if (e.key === 'F11' && e.shiftKey && !e.ctrlKey && !e.altKey && !e.metaKey) {
      e.preventDefault();
      sendKey(0, 135);
      return;
    }
    if (e.key === 'F11' || (e.key === 'Enter' && e.altKey)) {
      e.preventDefault();
      toggleFullscreen();
      return;
    }
    // Ctrl+F12: the plain picture, without the marks and the status line.
    if (e.key === 'F12' && e.ctrlKey && !e.altKey && !e.metaKey && !e.shiftKey) {
      e.preventDefault();
      if (!e.repeat) sendKey(0, 138);
      return;
    }
    // The browser keeps its own shortcuts: the programs read no Ctrl, Alt or Meta keys.
    if (e.ctrlKey || e.altKey || e.metaKey) return;
    const f = /^F([1-9]|10)$/.exec(e.key);
    if (f) {
      e.preventDefault();
      sendKey(0, 58 + Number(f[1]));
    } else if (e.key in scans) {
      e.preventDefault();
      if (e.key === 'F12' && e.repeat) return;
      sendKey(0, scans[e.key]);
    } else if (e.key in chars) {
      e.preventDefault();
      sendKey(chars[e.key], 0);
    } else if ([...e.key].length === 1) {
      e.preventDefault();
      module._vomber_web_char(e.key.codePointAt(0));
    }
  });

  for (const button of document.querySelectorAll('#touchkeys button')) {
    button.addEventListener('pointerdown', (e) => {
      e.preventDefault();
      sendKey(Number(button.dataset.ch || 0), Number(button.dataset.scan || 0));
    });
  }
  document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);
  document.getElementById('picture').addEventListener('click', () => module && module._vomber_web_picture());

  // ---- The program. ----
  document.title = program;
  document.getElementById('again').href = location.href;
  const script = document.createElement('script');
  script.src = `${program}.js`;
  script.onload = () => {
    const factory = window[`${program}Module`];
    factory({
      arguments: (params.get('args') || '').split(' ').filter((a) => a.length > 0),
      preRun: [(m) => {
        m.FS.mkdir(dataRoot);
        m.FS.mount(m.FS.filesystems.IDBFS, {}, dataRoot);
        m.addRunDependency('vomber-data');
        m.FS.syncfs(true, (error) => {
          if (error) console.warn('vomber: the stored data folder could not be read', error);
          m.removeRunDependency('vomber-data');
        });
      }],
      onRuntimeInitialized() {
        module = this; // before main runs, so that its first waits can reach the page
        page.module = this;
        fit();
        page.ready = true;
        document.getElementById('loading').hidden = true;
      },
      onExit(code) {
        page.ended = true;
        page.exitCode = code;
        syncFiles();
        document.getElementById('ended').hidden = false;
      },
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      vomberPresent: present,
      vomberStatus: status,
      vomberPrintout: printout,
      vomberPictureSaved: pictureSaved,
      vomberSyncFiles: syncFiles,
    }).then((m) => {
      module = m;
    });
  };
  document.body.appendChild(script);
  fit();
  canvas.focus();

  if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js').catch(() => {});
})();
