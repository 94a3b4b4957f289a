// Offline and installed: after a first visit the service worker starts the game without a network;
// a new build deployed takes over whole at the next start, the old cache removed and the saves
// untouched; a deploy caught half way (a file of the old build beside the new list) is refused and
// the build in use stays as it was.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { appendFileSync, cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";

import { serveFolder } from "../../scripts/web-serve.mjs";
import { dump, openGame, phoneContext, PLACES, run, savedFiles, sourceRoot, startBrowser, testPageFolder } from "./support.mjs";

let env;
before(async () => {
  env = await startBrowser();
});
after(() => env.close());

// Resolves once this build is kept: its worker is active and controls the page.
const kept = (page) =>
  page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller) {
      await new Promise((resolve) => navigator.serviceWorker.addEventListener("controllerchange", resolve, { once: true }));
    }
    return caches.keys();
  });

test("after a first visit the game starts and opens a level with no network", async () => {
  const context = await phoneContext(env.browser);
  const first = await openGame(context, env.url, "test=1&seed=5");
  await run(first, "frames 2");
  const caches = await kept(first);
  assert.equal(caches.length, 1, JSON.stringify(caches));
  await first.close();

  await context.setOffline(true);
  const page = await openGame(context, env.url, "test=1&seed=5");
  assert.equal(await page.evaluate(() => window.match3.state), "running", await page.evaluate(() => window.match3.error || ""));
  await run(page, `frames 30\ntap ${PLACES.play.x} ${PLACES.play.y}\nwait 0.6\ntap ${PLACES.world1.x} ${PLACES.world1.y}\nwait 0.6\n` +
    `tap ${PLACES.level1.x} ${PLACES.level1.y}\nwait 1`);
  const state = await dump(page);
  assert.equal(state.scene, "GameScene");
  assert.equal(state.game.loadFailed ?? false, false);
  await context.close();
});

// A copy of the built page to deploy builds into, served on a port of its own.
async function deployment() {
  const folder = mkdtempSync(path.join(os.tmpdir(), "match3-deploy-"));
  cpSync(testPageFolder, folder, { recursive: true, preserveTimestamps: true });
  const { server, url } = await serveFolder(folder);
  return {
    folder,
    url,
    // A new build: files changed and the page finished again (a new worker and list).
    deploy(files, text) {
      const list = JSON.parse(readFileSync(path.join(folder, "packs.json"), "utf8"));
      for (const file of [files].flat()) {
        appendFileSync(path.join(folder, file), text);
        // A pack grown past its last file, as the list of packs then says.
        const pack = /^packs\/(.+)\.pack$/.exec(file);
        if (pack) {
          list.packs[pack[1]].bytes += Buffer.byteLength(text);
        }
      }
      writeFileSync(path.join(folder, "packs.json"), JSON.stringify(list) + "\n");
      execFileSync("node", [path.join(sourceRoot, "host/web/finish-page.mjs"), folder]);
    },
    async close() {
      await new Promise((resolve) => server.close(resolve));
      rmSync(folder, { recursive: true, force: true });
    },
  };
}

// Waits for the game to run, through the page's own second load (asked for while it starts).
async function runningAcrossLoads(page) {
  for (let tries = 0; tries < 600; ++tries) {
    const running = await page
      .evaluate(() => window.match3 && window.match3.state === "running" && Boolean(navigator.serviceWorker.controller))
      .catch(() => false);
    if (running) {
      return;
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error("the game did not start again: " + (await page.evaluate(() => window.match3 && window.match3.state)));
}

const fileText = (page, file) => page.evaluate((f) => fetch(f).then((r) => r.text()), file);

// Asks the browser to look for a new build and says how its worker ended: "installed" (it waits
// for the next start) or "redundant" (refused).
const lookForUpdate = (page) =>
  page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    await registration.update().catch(() => {});
    const worker = registration.installing || registration.waiting;
    if (!worker) {
      return "none";
    }
    if (worker.state === "installed") {
      return "installed";
    }
    return new Promise((resolve) => {
      worker.addEventListener("statechange", () => {
        if (worker.state === "installed" || worker.state === "redundant") {
          resolve(worker.state);
        }
      });
    });
  });

// A deployed copy of the page and the game opened on it, both closed however the test ends: an
// open site would keep the test file from ending.
async function deployedGame(t) {
  const site = await deployment();
  const context = await phoneContext(env.browser);
  t.after(async () => {
    await context.close();
    await site.close();
  });
  const page = await openGame(context, site.url, "test=1&seed=5");
  return { site, context, page };
}

test("a new build deployed takes over whole at the next start; the old cache goes, the saves stay", async (t) => {
  const { site, context, page: first } = await deployedGame(t);
  let page = first;
  // Something saved: the music switched off on the title.
  await run(page, `frames 30\ntap ${PLACES.sound.x} ${PLACES.sound.y}\nframes 60\ntap ${PLACES.musicOff.x} ${PLACES.musicOff.y}\nframes 10`);
  const [oldCache] = await kept(page);
  const saves = await savedFiles(page);
  assert.ok(Object.keys(saves).length > 0, "the store was copied to IndexedDB");

  // The page's style and a pack of the game's files (bytes past its last file change nothing).
  site.deploy(["page.css", "packs/title.pack"], "\n/* build 2 */\n");
  assert.equal(await lookForUpdate(page), "installed", "the new build installs in the background");
  assert.doesNotMatch(await fileText(page, "page.css"), /build 2/, "the running game keeps its build");
  assert.doesNotMatch(await fileText(page, "packs/title.pack"), /build 2/, "and its packs");

  // The next start takes the new build (the page loads twice: the waiting build takes over first).
  // Chromium sometimes keeps the new build waiting past the page's few seconds of asking (a busy
  // machine); the page then starts whole on the build in use, and the new one takes over once no
  // page of the old is open: the game opened again.
  await page.reload();
  await runningAcrossLoads(page);
  const css = await fileText(page, "page.css");
  assert.equal(/build 2/.test(await fileText(page, "packs/title.pack")), /build 2/.test(css), "never a mix of builds");
  if (!/build 2/.test(css)) {
    await page.close();
    page = await openGame(context, site.url, "test=1&seed=5");
    await runningAcrossLoads(page);
  }
  assert.match(await fileText(page, "page.css"), /build 2/);
  assert.match(await fileText(page, "packs/title.pack"), /build 2/);
  const caches = await page.evaluate(() => caches.keys());
  assert.equal(caches.length, 1, JSON.stringify(caches));
  assert.notEqual(caches[0], oldCache, "the old build's cache is gone");
  assert.deepEqual(await savedFiles(page), saves, "the saves are as they were");
  const state = await dump(page);
  assert.equal(state.store.musicbgopen, false, "the music stays off");
});

test("a deploy caught half way is refused: the build in use stays whole", async (t) => {
  const { site, page } = await deployedGame(t);
  await run(page, "frames 2");
  const [oldCache] = await kept(page);
  // The new list and worker are up, but page.css is still the old build's.
  const css = path.join(site.folder, "page.css");
  const oldCss = readFileSync(css);
  site.deploy("page.css", "\n/* build 2 */\n");
  writeFileSync(css, oldCss);
  rmSync(css + ".br");
  rmSync(css + ".gz");
  assert.equal(await lookForUpdate(page), "redundant", "the mixed build is refused");
  assert.deepEqual(await page.evaluate(() => caches.keys()), [oldCache]);
  await page.reload();
  await page.waitForFunction(() => window.match3 && window.match3.state === "running");
  assert.deepEqual(await page.evaluate(() => caches.keys()), [oldCache], "still the old build, whole");
});
