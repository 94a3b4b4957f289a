// How the page stands up to a site's app layer that floods the game with posts, in headless
// Chromium (figures for the bridge's notes, not targets):
//   node tests/web/bench/page_flood.mjs [PAGE_FOLDER]
// - burst: 8,000 leaderboard requests posted in one task; the longest task of the page after it
//   (the frames that take them) and the WebAssembly memory before and after
// - flood: 64 MB of status messages posted 1 KB at a time in one task; the WebAssembly memory
//   after it
// - large post: one post of 1.5 M characters; whether later calls into the game still work
import path from "node:path";

import { chromium } from "playwright-core";

import { serveFolder } from "../../../scripts/web-serve.mjs";
import { chromiumOptions, pageFolder } from "../support.mjs";

const folder = process.argv[2] ? path.resolve(process.argv[2]) : pageFolder;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function openPage(browser, url) {
  const context = await browser.newContext({ viewport: { width: 400, height: 720 } });
  await context.addInitScript(() => {
    window.longest = 0;
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) {
        window.longest = Math.max(window.longest, entry.duration);
      }
    }).observe({ type: "longtask", buffered: false });
    window.match3AppLayer = {
      start(game) {
        window.game = game;
      },
      receive(text) {
        window.game.answerLikeTheDesktop(text);
      },
    };
  });
  const page = await context.newPage();
  page.consoleLines = [];
  page.on("console", (message) => page.consoleLines.push(message.text()));
  page.on("pageerror", (error) => page.consoleLines.push("pageerror: " + error.message));
  await page.goto(url);
  await page.waitForFunction(() => performance.getEntriesByName("match3-first-frame").length > 0, null, {
    timeout: 60000,
  });
  await sleep(2000);
  return { context, page };
}

const memoryMB = (page) => page.evaluate(() => window.match3.memoryBytes() / 1048576);

async function burst(browser, url) {
  const { context, page } = await openPage(browser, url);
  const before = await memoryMB(page);
  await page.evaluate(() => {
    window.longest = 0;
    const entries = [];
    for (let i = 0; i < 10; ++i) {
      entries.push({ value: 31 + i, date: `2026-12-${String(i + 1).padStart(2, "0")}` });
    }
    const text = JSON.stringify({
      to_group: "GamePanels",
      calling_method_name: "showLeaderboard",
      calling_method_params: { entries },
    });
    for (let i = 0; i < 8000; ++i) {
      window.game.post(text);
    }
  });
  // The frames that take them run after the posting task.
  await sleep(3000);
  const longest = await page.evaluate(() => window.longest);
  const after = await memoryMB(page);
  const alive = await page.evaluate(() => window.match3.state);
  await context.close();
  console.log(
    `burst: 8,000 leaderboard requests: longest task ${longest.toFixed(0)} ms; ` +
      `WebAssembly memory ${before.toFixed(0)} -> ${after.toFixed(0)} MB; page ${alive}`,
  );
}

async function flood(browser, url) {
  const { context, page } = await openPage(browser, url);
  const before = await memoryMB(page);
  await page.evaluate(() => {
    const pad = "p".repeat(1000);
    const text = `{"to_group":"group_1","calling_method_name":"FbStatusCallBack","calling_method_params":{"pad":"${pad}","callBack":{"mState":1}}}`;
    for (let i = 0; i < 64000; ++i) {
      window.game.post(text);
    }
  });
  await sleep(5000);
  const after = await memoryMB(page);
  await context.close();
  console.log(`flood: 64 MB of posts in one task: WebAssembly memory ${before.toFixed(0)} -> ${after.toFixed(0)} MB`);
}

async function largePost(browser, url) {
  const { context, page } = await openPage(browser, url);
  const outcome = await page.evaluate(() => {
    const call = (f) => {
      try {
        f();
        return "ok";
      } catch (error) {
        return String(error && error.message);
      }
    };
    const big = call(() => window.game.post("x".repeat(1500000)));
    const later = call(() =>
      window.game.post('{"to_group":"group_1","calling_method_name":"FbLoginCallBack","calling_method_params":{}}'),
    );
    return { big, later };
  });
  await sleep(1000);
  const state = await page.evaluate(() => window.match3.state);
  const notes = page.consoleLines.filter((line) => /longer than|dropped a message/.test(line));
  await context.close();
  console.log(`large post: 1.5 M characters: ${outcome.big}; a later post: ${outcome.later}; page ${state}`);
  if (notes.length) {
    console.log(`  console: ${notes[0]}`);
  }
}

const { server, url } = await serveFolder(folder);
const browser = await chromium.launch(chromiumOptions());
try {
  await burst(browser, url);
  await flood(browser, url);
  await largePost(browser, url);
} finally {
  await browser.close();
  server.close();
}
