// The game's files come in packs by screen (packs.json, written by the build): the title's
// before the game starts, the rest one after another behind it while the player is on the menus,
// in the order a player meets them, and only the language in use's own copies. A screen whose
// packs are not all here yet waits for them (the game asks through filesFor), and its packs go to
// the front of the queue.
import { pickLanguage } from "./page-text.js";

const ASSETS_FOLDER = "/assets/";

// A download index.html started early, taken once; else a new one.
export function fetchOnce(url) {
  const early = window.match3Early && window.match3Early.responses;
  const started = early && early.get(url);
  if (started) {
    early.delete(url);
    return started;
  }
  return fetch(url);
}

export class AssetPacks {
  // list: packs.json; onChange(): a pack's bytes came, or one was written into the game's files.
  constructor(list, onChange = () => {}) {
    this.list = list;
    this.onChange = onChange;
    this.fetched = new Map(); // name -> Promise of its bytes
    this.received = new Map(); // name -> bytes received so far (decoded)
    this.bytes = new Map(); // name -> its bytes, until written
    this.written = new Set();
    this.queue = [];
    this.fetching = 0;
    this.fs = null;
  }

  static async load(url = "packs.json") {
    const response = await fetchOnce(url);
    if (!response.ok) {
      throw new Error(`${url}: ${response.status} ${response.statusText}`);
    }
    return response.json();
  }

  // The language code of a language folder ("lang/pt-BR/" -> "pt-BR"; "" for none).
  static languageOf(folder) {
    const m = /^lang\/([^/]+)\/?$/.exec(folder || "");
    return m ? m[1] : "";
  }

  // The game's language among the browser's, guessed as the game takes it (its saved choice,
  // unknown here, may differ: the title then waits for that one's files).
  guessLanguage(preferences) {
    return pickLanguage(preferences, this.list.languages || []);
  }

  // The packs a screen needs in a language, those of its language included.
  needs(screen, language) {
    return this.withLanguage(this.list.screens[screen] || [], language);
  }

  // The packs that follow a screen at once, ahead of the rest (the play screen's sweep sheet).
  soon(screen, language) {
    return this.withLanguage((this.list.soon || {})[screen] || [], language);
  }

  withLanguage(packs, language) {
    const all = [];
    for (const name of packs) {
      all.push(name);
      if (language && this.list.packs[`${name}@${language}`]) {
        all.push(`${name}@${language}`);
      }
    }
    return all;
  }

  // Every pack, the language's own among them, in the order they come behind the title.
  everything(language) {
    const names = [];
    for (const name of [...this.needs("title", language), ...this.list.later]) {
      names.push(name);
      if (language && this.list.packs[`${name}@${language}`]) {
        names.push(`${name}@${language}`);
      }
    }
    return [...new Set(names)];
  }

  here(names) {
    return names.every((name) => this.written.has(name));
  }

  // [bytes received, bytes in all] of some packs, as the files are (not as sent).
  progress(names) {
    let done = 0;
    let total = 0;
    for (const name of names) {
      const size = this.list.packs[name].bytes;
      total += size;
      done += this.written.has(name) ? size : Math.min(size, this.received.get(name) || 0);
    }
    return [done, total];
  }

  // Fetches packs at once (in front of any queued), resolving when they are written.
  now(names) {
    return Promise.all(names.map((name) => this.fetch(name)));
  }

  // Queues packs in front of those queued.
  first(names) {
    const fresh = names.filter((name) => !this.fetched.has(name));
    this.queue = [...fresh, ...this.queue.filter((queued) => !fresh.includes(queued))];
    this.next();
  }

  // Queues packs to come one after another; those already asked for are left where they are.
  later(names) {
    for (const name of names) {
      if (!this.fetched.has(name) && !this.queue.includes(name)) {
        this.queue.push(name);
      }
    }
    this.next();
  }

  // Resolves when nothing is queued or coming (every pack asked for so far is here, or failed).
  async idle() {
    while (this.queue.length || this.fetching) {
      await Promise.allSettled([...this.fetched.values()]);
      await new Promise((resolve) => setTimeout(resolve, 0));
    }
  }

  next() {
    while (this.fetching === 0 && this.queue.length) {
      this.fetch(this.queue.shift()).catch(() => {});
    }
  }

  fetch(name) {
    if (!this.fetched.has(name)) {
      this.queue = this.queue.filter((queued) => queued !== name);
      this.fetching += 1;
      const done = this.download(name).finally(() => {
        this.fetching -= 1;
        this.next();
      });
      this.fetched.set(name, done);
    }
    return this.fetched.get(name);
  }

  async download(name) {
    const pack = this.list.packs[name];
    if (!pack) {
      throw new Error(`no pack ${name}`);
    }
    const url = `packs/${name}.pack`;
    const response = await fetchOnce(url);
    if (!response.ok) {
      throw new Error(`${url}: ${response.status} ${response.statusText}`);
    }
    const bytes = new Uint8Array(pack.bytes);
    let at = 0;
    const reader = response.body.getReader();
    for (;;) {
      const { done, value } = await reader.read();
      if (done) {
        break;
      }
      if (at + value.length > bytes.length) {
        throw new Error(`${url} is larger than this build's (${pack.bytes} bytes)`);
      }
      bytes.set(value, at);
      at += value.length;
      this.received.set(name, at);
      this.onChange();
    }
    if (at !== bytes.length) {
      throw new Error(`${url} came short: ${at} of ${pack.bytes} bytes`);
    }
    this.bytes.set(name, bytes);
    this.writeWaiting();
  }

  // The game's file system, once it has one: every pack that came is written into it.
  install(fs) {
    this.fs = fs;
    fs.mkdirTree(ASSETS_FOLDER);
    this.writeWaiting();
  }

  writeWaiting() {
    if (!this.fs) {
      return;
    }
    for (const [name, bytes] of this.bytes) {
      for (const [file, offset, size] of this.list.packs[name].files) {
        const full = ASSETS_FOLDER + file;
        this.fs.mkdirTree(full.slice(0, full.lastIndexOf("/")));
        this.fs.writeFile(full, bytes.subarray(offset, offset + size));
      }
      this.bytes.delete(name);
      this.written.add(name);
    }
    this.onChange();
  }
}
