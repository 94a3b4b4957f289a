// Saves in the browser: the store lives in IndexedDB, copied at every committed change, so a page
// closed right after a win keeps the stars and a reload keeps the sound switches; a damaged or
// foreign store is set aside; a second tab of the game is refused and writes nothing.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import {
  allNodes, dump, openGame, pagePoint, phoneContext, PLACES, run, savedFiles, startBrowser, WINNING_BOARD, WINNING_SWAP,
} from "./support.mjs";

let env;
before(async () => {
  env = await startBrowser();
});
after(() => env.close());

// The stars level selection shows under level 1 of world 1.
async function starsOfLevelOne(page) {
  await run(page, `frames 5\ntap ${PLACES.play.x} ${PLACES.play.y}\nwait 0.6\ntap ${PLACES.world1.x} ${PLACES.world1.y}\nwait 0.6`);
  const state = await dump(page);
  assert.equal(state.scene, "SmallScene");
  return [...allNodes(state.nodes)].filter(
    (n) => n.image === "star_c2.png" && Math.abs(n.worldCenter[0] - PLACES.level1.x) < 70 &&
      Math.abs(n.worldCenter[1] - PLACES.level1.y) < 60,
  ).length;
}

test("a level won and the page closed at once keeps its stars", async () => {
  const context = await phoneContext(env.browser);
  const page = await openGame(context, env.url, "test=1&seed=5&level=1-1");
  const { from, to } = WINNING_SWAP;
  // The result page shows a moment after the winning swap; the page is closed as soon as it has.
  const [shown] = await run(
    page,
    `frames 2\ntap ${PLACES.goalTip.x} ${PLACES.goalTip.y}\nwait 1\n${WINNING_BOARD}\nframes 2\n` +
      `drag ${from.x} ${from.y} ${to.x} ${to.y}\nwait 4\ndump -`,
  );
  await page.close();
  assert.equal(shown.game.levelWon, true);
  assert.equal(shown.game.resultPageCount, 1, "the result page is up");
  assert.equal(shown.store["score1-1"], 3);

  const again = await openGame(context, env.url);
  assert.equal((await dump(again)).store["score1-1"], 3);
  assert.equal(await starsOfLevelOne(again), 3);
  await context.close();
});

test("a reload keeps the sound switches", async () => {
  const context = await phoneContext(env.browser);
  const page = await openGame(context, env.url);
  await run(page, `frames 30\ntap ${PLACES.sound.x} ${PLACES.sound.y}\nwait 1.6`);
  // The mouse switches the music off.
  const off = await pagePoint(page, PLACES.musicOff.x, PLACES.musicOff.y);
  await page.mouse.click(off.x, off.y);
  await run(page, "frames 5");
  assert.equal((await dump(page)).store.musicbgopen, false, "the music switched off");
  await page.reload();
  await page.waitForFunction(() => window.match3.state === "running");
  await run(page, `frames 30\ntap ${PLACES.sound.x} ${PLACES.sound.y}\nwait 1.6`);
  const state = await dump(page);
  assert.equal(state.store.musicbgopen, false);
  // The music row's switch shows "off" lit, the effects row "on".
  const lit = (x, y) =>
    [...allNodes(state.nodes)].find(
      (n) => n.type === "MenuItemImage" && Math.abs(n.worldCenter[0] - x) < 5 && Math.abs(n.worldCenter[1] - y) < 5,
    ).children.find((look) => look.visible).image === "firstpage/sound_bg_on_2.png";
  assert.equal(lit(PLACES.musicOff.x, PLACES.musicOff.y), true, "music: off");
  assert.equal(lit(PLACES.effectsOff.x, PLACES.effectsOff.y), false, "effects: on");
  await context.close();
});

test("a damaged store in IndexedDB is set aside and a fresh one started", async () => {
  const context = await phoneContext(env.browser);
  const first = await openGame(context, env.url);
  await run(first, "store set score1-2 int 2\nframes 1");
  await first.close();
  // Garbage where the store was (its log gone), and a record that is no file of the game, written by a page of
  // the site that is not the game.
  const other = await context.newPage();
  await other.goto(env.url + "manifest.webmanifest");
  await other.evaluate(
    () =>
      new Promise((resolve, reject) => {
        const open = indexedDB.open("match3");
        open.onsuccess = () => {
          const t = open.result.transaction("files", "readwrite");
          const noise = new Uint8Array(8192).map((_, i) => (i * 7919) % 251);
          t.objectStore("files").put({ name: "UserDefault.sqlite", data: noise });
          t.objectStore("files").delete("UserDefault.sqlite-wal");
          t.objectStore("files").delete("UserDefault.sqlite-shm");
          t.objectStore("files").put({ name: "../escape", data: "not bytes" });
          t.oncomplete = () => {
            open.result.close();
            resolve();
          };
          t.onerror = () => reject(t.error);
        };
      }),
  );
  await other.close();

  const page = await openGame(context, env.url);
  assert.equal(await page.evaluate(() => window.match3.state), "running");
  const state = await dump(page);
  assert.equal(state.scene, "MainScene");
  assert.equal(state.store["score1-2"], undefined, "the fresh store starts empty");
  assert.ok(state.log.some((line) => /UserDefault: .* is damaged .* moved aside/.test(line)), "said so");
  await run(page, "store set score1-3 int 1\nframes 1");
  await page.evaluate(() => window.match3.test.copiesDone());
  const files = await savedFiles(page);
  assert.ok(Object.keys(files).some((name) => name.startsWith("UserDefault.sqlite.damaged-")), JSON.stringify(files));
  assert.ok(files["UserDefault.sqlite"] > 0);
  assert.equal(files["../escape"], undefined, "the stray record left the files");
  assert.ok(page.consoleLines.some((line) => line.includes("set aside")));
  await context.close();
});

test("a second tab of the game is refused, writes nothing, and starts once the first has closed", async () => {
  const context = await phoneContext(env.browser);
  const first = await openGame(context, env.url);
  await run(first, "store set score1-4 int 1\nframes 1");
  const second = await openGame(context, env.url);
  assert.equal(await second.evaluate(() => window.match3.state), "refused");
  assert.match(await second.locator("#message-text").innerText(), /open in another tab/);
  assert.equal(await second.evaluate(() => typeof window.match3.test), "undefined", "no game runs there");
  // The first tab plays on; its progress stays its own.
  await run(first, "store set score1-4 int 3\nframes 1");
  await first.close();
  await second.waitForFunction(() => window.match3.state === "running", null, { timeout: 30000 });
  assert.equal(await second.locator("#message").isHidden(), true);
  assert.equal((await dump(second)).store["score1-4"], 3, "it starts from the first tab's progress");
  await context.close();
});

test("without IndexedDB the game still runs and says that its progress is not kept", async () => {
  const context = await phoneContext(env.browser);
  await context.addInitScript(() => {
    delete window.indexedDB;
  });
  const page = await openGame(context, env.url);
  assert.equal(await page.evaluate(() => window.match3.state), "running");
  assert.match(await page.locator("#notice").innerText(), /progress lasts until it closes/);
  await run(page, "store set score1-1 int 3\nframes 1");
  assert.equal((await dump(page)).store["score1-1"], 3, "the session keeps it");
  await context.close();
});
