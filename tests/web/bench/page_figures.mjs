// The browser build's figures for docs/performance.md, in headless Chromium with SwiftShader on
// 127.0.0.1, each a median over fresh browser profiles:
//   node tests/web/bench/page_figures.mjs [RUNS]        (scripts/bench runs it; RUNS default 5)
// - first frame: from navigation to the page's "match3-first-frame" mark (the first frame drawn)
// - main-thread busy share: the renderer's main-thread task time (the DevTools protocol's
//   TaskDuration) over 5 s, on the title (after 3 s) and on a level's resting board (the goal tip
//   tapped away, then 3 s)
// - memory at the play screen: the game's WebAssembly memory plus the page's JavaScript heap
// - the IndexedDB copy: how long the copies made on the way to the play screen took
// - sizes of the .wasm (raw and gzipped), the asset packs (all of them) and the .js
// Prints one line per figure and writes them as JSON to the file in BENCH_WEB_OUT, if set.
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { gzipSync } from "node:zlib";

import { chromium } from "playwright-core";

import { serveFolder } from "../../../scripts/web-serve.mjs";
import { chromiumOptions, median, pageFolder, pagePoint, PLACES } from "../support.mjs";

const runs = Number(process.argv[2] || 5);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function busyShare(cdp, seconds) {
  const taskTime = async () =>
    (await cdp.send("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value;
  const start = await taskTime();
  const t0 = performance.now();
  await sleep(seconds * 1000);
  const busy = (await taskTime()) - start;
  return busy / ((performance.now() - t0) / 1000);
}

async function memoryMB(page, cdp) {
  const wasm = await page.evaluate(() => window.match3.memoryBytes());
  const heap = (await cdp.send("Performance.getMetrics")).metrics.find((m) => m.name === "JSHeapUsedSize").value;
  return { wasm: wasm / 1048576, js: heap / 1048576, total: (wasm + heap) / 1048576 };
}

async function oneRun(url) {
  const profile = mkdtempSync(path.join(os.tmpdir(), "match3-profile-"));
  const context = await chromium.launchPersistentContext(profile, {
    ...chromiumOptions(),
    viewport: { width: 450, height: 800 },
  });
  try {
    const page = context.pages()[0] || (await context.newPage());
    const cdp = await context.newCDPSession(page);
    await cdp.send("Performance.enable");
    await page.goto(url);
    await page.waitForFunction(() => performance.getEntriesByName("match3-first-frame").length > 0, null, {
      timeout: 60000,
    });
    const firstFrame = await page.evaluate(() => performance.getEntriesByName("match3-first-frame")[0].startTime);
    await sleep(3000);
    const titleBusy = await busyShare(cdp, 5);
    const titleMemory = await memoryMB(page, cdp);
    // A player's way into level 1-1, in real time.
    for (const place of [PLACES.play, PLACES.world1, PLACES.level1, PLACES.goalTip]) {
      const point = await pagePoint(page, place.x, place.y);
      await page.mouse.click(point.x, point.y);
      await sleep(1200);
    }
    await sleep(3000);
    const playBusy = await busyShare(cdp, 5);
    const playMemory = await memoryMB(page, cdp);
    const copies = await page.evaluate(() => window.match3.copies.slice());
    return { firstFrame, titleBusy, titleMemory, playBusy, playMemory, copies };
  } finally {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

const { server, url } = await serveFolder(pageFolder);
const results = [];
for (let i = 0; i < runs; ++i) {
  results.push(await oneRun(url));
}
server.close();

const size = (name) => statSync(path.join(pageFolder, name)).size;
const wasmGzip = gzipSync(readFileSync(path.join(pageFolder, "match3.wasm")), { level: 9 }).length;
const copies = results.flatMap((r) => r.copies);
const figures = {
  firstFrameMs: median(results.map((r) => r.firstFrame)),
  firstFrameRangeMs: [Math.min(...results.map((r) => r.firstFrame)), Math.max(...results.map((r) => r.firstFrame))],
  titleBusyShare: median(results.map((r) => r.titleBusy)),
  playBusyShare: median(results.map((r) => r.playBusy)),
  titleMemoryMB: median(results.map((r) => r.titleMemory.total)),
  playMemoryMB: median(results.map((r) => r.playMemory.total)),
  playWasmMemoryMB: median(results.map((r) => r.playMemory.wasm)),
  playJsHeapMB: median(results.map((r) => r.playMemory.js)),
  indexedDbCopyMs: copies.length ? median(copies) : null,
  indexedDbCopyMaxMs: copies.length ? Math.max(...copies) : null,
  indexedDbCopies: copies.length,
  wasmBytes: size("match3.wasm"),
  wasmGzipBytes: wasmGzip,
  packBytes: readdirSync(path.join(pageFolder, "packs"))
    .filter((name) => name.endsWith(".pack"))
    .reduce((sum, name) => sum + size(path.join("packs", name)), 0),
  jsBytes: size("match3.js"),
  runs,
};
const mb = (bytes) => (bytes / 1e6).toFixed(2) + " MB";
const pct = (share) => (share * 100).toFixed(1) + " %";
const lines = [
  ["page: first frame after navigation (<= 1.0 s)", `${figures.firstFrameMs.toFixed(0)} ms (${figures.firstFrameRangeMs.map((v) => v.toFixed(0)).join(" to ")})`],
  ["page: .wasm raw / gzipped (<= 2.5 MB / 1.0 MB)", `${mb(figures.wasmBytes)} / ${mb(figures.wasmGzipBytes)}`],
  ["page: asset packs, all / .js", `${mb(figures.packBytes)} / ${mb(figures.jsBytes)}`],
  ["page: main thread busy, title (<= 15 %)", pct(figures.titleBusyShare)],
  ["page: main thread busy, resting play board (<= 10 %)", pct(figures.playBusyShare)],
  ["page: memory at the title (wasm + JS heap)", `${figures.titleMemoryMB.toFixed(1)} MB`],
  ["page: memory at the play screen (<= 48 MB)", `${figures.playMemoryMB.toFixed(1)} MB (wasm ${figures.playWasmMemoryMB.toFixed(0)} + JS ${figures.playJsHeapMB.toFixed(1)})`],
  ["page: IndexedDB copy of the store", `${figures.indexedDbCopyMs?.toFixed(1)} ms median, ${figures.indexedDbCopyMaxMs?.toFixed(1)} ms max (${figures.indexedDbCopies} copies)`],
];
for (const [what, value] of lines) {
  console.log(`${what.padEnd(58)} ${value}`);
}
if (process.env.BENCH_WEB_OUT) {
  writeFileSync(process.env.BENCH_WEB_OUT, JSON.stringify(figures, null, 2) + "\n");
}
