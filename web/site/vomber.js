// The page of one program (play.html?p=vombern or ?p=vomber3): loads the program's module, shows
// its frames in the canvas, passes the keys on (touch.js), keeps the data folder in the browser's
// storage (datafiles.js), shares the data set in a link (share.js), offers pictures, files and
// the printout for download, and says on the page why a start was refused.
'use strict';

(() => {
  const params = new URLSearchParams(location.search);
  const program = params.get('p') === 'vomber3' ? 'vomber3' : 'vombern';
  const folder = program === 'vomber3' ? 'vb3data' : 'vbndata';
  const dataRoot = '/data';
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const player = document.getElementById('player');
  const controls = document.getElementById('controls');
  const statusline = document.getElementById('statusline');
  let module = null;
  let frame = { width: 640, height: 400 };

  // For the tests: what the page has shown and done, read through the DevTools protocol.
  const page = (window.vomberPage = {
    program, folder, ready: false, ended: false, exitCode: null, frames: 0, title: '', status: '',
    downloads: [], printouts: [], printedPictures: [], synced: 0, syncFailures: 0, lastFrame: null,
    notices: [], fileNotes: [], output: [], currentFile: null, linkedFile: null, sharedLink: null, args: null,
  });

  // ---- The picture: whole frames from the host, enlarged sharply at 4:3. ----
  // The canvas: the largest 4:3 box that fits beside the page's keys (under them, or at the side
  // on a wide, low screen such as a phone held across), in whole steps where it is larger than
  // the picture. The host draws the picture, its marks and status line at the box's own pixels;
  // where those are too small to read, the status shows under the picture as text too.
  function fit() {
    const full = document.body.classList.contains('full');
    const side = getComputedStyle(player).flexDirection === 'row';
    const line = statusline.offsetHeight;
    const view = { w: document.documentElement.clientWidth, h: document.documentElement.clientHeight };
    const room = side
      ? { w: view.w - controls.offsetWidth - 4, h: view.h - line }
      : { w: view.w, h: view.h - controls.offsetHeight - line - 4 };
    let scale = Math.max(Math.min(room.w / 640, Math.max(room.h, 120) / 480), 0.25);
    if (scale >= 1 && !full) scale = Math.floor(scale * 4) / 4;
    const width = Math.round(640 * scale), height = Math.round(480 * scale);
    canvas.style.width = `${width}px`;
    canvas.style.height = `${height}px`;
    const ratio = window.devicePixelRatio || 1;
    // The host's status font is 8 of the canvas's pixels a factor of 640 across.
    document.body.classList.toggle('small', (8 * Math.max(1, Math.floor((width * ratio) / 640))) / ratio < 11);
    if (module) module._vomber_web_view(Math.round(width * ratio), Math.round(height * ratio));
  }
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', () => {
    document.body.classList.toggle('full', document.fullscreenElement !== null);
    document.getElementById('fullscreen').textContent = document.fullscreenElement ? 'Luk fuld skærm' : 'Fuld skærm';
    fit();
  });

  // Each frame straight from the program's memory into the canvas: the image is a view of the
  // host's bytes, not a copy of them, and only the rows that changed (spans of first and end
  // rows) go in. The pixels shown are read back only when asked for (the tests), once a frame.
  function present(rgba, width, height, spans) {
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    frame = { width, height };
    const image = new ImageData(new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length), width, height);
    for (let i = 0; i + 1 < spans.length; i += 2) context.putImageData(image, 0, 0, 0, spans[i], width, spans[i + 1] - spans[i]);
    page.frames++;
    let shown = null;
    page.lastFrame = { width, height, get pixels() { return (shown ??= context.getImageData(0, 0, width, height).data); } };
  }

  function status(title, line) {
    document.title = title;
    page.title = title;
    page.status = line;
    statusline.textContent = line;
    touch.statusSeen(title);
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

  // A picture the program saved, by its whole path in the page's file system: downloaded, or
  // printed when the host took Shift+F12 for it.
  function pictureSaved(path, print) {
    const FS = module.FS;
    if (!FS.analyzePath(path).exists) return;
    const name = path.slice(path.lastIndexOf('/') + 1);
    const bytes = FS.readFile(path);
    if (!print) {
      download(name, bytes, 'image/png');
      return;
    }
    const url = URL.createObjectURL(new Blob([bytes], { type: 'image/png' }));
    printInFrame((doc) => {
      const img = doc.createElement('img');
      img.src = url;
      img.style.maxWidth = '100%';
      doc.body.appendChild(img);
      return new Promise((resolve) => { img.onload = resolve; img.onerror = resolve; });
    });
    page.printedPictures.push(name);
  }

  const { notice, ask, printInFrame } = window.vomberPanels(page, canvas);

  // ---- The data folder, and the data set shared in a link. ----
  const files = window.vomberFiles(page, { folder, dataRoot, module: () => module, notice, ask, download });
  const syncFiles = () => files.sync();
  // A refused start leaves the storage as it was, also when the page is left.
  window.addEventListener('pagehide', () => { if (!page.ended || page.exitCode === 0) syncFiles(); });

  document.getElementById('files-folder').textContent = folder;
  document.getElementById('files-button').addEventListener('click', () => {
    const panel = document.getElementById('files');
    panel.hidden = !panel.hidden;
    files.refreshList();
  });
  document.getElementById('files-close').addEventListener('click', () => {
    document.getElementById('files').hidden = true;
    canvas.focus();
  });
  document.getElementById('files-input').addEventListener('change', (e) => {
    files.bringIn(e.target.files).then(() => { e.target.value = ''; });
  });
  document.addEventListener('dragover', (e) => e.preventDefault());
  document.addEventListener('drop', (e) => {
    e.preventDefault();
    if (e.dataTransfer && e.dataTransfer.files.length > 0) {
      document.getElementById('files').hidden = false;
      files.bringIn(e.dataTransfer.files);
    }
  });

  // «Del»: a link to this page with the file last loaded or saved in the data folder inside it.
  document.getElementById('share-button').addEventListener('click', async () => {
    const panel = document.getElementById('share');
    const name = page.currentFile;
    const what = document.getElementById('share-what');
    const field = document.getElementById('share-link');
    if (!name || !module || !module.FS.analyzePath(`${dataRoot}/${folder}/${name}`).exists) {
      what.textContent = 'Der er ikke hentet eller gemt en datafil endnu. Hent eller gem datasættet under «Datafiler» i programmet; så kan det deles.';
      field.value = '';
      field.hidden = true;
    } else {
      const packed = await window.vomberShare.pack(name, files.bytesOf(name), touch.shownTempo(name));
      const link = `${location.origin}${location.pathname}?p=${program}#${packed}`;
      what.textContent = `Linket rummer «${name}» (${files.bytesOf(name).length} byte). Den, der åbner det, får filen i sin egen datamappe og programmet startet med den.`;
      field.value = link;
      field.hidden = false;
      page.sharedLink = link;
    }
    panel.hidden = false;
  });
  document.getElementById('share-copy').addEventListener('click', () => {
    const field = document.getElementById('share-link');
    field.select();
    if (navigator.clipboard) navigator.clipboard.writeText(field.value).catch(() => document.execCommand('copy'));
    else document.execCommand('copy');
  });
  // The device's own way of sending a link (mail, messages), where it has one.
  const send = document.getElementById('share-send');
  send.hidden = !navigator.share;
  send.addEventListener('click', () => {
    const url = document.getElementById('share-link').value;
    if (url) navigator.share({ title: `${program}: ${page.currentFile}`, url }).catch(() => {});
  });
  document.getElementById('share-close').addEventListener('click', () => {
    document.getElementById('share').hidden = true;
    canvas.focus();
  });

  // ---- The printout: the browser's print dialog, or a text file. ----
  let printText = '';
  function printout(text) {
    printText = text;
    page.printouts.push(text);
    document.getElementById('printout').hidden = false;
  }
  document.getElementById('print-dialog').addEventListener('click', () => printInFrame((doc) => {
    const pre = doc.createElement('pre');
    pre.textContent = printText.replace(/\f/g, '');
    pre.style.font = '10pt monospace';
    doc.body.appendChild(pre);
  }));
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

  // The picture and the page's keys together, so that a tablet keeps its keys in fullscreen.
  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (player.requestFullscreen) player.requestFullscreen().catch(() => {});
  }

  function sendKey(ch, scan) {
    if (module && !page.ended) module._vomber_web_key(ch, scan);
  }
  const sendChar = (c) => module && !page.ended && module._vomber_web_char(c.codePointAt(0));
  // The host's own keys, as the desktop window has them.
  function hostKey(action) {
    if (!module || page.ended) return;
    if (action === 'marks') sendKey(0, 135);
    else if (action === 'picture') module._vomber_web_picture();
    else if (action === 'print') sendKey(0, 136);
  }
  const pointer = (kind, x, y) => module && !page.ended && module._vomber_web_pointer(kind, x, y);
  const touch = window.vomberTouch(page, { canvas, sendKey, sendChar, hostKey, pointer, relayout: () => fit() });

  document.addEventListener('keydown', (e) => {
    if (!module || page.ended) return;
    // The hidden field of the device's keyboard types for the program (touch.js); others are the page's.
    if (e.target && e.target.tagName === 'INPUT' && e.target !== touch.typing) return;
    if (e.target === touch.typing && [...e.key].length === 1 && !e.ctrlKey && !e.altKey && !e.metaKey) return;
    // Shift+F11: the bodies' marks off and on (the host's key, as in the desktop window).
    if (e.key === 'F11' && e.shiftKey && !e.ctrlKey && !e.altKey && !e.metaKey) {
      e.preventDefault();
      sendKey(0, 135);
      return;
    }
    // Ctrl+F11: the set-up view, from the main menu (the programs' key, never the page's).
    if (e.key === 'F11' && e.ctrlKey && !e.shiftKey && !e.altKey && !e.metaKey) {
      e.preventDefault();
      if (!e.repeat) sendKey(0, 137);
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
    // Shift+F12: the picture F12 saves, on paper (the host's key).
    if (e.key === 'F12' && e.shiftKey && !e.ctrlKey && !e.altKey && !e.metaKey) {
      e.preventDefault();
      if (!e.repeat) hostKey('print');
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

  document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);
  document.getElementById('picture').addEventListener('click', () => hostKey('picture'));
  document.getElementById('print-picture').addEventListener('click', () => hostKey('print'));

  // ---- The program. ----
  // The end, with what the program said (a refused option or file, --help) on the page.
  function ended(code) {
    page.ended = true;
    page.exitCode = code;
    if (code === 0) syncFiles(); // a refused start leaves the storage as it was
    const why = document.getElementById('ended-why');
    const said = page.output.join('\n').replace(/\r[^\n]*\r/g, '').trim();
    why.textContent = said;
    why.hidden = said === '';
    document.getElementById('ended').hidden = false;
    document.getElementById('loading').hidden = true;
  }
  const restart = `${location.pathname}?p=${program}`;
  document.getElementById('again').href = location.hash ? restart : location.href;

  // The arguments: the address's, or a link's data set with its tempo. A tempo set by key is the
  // host's, kept per data file in /data/settings.
  async function startArguments() {
    const link = await window.vomberShare.unpack(location.hash);
    let args = (params.get('args') || '').split(' ').filter((a) => a.length > 0);
    if (link) {
      const problem = files.nameProblem(link.name);
      if (problem) throw new Error(`linkets datafil: ${problem}`);
      files.setLinked(link);
      args = link.tempo ? ['--tempo', link.tempo] : [];
    }
    return args;
  }

  function start(args) {
    page.args = args;
    const factory = window[`${program}Module`];
    factory({
      arguments: args,
      preRun: [(m) => {
        m.FS.mkdir(dataRoot);
        m.FS.mount(m.FS.filesystems.IDBFS, {}, dataRoot);
        m.addRunDependency('vomber-data');
        files.readStored(m, () => m.removeRunDependency('vomber-data'));
      }],
      onRuntimeInitialized() {
        module = this; // before main runs, so that its first waits can reach the page
        page.module = this;
        fit();
        page.ready = true;
        document.getElementById('loading').hidden = true;
      },
      onExit: ended,
      print: (text) => {
        page.output.push(text);
        console.log(text);
      },
      printErr: (text) => {
        page.output.push(text);
        console.warn(text);
      },
      vomberPresent: present,
      vomberStatus: status,
      vomberPrintout: printout,
      vomberPictureSaved: pictureSaved,
      vomberSyncFiles: syncFiles,
      vomberControls: (lines) => touch.controls(lines),
      vomberPointer: (on) => touch.pointerOn(on),
      vomberLinkedFile: () => files.placeLinked(),
    }).then((m) => {
      module = m;
    });
  }

  // The runtime's own end (see web/program_main.cpp) unwinds through the page's callbacks.
  const exitUnwind = (e) => e && e.name === 'ExitStatus';
  window.addEventListener('error', (e) => { if (exitUnwind(e.error)) e.preventDefault(); });
  window.addEventListener('unhandledrejection', (e) => { if (exitUnwind(e.reason)) e.preventDefault(); });

  document.title = program;
  const script = document.createElement('script');
  script.src = `${program}.js`;
  script.onload = () => startArguments().then(start, (e) => {
    // A refused link starts nothing and stores nothing.
    page.output.push(`${program}: ${e.message}`);
    ended(2);
  });
  document.body.appendChild(script);
  fit();
  canvas.focus();

  if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js').catch(() => {});
})();
