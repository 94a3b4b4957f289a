// The page's address: the deployed page has no test hooks, whatever the address says; the test
// build's ?test=1 gives the driver and takes the loading bar away; an option the game cannot take
// is left out with a note on the console, and the game starts all the same.
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import path from "node:path";
import { after, before, test } from "node:test";

import { dump, openGame, pageFolder, phoneContext, run, startBrowser, testPageFolder } from "./support.mjs";

let tested;
let deployed;
before(async () => {
  tested = await startBrowser();
  deployed = await startBrowser(pageFolder);
});
after(async () => {
  await tested.close();
  await deployed.close();
});

const firstFrameDrawn = (page) =>
  page.waitForFunction(() => performance.getEntriesByName("match3-first-frame").length > 0, null, { timeout: 60000 });

test("the deployed page has no test hooks: ?test=1 there plays as any address does", async () => {
  // The calls into the game that its loader offers the page.
  const calls = async (folder) =>
    new Set((await readFile(path.join(folder, "match3.js"), "utf8")).match(/\b_match3_[a-z_]+/g));
  const offered = await calls(pageFolder);
  assert.ok(offered.has("_match3_post"), "the page's own calls are there");
  for (const hook of ["_match3_run_script", "_match3_drive_by_test", "_match3_set_real_time"]) {
    assert.ok(!offered.has(hook), `no ${hook} in the deployed game`);
    assert.ok((await calls(testPageFolder)).has(hook), `${hook} in the test build`);
  }
  const context = await phoneContext(deployed.browser);
  const page = await openGame(context, deployed.url, "test=1");
  assert.equal(await page.evaluate(() => window.match3.state), "running");
  assert.equal(await page.evaluate(() => typeof window.match3.test), "undefined");
  // It runs its own frames, as a player's page does.
  await firstFrameDrawn(page);
  assert.equal(await page.locator("#loading").isHidden(), true);
  assert.ok(page.consoleLines.some((line) => line.includes("?test=1 is ignored")), page.consoleLines.join("\n"));
  assert.equal((await page.request.get(deployed.url + "test-hooks.js")).status(), 404);
  await context.close();
});

test("the test build's ?test=1 gives the driver, and the loading bar goes before any frame", async () => {
  const context = await phoneContext(tested.browser);
  const page = await openGame(context, tested.url, "test=1");
  assert.equal(await page.evaluate(() => typeof window.match3.test.run), "function");
  assert.equal(await page.locator("#loading").isHidden(), true, "not stuck at the end");
  assert.equal((await dump(page)).frame, 0, "the test decides when frames run");
  await context.close();
});

test("an option of the address the game cannot take is ignored with a note, and the game starts", async () => {
  // The address, the note, and the screen the game then starts on.
  const cases = [
    ["level=0-0", /level=0-0 is ignored/, "MainScene"],
    ["level=4-1&seed=5", /level=4-1 is ignored/, "MainScene"],
    ["seed=", /seed= is ignored/, "MainScene"],
    ["seed=NaN&level=1-1", /seed=NaN is ignored/, "GameScene"],
    ["seed=--help", /seed=--help is ignored/, "MainScene"],
  ];
  for (const [query, note, scene] of cases) {
    for (const env of [tested, deployed]) {
      const context = await phoneContext(env.browser);
      const page = await openGame(context, env.url, (env === tested ? "test=1&" : "") + query);
      assert.equal(await page.evaluate(() => window.match3.state), "running", query);
      assert.ok(page.consoleLines.some((line) => note.test(line)), `${query}: ${page.consoleLines.join("\n")}`);
      if (env === tested) {
        // An option it can take still counts.
        await run(page, "frames 5");
        assert.equal((await dump(page)).scene, scene, query);
      } else {
        await firstFrameDrawn(page);
      }
      await context.close();
    }
  }
});
