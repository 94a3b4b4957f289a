// The page itself: it draws the title as the desktop does, keeps the game's shape in any
// viewport, sharp on dense screens, and carries a title, an icon and a manifest.
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import path from "node:path";
import { after, before, test } from "node:test";

import { dump, openGame, phoneContext, PLACES, run, sourceRoot, startBrowser } from "./support.mjs";

let env;
before(async () => {
  env = await startBrowser();
});
after(() => env.close());

// A picture shrunk to a grid of columns x rows cells, each [r, g, b], decoded by the browser.
function cells(page, png, columns, rows) {
  return page.evaluate(
    async ({ base64, columns, rows }) => {
      const blob = await (await fetch("data:image/png;base64," + base64)).blob();
      const canvas = new OffscreenCanvas(columns, rows);
      const ctx = canvas.getContext("2d");
      ctx.imageSmoothingQuality = "high";
      ctx.drawImage(await createImageBitmap(blob), 0, 0, columns, rows);
      const data = ctx.getImageData(0, 0, columns, rows).data;
      const out = [];
      for (let i = 0; i < data.length; i += 4) {
        out.push([data[i], data[i + 1], data[i + 2]]);
      }
      return out;
    },
    { base64: png.toString("base64"), columns, rows },
  );
}

const difference = (a, b) => Math.max(...a.map((v, i) => Math.abs(v - b[i])));

test("the page draws the title with its colours where the desktop has them", async () => {
  // A screen of the desktop's picture's shape.
  const context = await phoneContext(env.browser, { viewport: { width: 400, height: 640 } });
  const page = await openGame(context, env.url, "test=1&seed=7");
  // The desktop's picture of the title is taken after one second of a fresh install.
  await run(page, "wait 1");
  const shown = await cells(page, await page.locator("#canvas").screenshot(), 40, 64);
  const desktop = await cells(page, await readFile(path.join(sourceRoot, "docs/screens/title.png")), 40, 64);
  const dark = shown.filter((c) => Math.max(...c) < 24).length;
  assert.ok(dark < shown.length * 0.05, `the canvas is not blank (${dark} dark cells)`);
  const alike = shown.filter((c, i) => difference(c, desktop[i]) < 40).length / shown.length;
  assert.ok(alike > 0.9, `only ${(alike * 100).toFixed(1)} % of the title looks like the desktop's`);
  await context.close();
});

const measure = (page) =>
  page.evaluate(() => {
    const canvas = document.getElementById("canvas");
    const box = canvas.getBoundingClientRect();
    return {
      left: box.left, top: box.top, width: box.width, height: box.height, pixels: [canvas.width, canvas.height],
      ratio: devicePixelRatio, turnCard: !document.getElementById("turn").hidden,
      beside: document.body.classList.contains("beside"),
    };
  });
const nextFrames = (page) =>
  page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));

test("portrait phones get the game in their own shape, filling the screen, sharp", async () => {
  for (const [width, height, deviceScaleFactor] of [[390, 844, 3], [412, 915, 2.6], [360, 640, 2]]) {
    const context = await phoneContext(env.browser, { viewport: { width, height }, deviceScaleFactor });
    const page = await openGame(context, env.url, "test=1&seed=5&level=1-1");
    await run(page, "frames 2");
    const m = await measure(page);
    const size = `${width}x${height}`;
    assert.ok(Math.abs(m.width - width) < 1 && Math.abs(m.height - height) < 1 && m.left === 0 && m.top === 0, `${size}: ${JSON.stringify(m)}`);
    assert.ok(Math.abs(m.pixels[0] - width * deviceScaleFactor) <= 2, `${size}: as many pixels as the screen has: ${m.pixels}`);
    const state = await dump(page);
    const [frameWidth, frameHeight] = state.frameSize;
    assert.ok(Math.abs(frameWidth / frameHeight - width / height) < 0.005, `${size}: the game's frame ${state.frameSize}`);
    // The game laid out for it: the play screen's backdrop and board span the whole width.
    assert.ok(Math.abs(state.nodes.width / state.nodes.height - width / height) < 0.005, `${size}: visible ${state.nodes.width}x${state.nodes.height}`);
    assert.equal(m.turnCard, false);
    await context.close();
  }
});

test("a phone on its side shows the turn card over the waiting level; upright again, it plays on", async () => {
  const context = await phoneContext(env.browser, { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3 });
  const page = await openGame(context, env.url, "test=1&seed=5&level=1-1");
  await run(page, `frames 2\ntap ${PLACES.goalTip.x} ${PLACES.goalTip.y}\nwait 1.5`);
  await page.setViewportSize({ width: 844, height: 390 });
  await nextFrames(page);
  assert.equal((await measure(page)).turnCard, true, "the card asks to turn the phone");
  const before = (await dump(page)).game.timeLeft;
  await run(page, "wait 3");
  const waiting = await dump(page);
  assert.equal(waiting.animating, false, "the game waits");
  assert.equal(waiting.game.timeLeft, before, "its clock stands still");
  await page.setViewportSize({ width: 390, height: 844 });
  await nextFrames(page);
  const m = await measure(page);
  assert.equal(m.turnCard, false);
  assert.ok(Math.abs(m.width - 390) < 1 && Math.abs(m.height - 844) < 1, "the screen filled again");
  await run(page, "wait 1");
  assert.equal((await dump(page)).animating, true, "and the game goes on");
  await context.close();
});

test("a larger screen in landscape shows the game in its own shape beside its backdrop", async () => {
  const context = await env.browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await openGame(context, env.url);
  await run(page, "frames 2");
  const m = await measure(page);
  assert.equal(m.turnCard, false, "no card on a larger screen");
  assert.equal(m.beside, true, "the backdrop around the game");
  assert.ok(Math.abs(m.height - 800) < 1 && Math.abs(m.width / m.height - 800 / 1280) < 0.01, JSON.stringify(m));
  assert.ok(Math.abs(m.left - (1280 - m.width) / 2) < 1, "centred");
  assert.equal((await page.request.get(env.url + "bgmain.jpg")).status(), 200);
  await context.close();
});

test("the page has a title, icons (one maskable) and a manifest for the home screen, full screen in portrait", async () => {
  const context = await phoneContext(env.browser);
  const page = await openGame(context, env.url);
  assert.equal(await page.title(), "Monster Match");
  const manifestHref = await page.locator('link[rel="manifest"]').getAttribute("href");
  const manifest = await (await page.request.get(env.url + manifestHref)).json();
  assert.equal(manifest.orientation, "portrait");
  assert.equal(manifest.start_url, "./");
  assert.equal(manifest.display, "fullscreen");
  assert.equal(manifest.theme_color, await page.locator('meta[name="theme-color"]').getAttribute("content"));
  assert.ok(manifest.background_color);
  assert.ok(manifest.icons.some((icon) => icon.purpose === "maskable" && icon.sizes === "512x512"), "a maskable icon");
  for (const icon of manifest.icons) {
    const response = await page.request.get(env.url + icon.src);
    assert.equal(response.status(), 200, icon.src);
    assert.equal(response.headers()["content-type"], "image/png");
  }
  await context.close();
});

test("the page says plainly when the browser lacks WebGL or WebAssembly, or a file is missing", async () => {
  const cases = [
    ["no WebGL", (context) => context.addInitScript(() => {
      const plain = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return /webgl/.test(kind) ? null : plain.call(this, kind, ...rest);
      };
    }), "unsupported", /WebGL is switched off or not supported/],
    ["no WebAssembly", (context) => context.addInitScript(() => {
      delete window.WebAssembly;
    }), "unsupported", /no WebAssembly/],
    ["the game's code missing", (context) => context.route("**/match3.wasm", (route) => route.fulfill({ status: 404 })),
      "failed", /could not be loaded: .*match3\.wasm: 404/],
  ];
  for (const [name, breakIt, state, message] of cases) {
    const context = await phoneContext(env.browser);
    await breakIt(context);
    const page = await openGame(context, env.url);
    assert.equal(await page.evaluate(() => window.match3.state), state, name);
    assert.match(await page.locator("#message-text").innerText(), message, name);
    assert.equal(await page.locator("#loading").isHidden(), true, name);
    await context.close();
  }
});

test("the console keeps quiet: the game's lines are verbose (debug), none at the normal level", async () => {
  const context = await phoneContext(env.browser);
  const page = await context.newPage();
  const messages = [];
  page.on("console", (message) => messages.push([message.type(), message.text()]));
  await page.goto(env.url + "?test=1&seed=5&level=1-1");
  await page.waitForFunction(() => window.match3 && window.match3.state === "running");
  await run(page, "frames 2\ntap 400 100\nwait 1\ndrag 175 213 175 303\nwait 1");
  const types = new Set(messages.map(([type]) => type));
  assert.ok(!types.has("log") && !types.has("info"), JSON.stringify(messages.filter(([t]) => t === "log").slice(0, 5)));
  const debug = messages.filter(([type]) => type === "debug").map(([, text]) => text);
  assert.ok(debug.includes("game start") && debug.includes("onTouchBegan"), "the game's lines are there to see");
  const warnings = messages.filter(([type]) => type === "warning").map(([, text]) => text);
  assert.ok(!warnings.includes("game start"), "and are no warnings");
  await context.close();
});

test("a system that asks for reduced motion starts the game with it", async () => {
  for (const { motion, stored } of [
    { motion: "reduce", stored: true },
    { motion: "no-preference", stored: undefined },
  ]) {
    const context = await phoneContext(env.browser, { reducedMotion: motion });
    const page = await openGame(context, env.url, "test=1");
    await run(page, "frames 2");
    assert.equal((await dump(page)).store.reducedMotion, stored, `with ${motion}`);
    await context.close();
  }
});
