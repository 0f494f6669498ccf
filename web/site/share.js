// A data set in a link: its name and exact bytes packed into the address's fragment (which the
// browser never sends to a server), deflated where the browser can, as base64url. Optionally
// the tempo. Unpacking checks everything before anything is stored.
'use strict';

(() => {
  const largest = 1 << 20; // bytes: far beyond any data set

  function toBase64Url(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  function fromBase64Url(text) {
    if (!/^[A-Za-z0-9_-]*$/.test(text)) throw new Error('linkets data er ødelagt (ukendte tegn)');
    const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  // All of a stream's bytes, but never more than `most` (a small link may unpack to a flood).
  async function readAll(stream, most) {
    const reader = stream.getReader();
    const parts = [];
    let size = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      size += value.length;
      if (size > most) {
        reader.cancel();
        throw new Error('linkets datasæt er over 1 MB, langt større end nogen datafil');
      }
      parts.push(value);
    }
    const bytes = new Uint8Array(size);
    let at = 0;
    for (const part of parts) {
      bytes.set(part, at);
      at += part.length;
    }
    return bytes;
  }

  const canDeflate = typeof CompressionStream === 'function' && typeof DecompressionStream === 'function';

  async function pack(name, bytes, tempo) {
    let data = bytes, deflated = false;
    if (canDeflate) {
      const packed = await readAll(new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate-raw')), Infinity);
      if (packed.length < bytes.length) {
        data = packed;
        deflated = true;
      }
    }
    const fields = [`n=${encodeURIComponent(name)}`];
    if (tempo) fields.push(`t=${encodeURIComponent(tempo)}`);
    if (deflated) fields.push('z=1');
    fields.push(`d=${toBase64Url(data)}`);
    return fields.join('&');
  }

  // The fragment's data set, or null when the fragment carries none; a refusal throws its
  // reason in Danish.
  async function unpack(fragment) {
    const fields = new URLSearchParams(fragment.replace(/^#/, ''));
    if (!fields.has('d')) return null;
    const name = fields.get('n') || '';
    if (!name) throw new Error('linket nævner ikke datafilens navn');
    let bytes = fromBase64Url(fields.get('d'));
    if (fields.get('z') === '1') {
      if (!canDeflate) throw new Error('denne browser kan ikke pakke linkets data ud');
      try {
        bytes = await readAll(new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw')), largest);
      } catch (e) {
        throw new Error(/1 MB/.test(e.message) ? e.message : 'linkets data er ødelagt (kan ikke pakkes ud)');
      }
    } else if (bytes.length > largest) {
      throw new Error('linkets datasæt er over 1 MB, langt større end nogen datafil');
    }
    const tempo = fields.get('t');
    if (tempo !== null && !/^(fri|[0-9]+([.,][0-9]+)?)$/.test(tempo)) throw new Error(`linkets tempo «${tempo}» kan ikke bruges`);
    return { name, bytes, tempo };
  }

  window.vomberShare = { pack, unpack, largest };
})();
