// The benchmark's full-board cascades in the browser build: the test build of the page (?test=1,
// level 3-30, seed 7) runs the cascade script that tests/bench/probe/cascade_script.py wrote and
// proved headless, one cascade at a time, as fast as it can, and must score after each what the
// native game scored there (so the page never measures a still board):
//   node tests/web/bench/page_cascade.mjs SCRIPT [RUNS]   (scripts/bench runs it; RUNS default 3)
// SCRIPT.scores holds the native scores. Prints the page's time for a cascade frame (its main
// thread: the game's update, drawing and WebGL calls) and writes it as JSON to BENCH_WEB_OUT, if set.
import { readFileSync, writeFileSync } from "node:fs";

import { median, openGame, phoneContext, run, startBrowser } from "../support.mjs";

const [scriptPath, runsText] = process.argv.slice(2);
if (!scriptPath) {
  console.error("usage: node page_cascade.mjs SCRIPT [RUNS]");
  process.exit(2);
}
const runs = Number(runsText || 3);
const expected = readFileSync(scriptPath + ".scores", "utf8").trim().split(/\s+/).map(Number);
// The level and seed come with the address; the script's own dump is the desktop's.
const lines = readFileSync(scriptPath, "utf8")
  .split("\n")
  .filter((line) => line && !line.startsWith("level ") && !line.startsWith("dump "));
const starts = lines.flatMap((line, i) => (line.startsWith("set-board ") ? [i] : []));
const head = lines.slice(0, starts[0]).join("\n");
const cascades = starts.map((start, i) => lines.slice(start, starts[i + 1]).join("\n"));
const framesOf = (text) =>
  text.split("\n").reduce((sum, line) => {
    const [command, value] = line.split(" ");
    return sum + (command === "frames" ? Number(value) : command === "drag" ? 10 : 0);
  }, 0);

const { browser, url, close } = await startBrowser();
const perFrame = [];
try {
  for (let r = 0; r < runs; ++r) {
    const context = await phoneContext(browser);
    const page = await openGame(context, url, "test=1&level=3-30&seed=7");
    await run(page, head);
    for (let i = 0; i < cascades.length; ++i) {
      const started = performance.now();
      const output = await run(page, cascades[i] + "\ndump -");
      const ms = performance.now() - started;
      const last = output[output.length - 1];
      const game = (typeof last === "string" ? JSON.parse(last) : last).game;
      if (!game || game.score !== expected[i]) {
        throw new Error(`cascade ${i + 1} scored ${game && game.score} in the page, ${expected[i]} natively`);
      }
      perFrame.push(ms / framesOf(cascades[i]));
    }
    await context.close();
  }
} finally {
  await close();
}
const figures = { cascadeFrameMs: median(perFrame), cascades: perFrame.length, finalScore: expected.at(-1) };
console.log(
  `${"page: a full-board cascade frame (scores as natively)".padEnd(58)} ${figures.cascadeFrameMs.toFixed(2)} ms ` +
    `(median of ${figures.cascades} cascades, each scoring as headless)`,
);
if (process.env.BENCH_WEB_OUT) {
  writeFileSync(process.env.BENCH_WEB_OUT, JSON.stringify(figures, null, 2) + "\n");
}
