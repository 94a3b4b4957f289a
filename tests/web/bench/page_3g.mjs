// The page on a slow phone network, for docs/performance.md (scripts/bench runs it):
//   node tests/web/bench/page_3g.mjs [RUNS]          (RUNS default 3; medians)
// Each run: a fresh profile (no cache, no service worker), Chromium's network emulation at Fast 3G
// (200,000 bytes/s down, 150 ms latency), the CPU slowed 4 times, the deployed page served
// compressed (its .br copies) from 127.0.0.1.
// - title: navigation to the title's first frame, and the bytes that came over the network (as
//   sent: compressed) before it
// - level: the same for ?level=1-1, a player going straight to the first level: its first frame
// (the page marks each screen's first frame as match3-shown-SCREEN)
// Prints one line per figure and writes them as JSON to BENCH_WEB_3G_OUT, if set.
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";

import { chromium } from "playwright-core";

import { serveFolder } from "../../../scripts/web-serve.mjs";
import { chromiumOptions, median, pageFolder } from "../support.mjs";

const runs = Number(process.argv[2] || 3);
const FAST_3G = { offline: false, latency: 150, downloadThroughput: 200000, uploadThroughput: 93750 };
const CPU_SLOWDOWN = 4;

async function oneRun(url, mark) {
  const profile = mkdtempSync(path.join(os.tmpdir(), "match3-3g-"));
  const context = await chromium.launchPersistentContext(profile, {
    ...chromiumOptions(),
    viewport: { width: 390, height: 844 },
    deviceScaleFactor: 3,
    hasTouch: true,
    isMobile: true,
  });
  try {
    const page = context.pages()[0] || (await context.newPage());
    const cdp = await context.newCDPSession(page);
    await cdp.send("Network.enable");
    await cdp.send("Network.emulateNetworkConditions", FAST_3G);
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: CPU_SLOWDOWN });
    let bytes = 0;
    let shown = false;
    cdp.on("Network.loadingFinished", (event) => {
      if (!shown) {
        bytes += event.encodedDataLength;
      }
    });
    await page.goto(url, { waitUntil: "commit" });
    await page.waitForFunction((name) => performance.getEntriesByName(name).length > 0, mark, {
      timeout: 180000,
      polling: 100,
    });
    shown = true;
    const firstFrame = await page.evaluate((name) => performance.getEntriesByName(name)[0].startTime, mark);
    return { firstFrame, bytes };
  } finally {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

const { server, url } = await serveFolder(pageFolder);
const figures = { runs };
for (const [name, query, mark] of [
  ["title", "", "match3-shown-title"],
  ["level", "?level=1-1", "match3-shown-play"],
]) {
  const results = [];
  for (let i = 0; i < runs; ++i) {
    results.push(await oneRun(url + query, mark));
  }
  figures[name] = {
    firstFrameMs: median(results.map((r) => r.firstFrame)),
    firstFrameRangeMs: [Math.min(...results.map((r) => r.firstFrame)), Math.max(...results.map((r) => r.firstFrame))],
    bytes: median(results.map((r) => r.bytes)),
  };
}
server.close();

const s = (ms) => (ms / 1000).toFixed(1) + " s";
const lines = [
  ["page, Fast 3G, 4x CPU: title's first frame (<= 5 s)", `${s(figures.title.firstFrameMs)} (${figures.title.firstFrameRangeMs.map(s).join(" to ")})`],
  ["page, Fast 3G: bytes before the title (<= 1 MB)", `${(figures.title.bytes / 1e6).toFixed(2)} MB`],
  ["page, Fast 3G, 4x CPU: level 1-1's first frame (<= 8 s)", `${s(figures.level.firstFrameMs)} (${figures.level.firstFrameRangeMs.map(s).join(" to ")})`],
  ["page, Fast 3G: bytes before level 1-1", `${(figures.level.bytes / 1e6).toFixed(2)} MB`],
];
for (const [what, value] of lines) {
  console.log(`${what.padEnd(58)} ${value}`);
}
if (process.env.BENCH_WEB_3G_OUT) {
  writeFileSync(process.env.BENCH_WEB_3G_OUT, JSON.stringify(figures, null, 2) + "\n");
}
