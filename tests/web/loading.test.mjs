// The game's files come by screen: the title starts with its own packs alone, a screen whose
// packs have not come waits behind the loading bar and then opens, the page fetches only the
// language in use's own pictures, and a switch of language on the settings page waits for the new
// one's. The packs are held back by the test (a slow network on demand) and let go when it says.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { allNodes, openGame, pagePoint, phoneContext, PLACES, run as runAfterFiles, startBrowser, testPageFolder } from "./support.mjs";

let env;
before(async () => {
  env = await startBrowser(testPageFolder, ["--lang=fr", "--accept-lang=fr"]);
});
after(() => env.close());

// A context whose pack downloads matching held() wait until let go; fetched lists every pack
// asked for, in order.
async function slowContext(held) {
  const context = await phoneContext(env.browser, { serviceWorkers: "block" });
  const waiting = [];
  const state = { fetched: [], held, waiting };
  await context.route("**/packs/*.pack", (route) => {
    const name = decodeURIComponent(route.request().url().split("/").pop().replace(/\.pack$/, ""));
    state.fetched.push(name);
    if (state.held(name)) {
      waiting.push(route);
    } else {
      route.continue();
    }
  });
  state.letGo = () => {
    state.held = () => false;
    for (const route of waiting.splice(0)) {
      route.continue();
    }
  };
  return { context, state };
}

// The driver's commands at once, whatever files are still held back.
const run = (page, script) => runAfterFiles(page, script, { filesFirst: false });
const scene = async (page) => (await run(page, "frames 2\ndump -")).at(-1).scene;
const barShown = (page) =>
  page.evaluate(() => {
    const bar = document.getElementById("loading");
    return !bar.hidden && bar.classList.contains("waiting") ? bar.textContent.replace(/\s+/g, " ").trim() : null;
  });
// Runs frames until the game shows the screen (the page's packs come meanwhile).
async function untilScene(page, wanted) {
  for (let i = 0; i < 200; ++i) {
    if ((await scene(page)) === wanted) {
      return;
    }
    await page.waitForTimeout(25);
  }
  assert.fail(`no ${wanted}: ${await scene(page)}`);
}
// Pictures the game looked for and did not find (the music may come later: it starts then; a
// line said again is counted as "... N more like it: LINE").
const missingPictures = (page) =>
  page.consoleLines.filter((line) => /not found|cannot (be read|decode)/.test(line) && !/^(\.\.\. [\d,]+ more like it: )?audio:/.test(line));
const texts = (state) => [...allNodes(state.nodes)].filter((n) => typeof n.text === "string").map((n) => n.text);

test("the title starts on its own packs; the menus and a level wait for theirs behind the bar, then open", async () => {
  const { context, state } = await slowContext((name) => !/^(common|title)(@fr)?$/.test(name));
  const page = await openGame(context, env.url);
  assert.equal(await scene(page), "MainScene");
  assert.equal(await barShown(page), null);
  assert.deepEqual(missingPictures(page), []);
  // Only the French copies of the language's pictures, never another language's.
  assert.ok(state.fetched.includes("title@fr"), state.fetched.join(" "));
  assert.ok(!state.fetched.some((name) => /@(?!fr$)/.test(name)), state.fetched.join(" "));

  // Play: world selection's packs are held back, so the title stays behind the bar.
  await run(page, `tap ${PLACES.play.x} ${PLACES.play.y}\nwait 1`);
  assert.equal(await scene(page), "MainScene");
  // In the browser's language, as the game speaks it.
  assert.match(await barShown(page), /Chargement… [0-9,]+ sur [0-9,]+ Mo/);
  // Let go of the world and level screens' packs: the worlds open; the level's still wait.
  state.held = (name) => /^(play|sweep|sounds|music)(@fr)?$/.test(name);
  for (const route of state.waiting.splice(0)) {
    state.held(route.request().url().split("/").pop().replace(/\.pack$/, "")) ? state.waiting.push(route) : route.continue();
  }
  await untilScene(page, "BigScene");
  assert.equal(await barShown(page), null);
  await run(page, `tap ${PLACES.world1.x} ${PLACES.world1.y}\nwait 1`);
  await untilScene(page, "SmallScene");
  await run(page, `tap ${PLACES.level1.x} ${PLACES.level1.y}\nwait 1`);
  assert.equal(await scene(page), "SmallScene");
  assert.ok(await barShown(page), "the level waits behind the bar");
  state.letGo();
  await untilScene(page, "GameScene");
  assert.equal(await barShown(page), null);
  const level = (await run(page, `tap ${PLACES.goalTip.x} ${PLACES.goalTip.y}\nwait 1\ndump -`)).at(-1);
  assert.ok(JSON.stringify(level).includes("monster"), "the board's pieces are drawn");
  assert.deepEqual(missingPictures(page), []);
  await context.close();
});

test("a level opened by the address waits behind the bar for its packs, then plays", async () => {
  const { context, state } = await slowContext((name) => /^(play|sweep)/.test(name));
  const page = await context.newPage();
  page.consoleLines = [];
  page.on("console", (message) => page.consoleLines.push(message.text()));
  await page.goto(env.url + "?test=1&level=1-2");
  // The game starts once the level's packs are here: until then the bar counts them, against
  // the sizes of the files as they are (the server sends them compressed: fewer bytes than that).
  const list = await (await fetch(env.url + "packs.json")).json();
  const levelPacks = ["common", "common@fr", "digits", "play", "play@fr"];
  const total = (list.wasmBytes + levelPacks.reduce((sum, name) => sum + list.packs[name].bytes, 0)) / 1048576;
  // In French, as the browser asks: its words, and its numbers with a decimal comma.
  const totalText = total.toFixed(1).replace(".", ",");
  const barText = () => page.evaluate(() => document.getElementById("loading-text").textContent);
  await page
    .waitForFunction((mb) => document.getElementById("loading-text").textContent.endsWith(` sur ${mb} Mo`), totalText, { timeout: 10000 })
    .catch(async () => assert.fail(`the bar says "${await barText()}", not a total of ${totalText} Mo`));
  const counted = /^Chargement… ([0-9]+),([0-9]) sur ([0-9]+),([0-9]) Mo$/.exec(await barText());
  assert.ok(counted, await barText());
  assert.ok(Number(`${counted[1]}.${counted[2]}`) < Number(`${counted[3]}.${counted[4]}`), counted[0]);
  assert.equal(await page.evaluate(() => [window.match3.state, document.getElementById("loading").hidden].join()), "loading,false");
  // The level's own packs were asked for (its sweep sheet follows it), and the title's pictures
  // not at all.
  assert.deepEqual([...state.fetched].sort(), levelPacks);
  state.letGo();
  await page.waitForFunction(() => window.match3.state === "running");
  await untilScene(page, "GameScene");
  assert.equal(await page.evaluate(() => document.getElementById("loading").hidden), true);
  const level = (await run(page, "frames 2\ndump -")).at(-1);
  assert.deepEqual([level.game.world, level.game.level], [1, 2]);
  assert.deepEqual(missingPictures(page), []);
  await context.close();
});

test("a level opens before its sweep sheet has come, and the sweep joins it when it comes", async () => {
  const { context, state } = await slowContext((name) => name === "sweep");
  const page = await openGame(context, env.url, "test=1&level=1-1");
  await untilScene(page, "GameScene");
  assert.equal(await barShown(page), null, "no bar: the level plays");
  // The sheet was asked for at once, behind the level's own packs, ahead of everything else.
  assert.equal(state.fetched.at(-1), "sweep", state.fetched.join(" "));
  const joined = () => page.consoleLines.some((line) => line.includes("plist/sandian.plist came"));
  assert.equal(joined(), false);
  await run(page, `tap ${PLACES.goalTip.x} ${PLACES.goalTip.y}\nwait 1`);
  state.letGo();
  for (let i = 0; i < 200 && !joined(); ++i) {
    await run(page, "frames 2");
    await page.waitForTimeout(25);
  }
  assert.ok(joined(), page.consoleLines.filter((line) => line.includes("GameScene")).join("\n"));
  assert.equal((await run(page, "frames 2\ndump -")).at(-1).scene, "GameScene");
  assert.deepEqual(missingPictures(page), []);
  await context.close();
});

test("a switch of language on the settings page waits for the new language's pictures", async () => {
  const { context, state } = await slowContext((name) => name.endsWith("@de"));
  const page = await openGame(context, env.url);
  const GEAR = { x: 730, y: 1210 };
  const LANGUAGE_DOWN = 7073;
  let shown = (await run(page, `frames 30\ntap ${GEAR.x} ${GEAR.y}\nwait 0.5\ndump -`)).at(-1);
  assert.ok(texts(shown).includes("LANGUE"), texts(shown).join(" "));
  const down = [...allNodes(shown.nodes)].find((n) => n.tag === LANGUAGE_DOWN);
  const click = await pagePoint(page, down.worldCenter[0], down.worldCenter[1]);
  await page.mouse.click(click.x, click.y);
  shown = (await run(page, "frames 5\ndump -")).at(-1);
  assert.ok(texts(shown).includes("LANGUE"), "still French while the German pictures come");
  assert.ok(await barShown(page), "the bar while they come");
  assert.ok(state.fetched.some((name) => name.endsWith("@de")), state.fetched.join(" "));
  state.letGo();
  await page.waitForFunction(() => !document.getElementById("loading").classList.contains("waiting"));
  shown = (await run(page, "frames 5\ndump -")).at(-1);
  for (const word of ["EINSTELLUNGEN", "SPRACHE", "Deutsch"]) {
    assert.ok(texts(shown).includes(word), `${word} in ${texts(shown)}`);
  }
  assert.equal(shown.store.language, "de");
  assert.deepEqual(missingPictures(page), []);
  await context.close();
});
