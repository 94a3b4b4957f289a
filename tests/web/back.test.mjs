// The browser's Back button and leaving: pressed for real (Alt+Left in a headful Chromium, which
// skips history entries a page added without a touch, as a phone's Back button does), Back pauses
// a level and closes the pause page again, press after press; quitting on the exit prompt goes
// back to the page the player came from, or to the title when there is none.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { allNodes, dump, Finger, openGame, phoneContext, PLACES, run, startBrowser, startHeadfulBrowser } from "./support.mjs";

let headful;
let headless;
before(async () => {
  [headful, headless] = await Promise.all([startHeadfulBrowser(), startBrowser()]);
});
after(() => Promise.all([headful.close(), headless.close()]));

// A page the player comes from, on the game's own server.
const FROM = "from.html";
async function comingFrom(context, url) {
  await context.route("**/" + FROM, (route) =>
    route.fulfill({ contentType: "text/html", body: "<!doctype html><title>before</title><p>before the game</p>" }),
  );
  const page = await context.newPage();
  await page.goto(url + FROM);
  return page;
}

async function openFrom(context, url, query) {
  const page = await comingFrom(context, url);
  page.consoleLines = [];
  page.on("console", (message) => page.consoleLines.push(message.text()));
  await page.goto(url + "?" + query);
  await page.waitForFunction(() => window.match3 && window.match3.state === "running", null, { timeout: 60000 });
  return page;
}

test("the browser's own Back pauses a level after a touch, and every Back after it is the game's", async () => {
  const context = await phoneContext(headful.browser);
  const page = await openFrom(context, headful.url, "test=1&seed=5&level=1-1");
  const lengthAtStart = await page.evaluate(() => history.length);
  await run(page, "frames 2");
  const finger = await Finger.on(page);
  await finger.tap(PLACES.goalTip.x, PLACES.goalTip.y);
  await run(page, "wait 1.5");
  assert.equal((await dump(page)).game.goalTipShowing, false, "the touch lifted the goal");
  assert.equal(await page.evaluate(() => history.length), lengthAtStart + 1, "the touch added the page's entry");

  const address = page.url();
  const expected = [true, false, true, false];
  for (const [i, paused] of expected.entries()) {
    headful.key("alt+Left");
    await page.waitForFunction((n) => window.match3.backPresses === n, i + 1, { timeout: 10000 });
    await run(page, "frames 3");
    assert.equal(page.url(), address, `Back ${i + 1} stays on the page`);
    assert.equal((await dump(page)).game.paused, paused, `Back ${i + 1}: paused ${paused}`);
  }
  await context.close();
});

test("a page never touched adds no history entry: the browser's Back leaves it", async () => {
  const context = await phoneContext(headful.browser);
  const page = await openFrom(context, headful.url, "test=1&seed=5");
  const lengthAtStart = await page.evaluate(() => history.length);
  await run(page, "frames 30");
  assert.equal(await page.evaluate(() => history.length), lengthAtStart, "no entry without a touch");
  headful.key("alt+Left");
  await page.waitForURL("**/" + FROM);
  await context.close();
});

// The exit prompt's Yes, reached from the title's Back.
const YES = 7010;
async function quit(page) {
  await run(page, "frames 30\nkey back\nframes 30");
  const yes = [...allNodes((await dump(page)).nodes)].find((n) => n.tag === YES && n.visible !== false);
  assert.ok(yes, "the exit prompt is up");
  await run(page, `tap ${Math.round(yes.worldCenter[0])} ${Math.round(yes.worldCenter[1])}\nframes 2`);
}

test("Yes on the exit prompt goes back to where the player came from, past the page's own entries", async () => {
  const context = await phoneContext(headless.browser);
  const page = await openFrom(context, headless.url, "test=1&seed=5");
  const finger = await Finger.on(page);
  await run(page, "frames 30");
  await finger.tap(PLACES.sound.x, PLACES.sound.y);
  await finger.tap(PLACES.sound.x, PLACES.sound.y);
  assert.equal(await page.evaluate(() => history.state.depth), 1, "the page has its entry in front");
  await quit(page);
  await page.waitForURL("**/" + FROM);
  assert.equal(await page.title(), "before");
  await context.close();
});

test("Yes on the exit prompt with nowhere to go back to starts the game over at its title", async () => {
  const context = await phoneContext(headless.browser);
  // A window of its own, opened at the game's address, as an installed app's is.
  const opener = await comingFrom(context, headless.url);
  const [page] = await Promise.all([
    context.waitForEvent("page"),
    opener.evaluate((address) => window.open(address, "_blank", "noopener"), headless.url + "?test=1&seed=5"),
  ]);
  await page.waitForFunction(() => window.match3 && window.match3.state === "running", null, { timeout: 60000 });
  assert.equal(await page.evaluate(() => history.length), 1, "nothing before the game");
  await quit(page);
  await page.waitForFunction(() => window.match3.restarts === 1);
  await run(page, "frames 30");
  assert.equal((await dump(page)).scene, "MainScene", "the title again");
  assert.equal(await page.evaluate(() => window.match3.state), "running");
  assert.equal(await page.locator("#message").isHidden(), true, "no end page");
  // What the game started over saves is copied to IndexedDB at once, as the first game's was.
  const copied = async () => (await page.evaluate(() => window.match3.test.copiesDone())).length;
  const copiesBefore = await copied();
  await run(page, "store set score1-3 int 2\nframes 1");
  assert.ok((await copied()) > copiesBefore, "the change was copied at once");
  await quit(page);
  await page.waitForFunction(() => window.match3.restarts === 2);
  await page.close();
  const again = await openGame(context, headless.url);
  assert.equal((await dump(again)).store["score1-3"], 2, "kept after the game started over");
  await context.close();
});
