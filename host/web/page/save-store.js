// The game's save folder in IndexedDB. The game keeps its store (an SQLite file and its
// write-ahead log) in a folder of memory; before the game starts the folder is filled from
// IndexedDB, and every committed change copies it back at once.

const DATABASE = "match3";
const FILES = "files"; // {name, data: Uint8Array}, one record a file of the folder
const ASIDE = "aside"; // records that were no file of ours, kept for a look, never read back
// Names the game gives its files; anything else in the database is set aside.
const FILE_NAME = /^[A-Za-z0-9][A-Za-z0-9._-]{0,127}$/;

function request(req) {
  return new Promise((resolve, reject) => {
    req.onsuccess = () => resolve(req.result);
    req.onerror = () => reject(req.error);
  });
}

function finished(transaction) {
  return new Promise((resolve, reject) => {
    transaction.oncomplete = () => resolve();
    transaction.onabort = () => reject(transaction.error || new Error("the copy was aborted"));
    transaction.onerror = () => reject(transaction.error);
  });
}

export class SaveStore {
  constructor(db) {
    this.db = db;
  }

  // Null when the browser keeps no IndexedDB for the page (some private modes).
  static async open() {
    if (!("indexedDB" in self)) {
      return null;
    }
    const req = indexedDB.open(DATABASE, 1);
    req.onupgradeneeded = () => {
      const db = req.result;
      if (!db.objectStoreNames.contains(FILES)) {
        db.createObjectStore(FILES, { keyPath: "name" });
      }
      if (!db.objectStoreNames.contains(ASIDE)) {
        db.createObjectStore(ASIDE, { autoIncrement: true });
      }
    };
    try {
      return new SaveStore(await request(req));
    } catch (error) {
      console.warn("save store: IndexedDB cannot be opened:", error);
      return null;
    }
  }

  // The files of the save folder. A record that is no file of ours (a foreign or damaged entry)
  // is moved to the aside store with a warning, and the game starts without it.
  async load() {
    const reading = this.db.transaction(FILES, "readonly").objectStore(FILES);
    const [keys, records] = await Promise.all([request(reading.getAllKeys()), request(reading.getAll())]);
    const good = [];
    const bad = [];
    records.forEach((record, i) => {
      const usable =
        record && typeof record.name === "string" && FILE_NAME.test(record.name) &&
        record.data instanceof Uint8Array;
      if (usable) {
        good.push({ name: record.name, data: record.data });
      } else {
        bad.push({ key: keys[i], record });
      }
    });
    if (bad.length > 0) {
      const transaction = this.db.transaction([FILES, ASIDE], "readwrite");
      const done = finished(transaction);
      for (const { key, record } of bad) {
        console.warn("save store: an entry that is no save file was set aside:", key);
        transaction.objectStore(ASIDE).add({ key, record, setAside: new Date().toISOString() });
        transaction.objectStore(FILES).delete(key);
      }
      await done;
    }
    return good;
  }

  // Replaces the stored folder with these files in one transaction, sent to IndexedDB at once
  // (not when the page's task ends: a page closed right after still keeps it). Resolves when
  // IndexedDB has committed it.
  save(folderFiles) {
    const transaction = this.db.transaction(FILES, "readwrite");
    const done = finished(transaction);
    const files = transaction.objectStore(FILES);
    files.clear();
    for (const file of folderFiles) {
      files.put(file);
    }
    if (transaction.commit) {
      transaction.commit();
    }
    return done;
  }
}

// Reads a folder of the game's file system as {name, data} records (files only).
export function readFolder(FS, folder) {
  const result = [];
  for (const name of FS.readdir(folder)) {
    if (!FILE_NAME.test(name)) {
      continue;
    }
    const path = folder + "/" + name;
    if (FS.isFile(FS.stat(path).mode)) {
      result.push({ name, data: FS.readFile(path) });
    }
  }
  return result;
}

export function writeFolder(FS, folder, files) {
  FS.mkdirTree(folder);
  for (const file of files) {
    FS.writeFile(folder + "/" + file.name, file.data);
  }
}

// Copies the folder to IndexedDB when asked: the copy starts in the task that asked (once its
// script is done, so that every change of one game frame goes into one copy) and IndexedDB keeps
// the copies in order, so none waits for another and the last one always holds the last change.
export class SaveCopier {
  // failed(error) hears of the first copy that fails (and of the first after one succeeded again).
  constructor(store, FS, folder, failed = () => {}) {
    this.store = store;
    this.FS = FS;
    this.folder = folder;
    this.failed = failed;
    this.failing = false;
    this.asked = false;
    this.pending = new Set();
    // How long each copy took, from reading the folder to IndexedDB's commit (ms).
    this.copies = [];
  }

  request() {
    if (!this.store || this.asked) {
      return;
    }
    this.asked = true;
    queueMicrotask(() => {
      this.asked = false;
      this.copyNow();
    });
  }

  copyNow() {
    const started = performance.now();
    let files;
    try {
      files = readFolder(this.FS, this.folder);
    } catch (error) {
      console.warn("save store: the save folder cannot be read:", error);
      this.failed(error);
      return;
    }
    const copy = this.store
      .save(files)
      .then(() => {
        this.copies.push(performance.now() - started);
        this.failing = false;
      })
      .catch((error) => {
        console.warn("save store: the copy to IndexedDB failed:", error);
        if (!this.failing) {
          this.failing = true;
          this.failed(error);
        }
      })
      .finally(() => this.pending.delete(copy));
    this.pending.add(copy);
  }

  // Resolves when every copy asked for so far is in IndexedDB.
  async settled() {
    await new Promise((resolve) => queueMicrotask(resolve));
    await Promise.all([...this.pending]);
  }
}
