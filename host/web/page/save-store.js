// The game's save folder in IndexedDB. The game keeps its store (an SQLite file and its
// write-ahead log) in a folder of memory; before the game starts the folder is filled from
// IndexedDB, and every committed change copies it back at once. Copies never overlap: a change
// that comes while one is under way is taken by one more copy when it is done.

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

  // Replaces the stored folder with these files in one transaction. Resolves when IndexedDB has
  // committed it.
  save(folderFiles) {
    const transaction = this.db.transaction(FILES, "readwrite");
    const done = finished(transaction);
    const files = transaction.objectStore(FILES);
    const names = new Set(folderFiles.map((file) => file.name));
    for (const file of folderFiles) {
      files.put(file);
    }
    files.getAllKeys().onsuccess = (event) => {
      for (const key of event.target.result) {
        if (!names.has(key)) {
          files.delete(key);
        }
      }
    };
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

// Starts a copy of the folder at once when asked, one at a time; asks that come during a copy
// make one more copy after it. The folder is read when the copy starts, in the same task as the
// change that asked for it, so every copy is of a whole committed store.
export class SaveCopier {
  constructor(store, FS, folder) {
    this.store = store;
    this.FS = FS;
    this.folder = folder;
    this.running = null;
    this.again = false;
    this.copies = [];
  }

  request() {
    if (!this.store) {
      return;
    }
    if (this.running) {
      this.again = true;
      return;
    }
    const started = performance.now();
    let files;
    try {
      files = readFolder(this.FS, this.folder);
    } catch (error) {
      console.warn("save store: the save folder cannot be read:", error);
      return;
    }
    this.running = this.store
      .save(files)
      .then(() => this.copies.push(performance.now() - started))
      .catch((error) => console.warn("save store: the copy to IndexedDB failed:", error))
      .finally(() => {
        this.running = null;
        if (this.again) {
          this.again = false;
          this.request();
        }
      });
  }

  // Resolves when every copy asked for so far is in IndexedDB.
  async settled() {
    while (this.running) {
      await this.running;
    }
  }
}
