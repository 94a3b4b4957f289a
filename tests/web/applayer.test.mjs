// The app layer in the page: the default one answers the exit prompt and the leaderboard with
// page dialogs, as the desktop does with its own; a site's own app layer gets the bridge's
// messages in the stdio app layer's shapes and its replies reach the game.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { dump, openGame, phoneContext, PLACES, run, startBrowser, WINNING_BOARD, WINNING_SWAP } from "./support.mjs";

let env;
before(async () => {
  env = await startBrowser();
});
after(() => env.close());

test("the default app layer asks before the game quits, and quits on yes", async () => {
  const context = await phoneContext(env.browser);
  const page = await openGame(context, env.url);
  const questions = [];
  let answer = false;
  page.on("dialog", (dialog) => {
    questions.push([dialog.type(), dialog.message()]);
    answer ? dialog.accept() : dialog.dismiss();
  });
  await run(page, "frames 30\nkey back\nframes 2");
  assert.deepEqual(questions, [["confirm", "Quit the game?"]]);
  assert.equal(await page.evaluate(() => window.match3.state), "running", "no: the game goes on");
  assert.equal((await dump(page)).scene, "MainScene");

  answer = true;
  await run(page, "key back\nframes 2");
  assert.equal(questions.length, 2);
  assert.equal(await page.evaluate(() => window.match3.state), "ended");
  assert.match(await page.locator("#message-text").innerText(), /has ended/);
  await context.close();
});

test("the default app layer keeps the leaderboard in the browser and shows it", async () => {
  const context = await phoneContext(env.browser);
  const page = await openGame(context, env.url, "test=1&seed=5&level=1-1");
  const { from, to } = WINNING_SWAP;
  await run(
    page,
    `frames 2\ntap ${PLACES.goalTip.x} ${PLACES.goalTip.y}\nwait 1\n${WINNING_BOARD}\nframes 2\n` +
      `drag ${from.x} ${from.y} ${to.x} ${to.y}\nwait 4`,
  );
  assert.equal((await dump(page)).store.leaderboard, "[31]", "the win of level 1-1 was submitted");
  await page.goto(env.url + "?test=1");
  await page.waitForFunction(() => window.match3.state === "running");
  const shown = [];
  page.on("dialog", (dialog) => {
    shown.push(dialog.message());
    dialog.accept();
  });
  await run(page, `frames 30\ntap ${PLACES.rank.x} ${PLACES.rank.y}\nframes 2`);
  assert.equal(shown.length, 1);
  assert.match(shown[0], /^Local leaderboard\n\n1\. 31 \(world 1, level 1\)/);
  await context.close();
});

test("a site's own app layer gets the messages as the stdio app layer writes them and answers", async () => {
  const context = await phoneContext(env.browser);
  // Set before the page's scripts run, as a site would in its copy of index.html.
  await context.addInitScript(() => {
    window.heard = [];
    window.match3AppLayer = {
      start(game) {
        this.game = game;
      },
      receive(text) {
        if (window.heard.length === 0) {
          // The desktop's offline social stand-in answers at once (the page has no threads).
          this.game.answerLikeTheDesktop(
            '{"calling_method_name":"userActions","calling_method_params":{"eventcode":"fb_getState","to_group":"group_1"}}',
          );
        }
        window.heard.push(text);
        if (JSON.parse(text).calling_method_params.eventcode === "showExit") {
          this.game.post('{"to_group":"group_1","calling_method_name":"FbStatusCallBack","calling_method_params":{"callBack":{"mState":2}}}');
        }
      },
    };
  });
  const page = await openGame(context, env.url);
  await run(page, "frames 30\nkey back\nframes 2");
  const state = await dump(page);
  const heard = await page.evaluate(() => window.heard);
  assert.deepEqual(heard, state.bridge_out, "every outgoing message, as sent");
  assert.ok(heard.includes('{"calling_method_name":"userActions","calling_method_params":{"eventcode":"showExit","to_group":"AdsNormalGroup"}}'));
  assert.ok(state.log.includes("SorvantileUtil::FbStatusCallBack-------State : 0"), "the stand-in's answer arrived");
  assert.ok(state.log.includes("SorvantileUtil::FbStatusCallBack-------State : 2"), "the site's answer arrived");
  assert.equal(await page.evaluate(() => window.match3.state), "running", "no dialog: the site's layer decides");
  await context.close();
});
