// The app layer in the page: the default one answers the exit prompt and the leaderboard as the
// desktop does, with the game's own panels; a site's own app layer gets the bridge's messages in
// the stdio app layer's shapes and its replies reach the game.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { allNodes, dump, openGame, phoneContext, PLACES, run, startBrowser, WINNING_BOARD, WINNING_SWAP } from "./support.mjs";

let env;
before(async () => {
  env = await startBrowser();
});
after(() => env.close());

// The game's own prompt: its yes and no buttons.
const YES = 7010;
const NO = 7011;
const button = (state, tag) => [...allNodes(state.nodes)].find((n) => n.tag === tag && n.visible !== false);
const centre = (node) => `${Math.round(node.worldCenter[0])} ${Math.round(node.worldCenter[1])}`;

test("the default app layer has the game ask before it quits, and it quits on yes", async () => {
  const context = await phoneContext(env.browser);
  const page = await openGame(context, env.url);
  await run(page, "frames 30\nkey back\nframes 30");
  let state = await dump(page);
  assert.ok(button(state, NO), "the exit prompt is up");
  await run(page, `tap ${centre(button(state, NO))}\nframes 30`);
  state = await dump(page);
  assert.equal(button(state, YES), undefined, "no: the prompt is gone");
  assert.equal(state.scene, "MainScene");
  assert.equal(await page.evaluate(() => window.match3.state), "running", "and the game goes on");

  await run(page, "key back\nframes 30");
  state = await dump(page);
  // Yes: the game is left for the page before it (a new tab's blank page here).
  await run(page, `tap ${centre(button(state, YES))}\nframes 30`);
  await page.waitForURL("about:blank");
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
  assert.ok((await dump(page)).store.leaderboard, "the win of level 1-1 was submitted");
  await page.goto(env.url + "?test=1");
  await page.waitForFunction(() => window.match3.state === "running");
  await run(page, `frames 30\ntap ${PLACES.rank.x} ${PLACES.rank.y}\nframes 30`);
  const texts = [...allNodes((await dump(page)).nodes)].map((n) => n.text).filter(Boolean);
  assert.ok(texts.includes("LEADERBOARD"), JSON.stringify(texts));
  assert.ok(texts.includes("World 1 · Level 1"), JSON.stringify(texts));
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
  assert.equal(button(state, YES), undefined, "no prompt: the site's layer decides");
  await context.close();
});
