// The data folder in the browser's storage (IndexedDB through the page's file system): kept in
// step with the storage, files brought in without losing any, the data set of a link placed
// under a free name, and the file the program last loaded or saved (the one "Del" shares).
'use strict';

window.vomberFiles = (page, { folder, dataRoot, module, notice, ask, download }) => {
  const dir = `${dataRoot}/${folder}`;
  const largest = window.vomberShare.largest;
  const longestName = 15; // the data-file screen's field for the file name

  // ---- The storage. ----
  let syncing = false;
  let again = false;
  let refused = ''; // the storage's last refusal, said once until a write goes through
  function sync(after) {
    const m = module();
    if (!m) return;
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    m.FS.syncfs(false, (error) => {
      syncing = false;
      if (error) {
        const why = storageFault(error);
        if (why !== refused) notice(`Browseren kunne ikke gemme datamappen: ${why}. Filerne er her, til siden lukkes; hent dem under «Filer» for at beholde dem.`);
        refused = why;
        page.syncFailures++;
      } else {
        refused = '';
        page.synced++;
      }
      if (again) {
        again = false;
        sync();
      }
      if (after) after(error);
      refreshList();
    });
  }

  // The storage's refusal in words, its own name beside them.
  function storageFault(error) {
    const name = (error && error.name) || String(error);
    if (name === 'QuotaExceededError') return 'lagerpladsen er brugt op';
    return `lageret kan ikke bruges (${name})`;
  }

  function readStored(m, done) {
    m.FS.syncfs(true, (error) => {
      if (error) notice('Browseren lader ikke siden gemme filer (måske et privat vindue): datafilerne forsvinder, når siden lukkes.');
      done();
    });
  }

  // ---- Names. ----
  function nameProblem(name) {
    if (!name || name === '.' || name === '..' || name.startsWith('.')) return `«${name}» kan ikke bruges som filnavn`;
    if (/[\/\\\u0000-\u001f]/.test(name)) return `«${name}» har tegn, som et filnavn ikke kan have`;
    if ([...name].length > longestName) return `«${name}» er for langt: programmet henter kun datafiler med navne på højst ${longestName} tegn`;
    return null;
  }
  const exists = (name) => module().FS.analyzePath(`${dir}/${name}`).exists;
  function sameBytes(name, bytes) {
    try {
      const old = module().FS.readFile(`${dir}/${name}`);
      return old.length === bytes.length && old.every((b, i) => b === bytes[i]);
    } catch (e) {
      return false; // a folder of that name
    }
  }
  // The name, then name1, name2 … before its extension (cut to fit the field).
  function* candidates(name) {
    yield name;
    const dot = name.lastIndexOf('.');
    const stem = dot > 0 ? name.slice(0, dot) : name, ext = dot > 0 ? name.slice(dot) : '';
    for (let k = 1; k < 1000; k++) {
      const tail = `${k}${ext}`;
      yield [...stem].slice(0, Math.max(1, longestName - [...tail].length)).join('') + tail;
    }
  }
  // The first of them that is free; with bytes, one that already holds them comes first.
  function freeName(name, bytes = null) {
    for (const candidate of candidates(name)) {
      if (!exists(candidate)) return candidate;
      if (bytes && sameBytes(candidate, bytes)) return candidate;
    }
    return null;
  }

  // ---- Files brought in, one at a time: a taken name asks first. ----
  const said = document.getElementById('files-notes');
  function say(text) {
    const li = document.createElement('li');
    li.textContent = text;
    said.append(li);
    page.fileNotes.push(text);
  }
  async function bringIn(files) {
    if (!module()) return;
    let wrote = false;
    for (const file of Array.from(files)) {
      const problem = nameProblem(file.name);
      if (problem) {
        say(`Ikke lagt ind: ${problem}.`);
        continue;
      }
      if (file.size > largest) {
        say(`Ikke lagt ind: «${file.name}» er ${(file.size / 1048576).toFixed(1)} MB, og en datafil er langt under 1 MB.`);
        continue;
      }
      const bytes = new Uint8Array(await file.arrayBuffer());
      let name = file.name;
      if (exists(name)) {
        if (sameBytes(name, bytes)) {
          say(`«${name}» findes allerede med samme indhold.`);
          continue;
        }
        const choice = await ask(`Der er allerede en fil, der hedder «${name}». Vil du erstatte den med den nye, eller beholde begge?`,
          [['replace', 'Erstat'], ['both', 'Behold begge'], ['skip', 'Spring over']]);
        if (choice === 'skip') {
          say(`«${name}» er ikke lagt ind.`);
          continue;
        }
        if (choice === 'both') name = freeName(name);
        if (!name) {
          say(`Ikke lagt ind: der er ikke et frit navn til «${file.name}».`);
          continue;
        }
      }
      module().FS.writeFile(`${dir}/${name}`, bytes);
      say(name === file.name ? `«${name}» er lagt ind.` : `«${file.name}» er lagt ind som «${name}».`);
      wrote = true;
    }
    if (wrote) sync();
    refreshList();
  }

  // ---- The data set of a link: under its own name, or a free one; same bytes: that file. ----
  let linked = null;
  function placeLinked() {
    startWatching();
    if (!linked) return '';
    const { name, bytes } = linked;
    linked = null;
    // A file of its names with the same bytes is the link's already (opened before, a reload).
    const target = freeName(name, bytes);
    if (!target) {
      notice(`Der er ikke et frit navn til linkets «${name}» i ${folder}.`);
      return '';
    }
    if (!exists(target)) module().FS.writeFile(`${dir}/${target}`, bytes);
    if (target !== name) notice(`Linkets «${name}» er lagt i ${folder} som «${target}»; din egen «${name}» er, som den var.`);
    page.linkedFile = target;
    return `${folder}/${target}`;
  }

  // ---- The file the program last loaded or saved in the data folder. ----
  // The program's own opens carry numeric flags; the page's and the storage's carry strings.
  let watching = false;
  function resolve(path) {
    const FS = module().FS;
    const parts = [];
    for (const part of (path.startsWith('/') ? path : `${FS.cwd()}/${path}`).split('/')) {
      if (part === '..') parts.pop();
      else if (part && part !== '.') parts.push(part);
    }
    return `/${parts.join('/')}`;
  }
  function seen(path) {
    const full = resolve(path);
    if (!full.startsWith(`${dir}/`)) return;
    const name = full.slice(dir.length + 1);
    if (name.includes('/') || name.startsWith('.') || /\.png$/i.test(name)) return;
    page.currentFile = name;
  }
  function startWatching() {
    if (watching) return;
    watching = true;
    const FS = module().FS;
    const open = FS.open, rename = FS.rename;
    FS.open = function (path, flags, ...rest) {
      const stream = open.call(this, path, flags, ...rest);
      if (typeof path === 'string' && typeof flags === 'number' && stream && stream.node && FS.isFile(stream.node.mode)) seen(path);
      return stream;
    };
    FS.rename = function (from, to, ...rest) {
      const done = rename.call(this, from, to, ...rest);
      if (typeof to === 'string') seen(to);
      return done;
    };
  }

  // ---- The list under «Filer». ----
  function refreshList() {
    const list = document.getElementById('files-list');
    const m = module();
    if (!m || document.getElementById('files').hidden) return;
    list.textContent = '';
    let names = [];
    try {
      names = m.FS.readdir(dir).filter((n) => !n.startsWith('.'));
    } catch (e) {
      names = [];
    }
    for (const name of names.sort()) {
      const li = document.createElement('li');
      const button = document.createElement('button');
      button.textContent = 'Hent';
      button.title = `Hent ${name}`;
      button.dataset.name = name;
      button.addEventListener('click', () => download(name, m.FS.readFile(`${dir}/${name}`)));
      const small = document.createElement('small');
      small.textContent = `${m.FS.stat(`${dir}/${name}`).size} byte`;
      li.append(button, ` ${name} `, small);
      list.append(li);
    }
  }

  return {
    sync, readStored, bringIn, refreshList, placeLinked, nameProblem,
    setLinked(file) { linked = file; },
    bytesOf: (name) => module().FS.readFile(`${dir}/${name}`),
  };
};
