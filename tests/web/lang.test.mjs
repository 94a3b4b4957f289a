// The page speaks the browser's language: Chromium started in French opens the game in French,
// the settings page's language row switches it at once, and the choice outlives a reload.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { allNodes, openGame, pagePoint, phoneContext, run, startBrowser, testPageFolder } from "./support.mjs";

let env;
before(async () => {
  // A French Chromium: --lang sets the language of a browser with a window; a headless one takes
  // its languages (navigator.languages) from --accept-lang.
  env = await startBrowser(testPageFolder, ["--lang=fr", "--accept-lang=fr"]);
});
after(() => env.close());

// The title's gear, and the settings page's button that steps the language back.
const GEAR = { x: 730, y: 1210 };
const LANGUAGE_DOWN = 7073;

const texts = (state) => [...allNodes(state.nodes)].filter((n) => typeof n.text === "string").map((n) => n.text);
const centre = (state, tag) => {
  const node = [...allNodes(state.nodes)].find((n) => n.tag === tag);
  assert.ok(node, `a node tagged ${tag}`);
  return { x: node.worldCenter[0], y: node.worldCenter[1] };
};
const dumpAfter = async (page, script) => (await run(page, script + "\ndump -")).at(-1);

test("a French browser starts in French; the settings page switches to German at once and for good", async () => {
  const context = await phoneContext(env.browser);
  const page = await openGame(context, env.url);
  assert.equal(await page.evaluate(() => navigator.language), "fr");
  let state = await dumpAfter(page, `frames 30\ntap ${GEAR.x} ${GEAR.y}\nwait 0.5`);
  assert.ok(state.log.some((line) => line.startsWith("language: fr (Fran\u00e7ais), the system's (fr")), "from the browser");
  for (const word of ["R\u00c9GLAGES", "LANGUE", "Fran\u00e7ais", "MUSIQUE"]) {
    assert.ok(texts(state).includes(word), `${word} in ${texts(state)}`);
  }
  // A click on the row's arrow: the page is drawn again in German, the choice saved.
  const down = centre(state, LANGUAGE_DOWN);
  const click = await pagePoint(page, down.x, down.y);
  await page.mouse.click(click.x, click.y);
  // The click reaches the game in a frame; the German pictures come then (the page fetches only
  // the language in use's), and the page is drawn again in German as soon as they are here.
  await run(page, "frames 5");
  state = await dumpAfter(page, "frames 5");
  for (const word of ["EINSTELLUNGEN", "SPRACHE", "Deutsch", "MUSIK"]) {
    assert.ok(texts(state).includes(word), `${word} in ${texts(state)}`);
  }
  assert.equal(state.store.language, "de");
  // The saved choice wins over the browser's French after a reload.
  await page.reload();
  await page.waitForFunction(() => window.match3 && window.match3.state === "running");
  state = await dumpAfter(page, `frames 30\ntap ${GEAR.x} ${GEAR.y}\nwait 0.5`);
  assert.ok(state.log.some((line) => line.startsWith("language: de (Deutsch), the player's choice")), "kept");
  assert.ok(texts(state).includes("EINSTELLUNGEN"), `${texts(state)}`);
  await context.close();
});

// The page's own words: its lang, the turn-your-phone card and a message that stops the game.
const pageWords = (page) =>
  page.evaluate(() => ({
    lang: document.documentElement.lang,
    turn: document.querySelector("#turn p").textContent,
    message: document.getElementById("message").hidden ? "" : document.getElementById("message-text").textContent,
  }));

test("the page's own words follow the game's language: the browser's at first, the player's choice after", async () => {
  const context = await phoneContext(env.browser);
  const page = await openGame(context, env.url);
  assert.deepEqual(await pageWords(page), { lang: "fr", turn: "Tourne ton téléphone à la verticale pour jouer.", message: "" });
  let state = await dumpAfter(page, `frames 30\ntap ${GEAR.x} ${GEAR.y}\nwait 0.5`);
  const down = centre(state, LANGUAGE_DOWN);
  const click = await pagePoint(page, down.x, down.y);
  await page.mouse.click(click.x, click.y);
  await run(page, "frames 5");
  state = await dumpAfter(page, "frames 5");
  assert.equal(state.store.language, "de");
  assert.deepEqual(await pageWords(page), { lang: "de", turn: "Dreh dein Handy hochkant, um zu spielen.", message: "" });
  // The next start speaks German before the game has said a word: here a browser without
  // WebAssembly, which the page tells before it loads anything.
  const next = await context.newPage();
  await next.addInitScript(() => delete window.WebAssembly);
  await page.close();
  await next.goto(env.url + "?test=1");
  await next.waitForFunction(() => window.match3 && window.match3.state === "unsupported");
  assert.deepEqual(await pageWords(next), {
    lang: "de",
    turn: "Dreh dein Handy hochkant, um zu spielen.",
    message: "Dieser Browser kann das Spiel nicht ausführen: Er hat kein WebAssembly (oder es ist ausgeschaltet).",
  });
  await context.close();
});
