// What the browser tests share: Debian's chromium through playwright-core, the built page served
// on a free port of 127.0.0.1, and the test build's driver (?test=1), which speaks the headless
// driver's commands.
import { execFileSync, spawn } from "node:child_process";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { chromium } from "playwright-core";

import { serveFolder } from "../../scripts/web-serve.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
export const sourceRoot = path.resolve(here, "../..");
// The test build of the page (scripts/web --test-page), which the tests drive, and the page to
// deploy that scripts/web builds; MATCH3_WEB_TEST_PAGE and MATCH3_WEB_PAGE point elsewhere.
export const testPageFolder = process.env.MATCH3_WEB_TEST_PAGE || path.join(sourceRoot, "build-web/page-test");
export const pageFolder = process.env.MATCH3_WEB_PAGE || path.join(sourceRoot, "build-web/page");

// Design coordinates of the game's 800 x 1280 area (origin bottom left), as the driver has them.
export const DESIGN = { width: 800, height: 1280 };

// How the tests and benchmarks start Debian's chromium (MATCH3_CHROMIUM for another): drawing
// with SwiftShader, silent; moreArgs: more of the browser's own options ("--lang=fr").
export function chromiumOptions(moreArgs = []) {
  const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--mute-audio", ...moreArgs];
  // Chromium's sandbox cannot start as root.
  if (process.getuid && process.getuid() === 0) {
    args.push("--no-sandbox");
  }
  return { executablePath: process.env.MATCH3_CHROMIUM || "/usr/bin/chromium", args };
}

// The middle value (the lower of the two middle ones for an even count).
export const median = (values) => [...values].sort((a, b) => a - b)[Math.floor((values.length - 1) / 2)];

// One browser and one server (of the test build, unless told) for a test file; close() ends both.
// browserArgs: more of the browser's own options ("--lang=fr").
export async function startBrowser(folder = testPageFolder, browserArgs = []) {
  const { server, url } = await serveFolder(folder);
  const browser = await chromium.launch(chromiumOptions(browserArgs));
  return {
    browser,
    url,
    async close() {
      await browser.close();
      await new Promise((resolve) => server.close(resolve));
    },
  };
}

// A phone-like context: portrait, touch, two device pixels per CSS pixel; by default of the game's
// own 800:1280 shape, so that the design places below are where the game has them.
export function phoneContext(browser, options = {}) {
  return browser.newContext({
    viewport: { width: 400, height: 640 },
    deviceScaleFactor: 2,
    hasTouch: true,
    isMobile: false,
    ...options,
  });
}

// Opens the page in the context and waits until the game runs (or the page says why not).
// The page's console lines are kept on page.consoleLines.
export async function openGame(context, url, query = "test=1") {
  const page = await context.newPage();
  page.consoleLines = [];
  page.on("console", (message) => page.consoleLines.push(message.text()));
  page.on("pageerror", (error) => page.consoleLines.push("pageerror: " + error.message));
  await page.goto(url + (query ? "?" + query : ""));
  await page.waitForFunction(() => window.match3 && window.match3.state !== "loading", null, {
    timeout: 60000,
  });
  return page;
}

// Runs driver commands (lines of a headless script) in the page; fails the test on a script
// error. Returns the dumps the commands made. The commands run their frames at once, so they first
// wait for the game's files still coming (unless told not to: a test that holds them back).
export async function run(page, script, { filesFirst = true } = {}) {
  const result = await page.evaluate(
    async ({ text, filesFirst }) => {
      if (filesFirst && window.match3.filesSettled) {
        await window.match3.filesSettled();
      }
      return window.match3.test.run(text);
    },
    { text: script, filesFirst },
  );
  if (!result.ok) {
    throw new Error(`driver: ${result.error}\n${page.consoleLines.slice(-20).join("\n")}`);
  }
  return result.output;
}

// The game's state now (the driver's dump).
export async function dump(page) {
  const dumps = await run(page, "dump -");
  return dumps[0];
}

// Every node of a dump's tree, depth first.
export function* allNodes(node) {
  if (!node) {
    return;
  }
  yield node;
  for (const child of node.children || []) {
    yield* allNodes(child);
  }
}

// The middle (design coordinates) of the first visible node that shows image.
export function findImage(state, image) {
  const node = [...allNodes(state.nodes)].find((n) => n.image === image && n.visible !== false);
  return node ? { x: Math.round(node.worldCenter[0]), y: Math.round(node.worldCenter[1]) } : null;
}

// A design point as a point of the page (CSS pixels), through the canvas's place on it.
export async function pagePoint(page, x, y) {
  const box = await page.locator("#canvas").boundingBox();
  return {
    x: box.x + (x / DESIGN.width) * box.width,
    y: box.y + ((DESIGN.height - y) / DESIGN.height) * box.height,
  };
}

// Real touch events on the canvas, through the browser's input pipeline. A frame of the game
// passes after each, as it would between a finger's movements.
export class Finger {
  constructor(page, cdp) {
    this.page = page;
    this.cdp = cdp;
  }

  static async on(page) {
    return new Finger(page, await page.context().newCDPSession(page));
  }

  async touch(type, x, y) {
    const point = await pagePoint(this.page, x, y);
    const touchPoints = type === "touchEnd" ? [] : [{ x: point.x, y: point.y, id: 0 }];
    await this.cdp.send("Input.dispatchTouchEvent", { type, touchPoints });
    await run(this.page, "frames 1");
  }

  async tap(x, y) {
    await this.touch("touchStart", x, y);
    await this.touch("touchEnd", x, y);
  }

  async drag(from, to, steps = 8) {
    await this.touch("touchStart", from.x, from.y);
    for (let i = 1; i <= steps; ++i) {
      const t = i / steps;
      await this.touch("touchMove", from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
    }
    await this.touch("touchEnd", to.x, to.y);
  }
}

// The page's IndexedDB copy of the save folder: {name: byte count}.
export function savedFiles(page) {
  return page.evaluate(
    () =>
      new Promise((resolve, reject) => {
        const open = indexedDB.open("match3");
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const all = open.result.transaction("files").objectStore("files").getAll();
          all.onsuccess = () => {
            resolve(Object.fromEntries(all.result.map((f) => [f.name, f.data.length])));
            open.result.close();
          };
        };
      }),
  );
}

// The browser's own switch, as far as the page can see it: visibilityState and its event.
export function setHidden(page, hidden) {
  return page.evaluate((hidden) => {
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (hidden ? "hidden" : "visible") });
    Object.defineProperty(document, "hidden", { configurable: true, get: () => hidden });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
}

// Design places on the title, world and level screens (as the headless tests have them).
export const PLACES = {
  play: { x: 400, y: 540 },
  world1: { x: 236, y: 945 },
  level1: { x: 145, y: 980 },
  goalTip: { x: 400, y: 100 },
  rank: { x: 161, y: 230 },
  sound: { x: 653, y: 230 },
  // The sound panel: the music switch's row above the effects switch's.
  musicOff: { x: 458, y: 575 },
  effectsOff: { x: 458, y: 505 },
};

// One swap of level 1-1, (5,4) up to (5,5), makes two lines of four through its four targets.
export const WINNING_BOARD =
  "set-board 34123412 12341234 34123412 12341234 34155652 12366564 34123412 12341234 34123412 12341234";
export const WINNING_SWAP = { from: { x: 535, y: 573 }, to: { x: 535, y: 663 } };

// A real (headful) Chromium in an X server of its own (Xvfb picks a free display), for what a
// headless browser cannot show: the browser's own Back button, pressed as Alt+Left by xdotool.
// key(combo) presses keys in the browser's window; close() ends the browser, server and display.
export async function startHeadfulBrowser() {
  const { server, url } = await serveFolder(testPageFolder);
  const xvfb = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1024x900x24", "-nolisten", "tcp"], {
    stdio: ["ignore", "ignore", "ignore", "pipe"],
  });
  const display = await new Promise((resolve, reject) => {
    let text = "";
    xvfb.stdio[3].on("data", (chunk) => {
      text += chunk;
      if (text.includes("\n")) {
        resolve(":" + text.trim());
      }
    });
    xvfb.once("exit", (code) => reject(new Error(`Xvfb ended (${code}) before it took a display`)));
  });
  const env = { ...process.env, DISPLAY: display };
  const browser = await chromium.launch({
    ...chromiumOptions(["--window-position=0,0", "--window-size=480,860"]),
    headless: false,
    env,
  });
  const xdotool = (...words) => execFileSync("xdotool", words, { env, encoding: "utf8" });
  return {
    browser,
    url,
    display,
    // Keys go to the browser's window (there is no window manager to give it the focus).
    key(combo) {
      const windows = xdotool("search", "--onlyvisible", "--class", "chromium").trim().split("\n");
      xdotool("windowfocus", "--sync", windows[windows.length - 1]);
      xdotool("key", "--clearmodifiers", combo);
    },
    async close() {
      await browser.close();
      xvfb.kill();
      await new Promise((resolve) => server.close(resolve));
    },
  };
}
