// How records that are no file of the game, left in the page's IndexedDB by another script of
// the site, weigh on the game's saves, in headless Chromium (figures for the notes, no targets):
//   node tests/web/bench/page_storage.mjs [TEST_PAGE_FOLDER]
// One record of 100 MB, then 20,000 small ones, each beside a store the game saved: how soon the
// page runs, and how long the game's next five copies to IndexedDB take.
import { openGame, phoneContext, run, startBrowser } from "../support.mjs";

const folder = process.argv[2];
const env = await startBrowser(...(folder ? [folder] : []));
for (const [what, big, small] of [["100 MB record", 100 << 20, 0], ["20,000 small records", 0, 20000]]) {
  const context = await phoneContext(env.browser);
  const first = await openGame(context, env.url);
  await run(first, "store set score1-2 int 2\nframes 1");
  await first.evaluate(() => window.match3.test.copiesDone());
  await first.close();
  const other = await context.newPage();
  await other.goto(env.url + "manifest.webmanifest");
  await other.evaluate(({ big, small }) => new Promise((resolve) => {
    const open = indexedDB.open("match3");
    open.onsuccess = () => {
      const t = open.result.transaction("files", "readwrite");
      if (big) t.objectStore("files").put({ name: "big.bin", data: new Uint8Array(big).fill(1) });
      for (let i = 0; i < small; ++i) t.objectStore("files").put({ name: `piece-${i}.dat`, data: new Uint8Array(16) });
      t.oncomplete = () => { open.result.close(); resolve(); };
    };
  }), { big, small });
  await other.close();
  const t0 = Date.now();
  const page = await openGame(context, env.url);
  const started = Date.now() - t0;
  for (let i = 0; i < 5; ++i) {
    await run(page, `store set score1-3 int ${i}\nframes 1`);
    await page.evaluate(() => window.match3.test.copiesDone());
  }
  const copies = await page.evaluate(() => window.match3.copies.slice());
  copies.sort((a, b) => a - b);
  console.log(`${what}: page running after ${started} ms; copies: median ${copies[Math.floor(copies.length / 2)].toFixed(1)} ms, longest ${copies[copies.length - 1].toFixed(1)} ms`);
  await context.close();
}
await env.close();
