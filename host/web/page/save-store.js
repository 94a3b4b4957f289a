// The game's save folder in IndexedDB. The game keeps its store (an SQLite file and its
// write-ahead log) in a folder of memory; before the game starts the folder is filled from
// IndexedDB, and every committed change copies it back at once.

const DATABASE = "match3";
const FILES = "files"; // {name, data: Uint8Array}, one record a file of the folder
const ASIDE = "aside"; // records that were no file of ours, kept for a look, never read back
// The names of the files the game keeps in its save folder, and no others: its store
// (UserDefault.sqlite) with the write-ahead log, shared memory and journal SQLite keeps beside
// it; a store being rebuilt from a damaged one (".fresh"); stores set aside as damaged or foreign,
// named with the time they were set aside (".damaged-20240131-235959", then "-2", "-3"...); the
// save folder's lock; the player's picture. Anything else in the database is set aside.
const GAME_FILE =
  /^(?:UserDefault\.sqlite(?:\.fresh|\.(?:damaged|foreign)-\d{8}-\d{6}(?:-\d{1,6})?)?(?:-wal|-shm|-journal)?|match3\.lock|fb_userpic\.png)$/;

export function isGameFile(name) {
  return typeof name === "string" && GAME_FILE.test(name);
}

function request(req) {
  return new Promise((resolve, reject) => {
    req.onsuccess = () => resolve(req.result);
    req.onerror = () => reject(req.error);
  });
}

function finished(transaction) {
  return new Promise((resolve, reject) => {
    transaction.oncomplete = () => resolve();
    transaction.onabort = () => reject(transaction.error || new Error("the browser stopped the copy without a reason"));
    // The failed request's error: the transaction's own is not set yet when this runs.
    transaction.onerror = (event) => reject((event.target && event.target.error) || transaction.error);
  });
}

// Opens (and creates) the database; rejects when the browser will not.
async function openDatabase() {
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
  return request(req);
}

// The connection is gone: the browser closed it (its site data cleared while the game runs) or
// another page asked for the database to go.
function isClosed(error) {
  return Boolean(error) && error.name === "InvalidStateError";
}

// Why a copy failed, in words for the player's note.
export function whyNotSaved(error) {
  if (!error) {
    return "the browser gave no reason";
  }
  if (error.name === "QuotaExceededError") {
    return "the browser's storage for this site is full";
  }
  if (isClosed(error)) {
    return "the browser closed the site's storage and would not open it again";
  }
  return [error.name, error.message].filter(Boolean).join(": ") || String(error);
}

export class SaveStore {
  constructor(db) {
    this.attach(db);
    // Called when the browser closes the connection (site data cleared while the game runs).
    this.onclosed = () => {};
  }

  attach(db) {
    this.db = db;
    this.closed = false;
    // (A connection given up before may still say so: only the one in use counts.)
    db.onclose = () => this.db === db && this.lose();
    // Another page deletes or upgrades the database: let it, and open it again for the next copy.
    db.onversionchange = () => {
      db.close();
      if (this.db === db) {
        this.lose();
      }
    };
  }

  lose() {
    if (!this.closed) {
      this.closed = true;
      this.onclosed();
    }
  }

  // Null when the browser keeps no IndexedDB for the page (some private modes).
  static async open() {
    if (!("indexedDB" in self)) {
      return null;
    }
    try {
      return new SaveStore(await openDatabase());
    } catch (error) {
      console.warn("save store: IndexedDB cannot be opened:", error);
      return null;
    }
  }

  // Opens the database again after the browser closed it (it may have been emptied); one
  // opening for every copy that asks at once.
  reopen() {
    if (!this.reopening) {
      this.reopening = openDatabase()
        .then((db) => this.attach(db))
        .finally(() => (this.reopening = null));
    }
    return this.reopening;
  }

  // The files of the save folder. A record that is no file of ours (a foreign or damaged entry)
  // is moved to the aside store with a warning, and the game starts without it: at once, while
  // the move goes on (IndexedDB runs the game's first copy after it).
  async load() {
    const reading = this.db.transaction(FILES, "readonly").objectStore(FILES);
    const [keys, records] = await Promise.all([request(reading.getAllKeys()), request(reading.getAll())]);
    const good = [];
    const bad = [];
    records.forEach((record, i) => {
      if (record && isGameFile(record.name) && record.data instanceof Uint8Array) {
        good.push({ name: record.name, data: record.data });
      } else {
        bad.push({ key: keys[i], record });
      }
    });
    if (bad.length > 0) {
      console.warn(
        `save store: ${bad.length} ${bad.length === 1 ? "entry that is no save file is" : "entries that are no save files are"} set aside:`,
        bad.slice(0, 10).map(({ key }) => key),
      );
      this.setAside(bad).catch((error) => console.warn("save store: the entries could not be set aside:", error));
    }
    return good;
  }

  setAside(entries) {
    const transaction = this.db.transaction([FILES, ASIDE], "readwrite");
    const done = finished(transaction);
    const when = new Date().toISOString();
    for (const { key, record } of entries) {
      transaction.objectStore(ASIDE).add({ key, record, setAside: when });
      transaction.objectStore(FILES).delete(key);
    }
    return done;
  }

  // Replaces the stored folder with these files in one transaction, sent to IndexedDB at once
  // (not when the page's task ends: a page closed right after still keeps it). Resolves when
  // IndexedDB has committed it.
  async save(folderFiles) {
    if (this.closed) {
      throw new DOMException("The database connection is closed.", "InvalidStateError");
    }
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

// Reads the game's files of a folder of its file system as {name, data} records.
export function readFolder(FS, folder) {
  const result = [];
  for (const name of FS.readdir(folder)) {
    if (!isGameFile(name)) {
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
// When the browser closes the database under the game (its site data cleared while it runs),
// the database is opened again and the whole folder copied into it at once.
// How many times a copy tries to open the database again before it gives up, with a longer pause
// before each (0.1 s, 0.2 s, ...).
const REOPENINGS = 5;
const REOPENING_PAUSE_MS = 100;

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
    if (store) {
      store.onclosed = () => {
        console.warn("save store: the browser closed IndexedDB under the game; opening it again");
        this.request();
      };
    }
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
    const copy = this.copyFolder()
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

  async copyFolder() {
    for (let attempt = 1; ; ++attempt) {
      try {
        if (this.store.closed) {
          await this.store.reopen();
        }
        // The folder as it is now: after a reopening, into a database that may be empty.
        await this.store.save(readFolder(this.FS, this.folder));
        return;
      } catch (error) {
        // While the browser clears the site's data, it may refuse the opening or close the
        // connection opened again too: a moment later it takes them.
        const lost = isClosed(error) || this.store.closed || (error && error.name === "AbortError");
        if (!lost || attempt === REOPENINGS) {
          throw error;
        }
        this.store.closed = true;
        await new Promise((resolve) => setTimeout(resolve, REOPENING_PAUSE_MS * attempt));
      }
    }
  }

  // Resolves when every copy asked for so far is in IndexedDB.
  async settled() {
    await new Promise((resolve) => queueMicrotask(resolve));
    await Promise.all([...this.pending]);
  }
}
