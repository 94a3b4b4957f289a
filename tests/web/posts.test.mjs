// What a site's app layer posts into the game: a burst is taken a frame's budget at a time, of
// its board requests only the newest is shown, a flood past the waiting bound and a post over
// 1 MB are refused with a log line, and the game goes on taking posts after each.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { allNodes, dump, openGame, phoneContext, run, startBrowser } from "./support.mjs";

let env;
before(async () => {
  env = await startBrowser();
});
after(() => env.close());

// The game at its title with a site's app layer that keeps the game's calls as window.game.
async function openWithSiteLayer() {
  const context = await phoneContext(env.browser);
  await context.addInitScript(() => {
    window.match3AppLayer = {
      start(game) {
        window.game = game;
      },
      receive(text) {
        window.game.answerLikeTheDesktop(text);
      },
    };
  });
  const page = await openGame(context, env.url);
  await run(page, "frames 30");
  return { context, page };
}

// The numbers of the social messages the game's list holds (saved once a frame), in its order.
const listed = (state) =>
  (state.store.loadMsg || "").split(";").filter(Boolean).map((record) => Number(record.split("|")[0].slice(1)));

test("a burst of posts is taken a frame's budget at a time, and of its boards only the newest shows", async () => {
  const { context, page } = await openWithSiteLayer();
  const taken = await page.evaluate(() => {
    const board = (value, date) =>
      JSON.stringify({
        to_group: "GamePanels",
        calling_method_name: "showLeaderboard",
        calling_method_params: { entries: [{ value, date }] },
      });
    let taken = 0;
    for (let i = 0; i < 7999; ++i) {
      taken += window.game.post(board(40, "2026-01-01"));
    }
    taken += window.game.post(board(95, "2027-02-03"));
    for (let i = 0; i < 600; ++i) {
      const message = { action: "ask", uid: `u${i}`, uname: "F", heart: "1", rid: `r${i}` };
      taken += window.game.post(
        JSON.stringify({ to_group: "group_1", calling_method_name: "FbMsgCallBack", calling_method_params: { list: [message] } }),
      );
    }
    return taken;
  });
  assert.equal(taken, 8600, "all taken: they are within the bound");
  await run(page, "frames 1");
  const first = await dump(page);
  const texts = [...allNodes(first.nodes)].map((n) => n.text).filter(Boolean);
  assert.equal(texts.filter((t) => t === "LEADERBOARD").length, 1);
  // Its dates, in whatever form the language gives them, hold the year; no older board's do.
  assert.ok(texts.includes("World 3 · Level 5") && texts.some((t) => t.includes("2027")), JSON.stringify(texts));
  assert.ok(!texts.some((t) => t.includes("2026")), "no older board");
  assert.ok(first.log.includes("bridge: 7999 messages left out: a newer one to the same handler was waiting"));
  const inFirst = listed(first);
  assert.ok(inFirst.length > 0 && inFirst.at(-1) < 599, `a frame's budget, not all 600: ${inFirst.at(-1)}`);
  assert.deepEqual(inFirst, [...inFirst.keys()], "the first ones, in order");
  await run(page, "frames 5");
  // The list keeps its newest 300.
  assert.deepEqual(listed(await dump(page)), [...Array(300).keys()].map((i) => 300 + i), "all, in order");
  await context.close();
});

test("posts past the waiting bound are refused with a log line, and taken again once the game catches up", async () => {
  const { context, page } = await openWithSiteLayer();
  const counts = await page.evaluate(() => {
    const text = `{"to_group":"group_1","calling_method_name":"FbLoginCallBack","calling_method_params":{"pad":"${"p".repeat(1000)}"}}`;
    let taken = 0;
    let refused = 0;
    for (let i = 0; i < 20000; ++i) {
      window.game.post(text) ? ++taken : ++refused;
    }
    return { taken, refused, size: text.length };
  });
  assert.equal(counts.taken, Math.floor((4 << 20) / counts.size), JSON.stringify(counts));
  assert.equal(counts.refused, 20000 - counts.taken);
  // A frame takes its budget; then there is room again.
  await run(page, "frames 1");
  assert.equal(await page.evaluate(() => window.game.post('{"to_group":"group_1","calling_method_name":"FbLogoutCallBack","calling_method_params":{}}')), true);
  await run(page, "frames 40");
  const state = await dump(page);
  const warned = (part) => state.log.filter((line) => line.includes(part)).length;
  assert.equal(warned("posts are dropped until it has taken them"), 1, "said once");
  assert.equal(warned(`${counts.refused} posts were dropped while the game was behind`), 1);
  assert.ok(state.log.includes("SorvantileUtil :: FbLogoutCallBack"), "the later post arrived");
  assert.equal(await page.evaluate(() => window.match3.state), "running");
  await context.close();
});

test("a post of 1.5 M characters is refused with a log line, and later calls still work", async () => {
  const { context, page } = await openWithSiteLayer();
  const outcome = await page.evaluate(() => {
    const attempt = (call) => {
      try {
        return call();
      } catch (error) {
        return "threw " + error.message;
      }
    };
    return {
      post: attempt(() => window.game.post("x".repeat(1500000))),
      // Characters of three bytes each: within 1 M characters, over 1 MB.
      wide: attempt(() => window.game.post("€".repeat(400000))),
      answer: attempt(() => window.game.answerLikeTheDesktop("y".repeat(1500000))),
      later: attempt(() =>
        window.game.post(`{"to_group":"group_1","calling_method_name":"FbStatusCallBack","calling_method_params":{"pad":"${"p".repeat(900000)}","callBack":{"mState":7}}}`),
      ),
    };
  });
  assert.deepEqual(outcome, { post: false, wide: false, answer: false, later: true });
  await run(page, "frames 2");
  const state = await dump(page);
  assert.ok(state.log.includes("app: page: dropped a posted message of 1500000 bytes, longer than 1048576 bytes"));
  assert.ok(state.log.includes("app: page: dropped a posted message of 1200000 bytes, longer than 1048576 bytes"));
  assert.ok(state.log.some((line) => line.startsWith("app: page: dropped a message for the desktop app layer of 1500000 bytes")));
  assert.ok(state.log.includes("SorvantileUtil::FbStatusCallBack-------State : 7"), "a large post within the limit arrives");
  assert.equal(await page.evaluate(() => window.match3.state), "running");
  await context.close();
});

test("a flood of posts the game cannot take is told in a few console lines, not a line each", async () => {
  const { context, page } = await openWithSiteLayer();
  // The console's warnings (every line also goes to its verbose level, counted the same way).
  const warnings = [];
  page.on("console", (message) => message.type() === "warning" && warnings.push(message.text()));
  await page.evaluate(() => {
    for (let i = 0; i < 2000; ++i) {
      window.game.post(JSON.stringify({ to_group: "nobody", calling_method_name: `handler${i}`, calling_method_params: {} }));
    }
  });
  // The posts drain a frame's budget at a time; a quiet second ends the burst and sums it up.
  await run(page, "frames 20\nframes 70");
  const dropped = warnings.filter((line) => line.includes("dropped message: no handler"));
  assert.ok(dropped.length <= 12, `${dropped.length} warnings for 2,000 posts`);
  assert.ok(warnings.some((line) => /more like it: .*dropped message/.test(line)), "the rest are counted");
  await context.close();
});
