// The page's own panels over the picture: its notices (refusals and faults, in Danish, until
// dismissed), its questions with their answers as buttons, and the print dialog on a frame.
'use strict';

window.vomberPanels = (page, canvas) => {
  // The browser's print dialog on a frame of the page's own.
  async function printInFrame(fill) {
    const frameElement = document.createElement('iframe');
    frameElement.style.display = 'none';
    document.body.appendChild(frameElement);
    await fill(frameElement.contentDocument);
    frameElement.contentWindow.focus();
    frameElement.contentWindow.print();
    setTimeout(() => frameElement.remove(), 60000);
  }

  // What the page says, until dismissed.
  function notice(text) {
    page.notices.push(text);
    const li = document.createElement('li');
    li.textContent = text;
    document.getElementById('notice-list').append(li);
    document.getElementById('notice').hidden = false;
  }
  document.getElementById('notice-close').addEventListener('click', () => {
    document.getElementById('notice').hidden = true;
    document.getElementById('notice-list').textContent = '';
    canvas.focus();
  });

  // A question with its answers as buttons; the answer's key.
  function ask(text, choices) {
    const box = document.getElementById('question');
    document.getElementById('question-text').textContent = text;
    const row = document.getElementById('question-choices');
    row.textContent = '';
    page.question = text;
    box.hidden = false;
    return new Promise((resolve) => {
      for (const [key, label] of choices) {
        const button = document.createElement('button');
        button.textContent = label;
        button.dataset.answer = key;
        button.addEventListener('click', () => {
          box.hidden = true;
          page.question = null;
          resolve(key);
        });
        row.append(button, ' ');
      }
    });
  }
  return { notice, ask, printInFrame };
};
