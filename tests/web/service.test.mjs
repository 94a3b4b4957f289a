// The page against the running game service: the page's app layer makes the account with fetch,
// shows the friends panel, and a level played in the browser build is replayed by the native
// service to the same end (the same run gives the same end in both builds).
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import readline from "node:readline";
import { after, before, test } from "node:test";

import { allNodes, dump, openGame, phoneContext, run, sourceRoot, startBrowser } from "./support.mjs";

const serverBinary = process.env.MATCH3_SERVER_BINARY || path.join(sourceRoot, "build/server/match3-server");
const FRIENDS_BUTTON = { x: 180, y: 1210 };
// A cell's centre on the play screen, as the bot and the desktop's tests have it.
const cell = ([x, y]) => `${90 * x + 85} ${90 * y + 213}`;

let env;
let service;
let data;
before(async () => {
  env = await startBrowser();
  if (!existsSync(serverBinary)) {
    return;
  }
  data = mkdtempSync(path.join(tmpdir(), "match3-page-service-"));
  const origin = new URL(env.url).origin;
  const child = spawn(serverBinary, ["--port", "0", "--data", data, "--assets", path.join(sourceRoot, "assets"),
    "--allow-origin", origin], { stdio: ["ignore", "pipe", "inherit"] });
  const firstLine = await new Promise((resolve) => readline.createInterface({ input: child.stdout }).once("line", resolve));
  const port = Number(/:(\d+) \(/.exec(firstLine)[1]);
  service = { child, url: `http://127.0.0.1:${port}` };
});
after(async () => {
  if (service) {
    service.child.kill("SIGTERM");
    await new Promise((resolve) => service.child.once("exit", resolve));
    rmSync(data, { recursive: true, force: true });
  }
  await env.close();
});

async function pageWithService(query) {
  const context = await phoneContext(env.browser);
  await context.addInitScript((server) => {
    window.match3Config = { server };
  }, service.url);
  return { context, page: await openGame(context, env.url, query) };
}

const texts = (state) => [...allNodes(state.nodes)].map((n) => n.text).filter(Boolean);

// Frames until what the page fetched has reached the game.
async function framesUntil(page, found) {
  for (let i = 0; i < 200; ++i) {
    const state = (await run(page, "frames 2\ndump -"))[0];
    if (found(state)) {
      return state;
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  assert.fail("the page's app layer never answered");
}

test("the page makes its account on the service and shows the friends panel", { skip: !existsSync(serverBinary) && "no match3-server built" }, async () => {
  const { context, page } = await pageWithService("test=1");
  await run(page, `frames 30\ntap ${FRIENDS_BUTTON.x} ${FRIENDS_BUTTON.y}`);
  const state = await framesUntil(page, (s) => texts(s).some((t) => t.startsWith("Your code: ")));
  assert.match(texts(state).find((t) => t.startsWith("Your code: ")), /^Your code: \d{3} \d{3} \d{3}$/);
  await context.close();
});

test("a level played in the browser is replayed by the native service to the same end", { skip: !existsSync(serverBinary) && "no match3-server built" }, async () => {
  const { context, page } = await pageWithService("test=1&seed=7&level=1-1");
  await run(page, "frames 2\ntap 400 100\nwait 1");
  // A few of the game's own hints played, then the clock runs out.
  for (let move = 0; move < 6; ++move) {
    const state = (await run(page, "wait 4.5\ndump -"))[0];
    if (!state.game || state.game.levelOver || !state.game.hintFrom) {
      break;
    }
    await run(page, `drag ${cell(state.game.hintFrom)} ${cell(state.game.hintTo)} 1\nwait 1.5`);
  }
  const end = (await run(page, "wait 45\ndump -"))[0];
  assert.ok(end.game && end.game.resultPageCount > 0, "the level ended");
  await page.waitForFunction(() => window.match3Service && window.match3Service.lastRun, null, { timeout: 60000 });
  const verdict = await page.evaluate(() => window.match3Service.lastRun);
  assert.equal(verdict.status, 201, JSON.stringify(verdict.answer));
  assert.equal(verdict.answer.accepted, true);
  await context.close();
});
