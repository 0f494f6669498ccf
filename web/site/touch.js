// Every key without a keyboard: the page's key row (digits, e, j/n, the arrows, the tempo keys,
// the marks), the host's controls as buttons above it (the set-up view's, the main menu's, a
// run's pause and pace), the device's own keyboard for letters (a hidden field that takes the
// focus when the key row's ⌨ or a text screen is tapped), a tap on the picture during a run as
// SPACE, and drags on the picture while the program takes the pointer.
// The device's keyboard rather than letter keys of the page's own: it has every letter in the
// pupil's own layout (æ, ø, å included) and takes the room only while it is used, where a second
// keyboard on the page would take it from the picture all the time.
'use strict';

window.vomberTouch = (page, { canvas, sendKey, sendChar, hostKey, pointer, relayout }) => {
  const typing = document.getElementById('typing');
  const hostkeys = document.getElementById('hostkeys');

  for (const button of document.querySelectorAll('#touchkeys button')) {
    button.addEventListener('pointerdown', (e) => {
      e.preventDefault();
      const action = button.dataset.action;
      if (action === 'keyboard') {
        // The focus from a tap is what lets the device show its keyboard.
        typing.focus({ preventScroll: true });
      } else if (action) {
        hostKey(action);
      } else {
        sendKey(Number(button.dataset.ch || 0), Number(button.dataset.scan || 0));
      }
    });
    // Pointer events without a click keep the focus where it is (the hidden field stays up).
    button.addEventListener('mousedown', (e) => e.preventDefault());
  }

  // The hidden field: what the device's keyboard types goes to the program, then the field is
  // emptied again. A word being composed goes when it is done.
  let composing = false;
  function takeTyped() {
    for (const c of typing.value) sendChar(c);
    typing.value = '';
  }
  typing.addEventListener('compositionstart', () => { composing = true; });
  typing.addEventListener('compositionend', () => {
    composing = false;
    takeTyped();
  });
  typing.addEventListener('input', () => {
    if (!composing) takeTyped();
  });
  // ENTER, ⌫ and the like come as keys; their characters never reach the field.
  const named = { Enter: [13, 0], Backspace: [8, 0], Escape: [27, 0], Tab: [9, 0], ArrowUp: [0, 72],
    ArrowDown: [0, 80], ArrowLeft: [0, 75], ArrowRight: [0, 77], PageUp: [0, 73], PageDown: [0, 81] };
  typing.addEventListener('keydown', (e) => {
    if (e.key in named && !e.ctrlKey && !e.altKey && !e.metaKey) {
      e.preventDefault();
      e.stopPropagation();
      sendKey(...named[e.key]);
    }
  });

  // ---- The host's controls (the program's own, and a run's pause, pace and marks) as buttons
  // that send their keys, in lines of "label TAB ch TAB scan". ----
  function controls(lines) {
    const before = hostkeys.offsetHeight;
    hostkeys.textContent = '';
    page.controls = [];
    for (const line of lines.split('\n')) {
      if (line === '') continue;
      const [label, ch, scan] = line.split('\t');
      const button = document.createElement('button');
      button.textContent = label;
      button.dataset.ch = ch;
      button.dataset.scan = scan;
      button.addEventListener('pointerdown', (e) => {
        e.preventDefault();
        sendKey(Number(ch), Number(scan));
      });
      button.addEventListener('mousedown', (e) => e.preventDefault());
      hostkeys.append(button);
      page.controls.push(label);
    }
    // More rows of buttons (many controls on a narrow screen) leave the picture less room.
    if (hostkeys.offsetHeight !== before) relayout();
  }

  // ---- The canvas's pointer while the program takes it (the set-up view): one pointer's press,
  // drag and release in the canvas's own pixels, held by the canvas while it drags; the page
  // neither scrolls nor zooms meanwhile. ----
  let dragging = null;
  function pointerOn(on) {
    page.pointer = on;
    canvas.style.touchAction = on ? 'none' : '';
    dragging = null;
  }
  function sendPointer(kind, e) {
    const box = canvas.getBoundingClientRect();
    if (box.width <= 0 || box.height <= 0) return;
    pointer(kind, ((e.clientX - box.left) * canvas.width) / box.width, ((e.clientY - box.top) * canvas.height) / box.height);
  }
  canvas.addEventListener('pointerdown', (e) => {
    if (!page.pointer || dragging !== null) return;
    e.preventDefault();
    dragging = e.pointerId;
    canvas.setPointerCapture(e.pointerId);
    sendPointer(0, e);
  });
  canvas.addEventListener('pointermove', (e) => {
    if (page.pointer && e.pointerId === dragging) sendPointer(1, e);
  });
  for (const type of ['pointerup', 'pointercancel']) {
    canvas.addEventListener(type, (e) => {
      if (!page.pointer || e.pointerId !== dragging) return;
      dragging = null;
      sendPointer(2, e);
    });
  }

  // A tap on the picture: SPACE during a run (a pause, the end picture's key), the device's
  // keyboard on a text screen, where fields and prompts take letters.
  canvas.addEventListener('pointerup', (e) => {
    if (page.pointer) {
      e.preventDefault();
    } else if (page.status) {
      e.preventDefault();
      sendKey(32, 0);
    } else if (e.pointerType === 'touch' || e.pointerType === 'pen') {
      typing.focus({ preventScroll: true });
    } else {
      canvas.focus();
    }
  });

  // ---- The tempo a link carries: the last the status showed during a run of the file last
  // loaded or saved. The host keeps a tempo set by key per file in its settings, as the desktop
  // does; the page keeps none of its own. ----
  let shown = null;
  function statusSeen(title) {
    const m = /tempo (fri|[0-9.]+) år\/s|tempo (fri)/.exec(title);
    if (m) shown = { file: page.currentFile, tempo: m[1] || m[2] };
  }
  const shownTempo = (file) => (shown && shown.file === file ? shown.tempo : null);

  return { statusSeen, shownTempo, typing, controls, pointerOn };
};
