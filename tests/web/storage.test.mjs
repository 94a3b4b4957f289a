// The page's IndexedDB: only the game's own files are read into the game and copied back;
// site data cleared while the game runs is written again at once; a copy that fails tells the
// player why.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { dump, openGame, phoneContext, run, savedFiles, startBrowser } from "./support.mjs";

let env;
before(async () => {
  env = await startBrowser();
});
after(() => env.close());

// Runs fn(db, resolve) on the site's "match3" database from a page of the site that is not the
// game.
async function onDatabase(context, fn) {
  const other = await context.newPage();
  await other.goto(env.url + "manifest.webmanifest");
  const result = await other.evaluate(
    (source) =>
      new Promise((resolve, reject) => {
        const open = indexedDB.open("match3");
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const db = open.result;
          new Function("db", "done", source)(db, (value) => {
            db.close();
            resolve(value);
          });
        };
      }),
    `(${fn})(db, done)`,
  );
  await other.close();
  return result;
}

const copiesDone = (page) => page.evaluate(() => window.match3.test.copiesDone());

test("records that are no file of the game, under names like a file's, are set aside and never copied", async () => {
  const context = await phoneContext(env.browser);
  const first = await openGame(context, env.url);
  await run(first, "store set score1-2 int 2\nframes 1");
  await copiesDone(first);
  await first.close();
  const foreign = ["notes.txt", "UserDefault.sqlite.bak", "UserDefault.sqlite.damaged-yesterday", "big.bin"];
  for (let i = 0; i < 300; ++i) {
    foreign.push(`piece-${i}.dat`);
  }
  await onDatabase(context, (db, done) => {
    const t = db.transaction("files", "readwrite");
    const store = t.objectStore("files");
    for (const name of ["notes.txt", "UserDefault.sqlite.bak", "UserDefault.sqlite.damaged-yesterday"]) {
      store.put({ name, data: new Uint8Array(1024).fill(7) });
    }
    store.put({ name: "big.bin", data: new Uint8Array(4 << 20).fill(9) });
    for (let i = 0; i < 300; ++i) {
      store.put({ name: `piece-${i}.dat`, data: new Uint8Array(64) });
    }
    t.oncomplete = () => done();
  });

  const page = await openGame(context, env.url);
  assert.equal((await dump(page)).store["score1-2"], 2, "the game's own files are read");
  await run(page, "store set score1-3 int 1\nframes 1");
  await copiesDone(page);
  const files = Object.keys(await savedFiles(page));
  assert.deepEqual(files.filter((name) => foreign.includes(name)), [], "none copied back");
  assert.ok(files.includes("UserDefault.sqlite"), JSON.stringify(files));
  const aside = await onDatabase(context, (db, done) => {
    const all = db.transaction("aside").objectStore("aside").getAll();
    all.onsuccess = () => done(all.result.map((entry) => entry.key));
  });
  assert.deepEqual([...aside].sort(), [...foreign].sort(), "kept aside for a look");
  await context.close();
});

test("site data cleared while the game runs: the database is opened again and the progress written into it", async () => {
  const context = await phoneContext(env.browser);
  const page = await openGame(context, env.url);
  await run(page, "store set score1-5 int 2\nframes 1");
  await copiesDone(page);
  const cdp = await context.newCDPSession(page);
  await cdp.send("Storage.clearDataForOrigin", { origin: new URL(env.url).origin, storageTypes: "indexeddb" });
  // At once, before the game changes anything: what the browser lost is written again.
  await page.waitForFunction(() => window.match3.copies.length >= 2, null, { timeout: 10000 });
  assert.ok((await savedFiles(page))["UserDefault.sqlite"] > 0, "written again");
  await run(page, "store set score1-6 int 1\nframes 1");
  await copiesDone(page);
  assert.deepEqual(page.consoleLines.filter((line) => line.startsWith("pageerror")), []);
  assert.ok(page.consoleLines.some((line) => line.includes("closed IndexedDB under the game")), page.consoleLines.join("\n"));
  assert.equal(await page.locator("#notice").isHidden(), true, "nothing for the player to worry about");
  await page.close();

  const again = await openGame(context, env.url);
  const store = (await dump(again)).store;
  assert.equal(store["score1-5"], 2, "what was saved before");
  assert.equal(store["score1-6"], 1, "and after");
  await context.close();
});

test("a copy that fails tells the player why", async () => {
  // The browser refuses, on the test's word: to open the database again, or to take a record.
  const cases = [
    ["the database cannot be opened again", /could not be saved in this browser: UnknownError: refused by the test\./],
    ["a record is refused", /could not be saved in this browser: ConstraintError: .+\./],
  ];
  for (const [what, note] of cases) {
    const context = await phoneContext(env.browser);
    await context.addInitScript(() => {
      const open = IDBFactory.prototype.open;
      IDBFactory.prototype.open = function (...args) {
        if (window.refuseOpening) {
          throw new DOMException("refused by the test", "UnknownError");
        }
        return open.apply(this, args);
      };
      // Every record goes in twice: the second is refused as a key already there.
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (value, ...rest) {
        if (window.refuseRecords) {
          this.add(value);
          return this.add(value);
        }
        return put.call(this, value, ...rest);
      };
    });
    const page = await openGame(context, env.url);
    await run(page, "frames 1");
    if (what === "a record is refused") {
      await page.evaluate(() => (window.refuseRecords = true));
      await run(page, "store set score1-7 int 1\nframes 1");
    } else {
      await page.evaluate(() => (window.refuseOpening = true));
      const cdp = await context.newCDPSession(page);
      await cdp.send("Storage.clearDataForOrigin", { origin: new URL(env.url).origin, storageTypes: "indexeddb" });
    }
    await page.locator("#notice").waitFor({ state: "visible", timeout: 10000 });
    const text = await page.locator("#notice").innerText();
    assert.match(text, note, what);
    assert.doesNotMatch(text, /null|undefined/, what);
    assert.deepEqual(page.consoleLines.filter((line) => line.startsWith("pageerror")), [], what);
    assert.equal(await page.evaluate(() => window.match3.state), "running", `${what}: the game goes on`);
    await context.close();
  }
});
