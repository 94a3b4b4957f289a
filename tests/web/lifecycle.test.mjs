// The page's life as a phone has it: a hidden page (another tab, a locked phone) sends the game to
// the background, where its clock stands still, and a shown one brings it back (the browser's
// Back button: back.test.mjs).
import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { dump, openGame, phoneContext, PLACES, run, setHidden, startBrowser } from "./support.mjs";

let env;
before(async () => {
  env = await startBrowser();
});
after(() => env.close());

async function intoLevel(page) {
  await run(page, `frames 2\ntap ${PLACES.goalTip.x} ${PLACES.goalTip.y}\nwait 1.5`);
  const state = await dump(page);
  assert.equal(state.scene, "GameScene");
  assert.equal(state.game.goalTipShowing, false);
  return state;
}

test("a hidden page stops the level's clock and a shown one finds it waiting on the pause page", async () => {
  const context = await phoneContext(env.browser);
  const page = await openGame(context, env.url, "test=1&seed=5&level=1-1");
  const start = await intoLevel(page);
  await run(page, "wait 2");
  const running = (await dump(page)).game.timeLeft;
  assert.equal(running, start.game.timeLeft - 2, "the clock runs");

  await setHidden(page, true);
  await run(page, "wait 5");
  const hidden = await dump(page);
  assert.equal(hidden.animating, false, "the game is in the background");
  assert.equal(hidden.game.timeLeft, running, "the clock stands still");

  await setHidden(page, false);
  await run(page, "wait 3");
  const shown = await dump(page);
  assert.equal(shown.animating, true);
  assert.equal(shown.game.paused, true, "the level waits behind its pause page");
  assert.equal(shown.game.timeLeft, running, "the clock still stands");
  await run(page, "key back\nwait 3");
  const resumed = await dump(page);
  assert.ok(resumed.game.timeLeft < running, `the clock runs again once resumed: ${running} -> ${resumed.game.timeLeft}`);
  await context.close();
});
