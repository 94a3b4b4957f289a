// Playing in the page: a new player's fingers from the title into the first level and a swap that
// clears a line; the mouse and the keys of the desktop play as well.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { allNodes, dump, Finger, openGame, pagePoint, phoneContext, PLACES, run, setHidden, startBrowser } from "./support.mjs";

let env;
before(async () => {
  env = await startBrowser();
});
after(() => env.close());

// Row 0 holds 5 5 at columns 0 and 1 and cell (2,1) holds 5: swapping (2,1) down makes a line.
const LINE_BOARD =
  "set-board 34123412 12341234 34123412 12341234 34123412 12341234 34123412 12341234 34523412 55341234";
const cellCentre = (x, y) => ({ x: 40 + 90 * x + 45, y: 168 + 90 * y + 45 });

test("a new player taps through to the first level and a touch drag clears a line and scores", async () => {
  const context = await phoneContext(env.browser);
  const page = await openGame(context, env.url, "test=1&seed=5");
  const finger = await Finger.on(page);
  await run(page, "frames 30");
  const steps = [
    [PLACES.play, "BigScene"],
    [PLACES.world1, "SmallScene"],
    [PLACES.level1, "GameScene"],
  ];
  for (const [place, screen] of steps) {
    await finger.tap(place.x, place.y);
    await run(page, "wait 0.6");
    assert.equal((await dump(page)).scene, screen);
  }
  assert.equal((await dump(page)).game.goalTipShowing, true);
  await finger.tap(PLACES.goalTip.x, PLACES.goalTip.y);
  await run(page, "wait 1\n" + LINE_BOARD + "\nframes 1");
  const before = (await dump(page)).game;
  assert.equal(before.goalTipShowing, false);
  assert.equal(before.board[9], "55341234");

  await finger.drag(cellCentre(2, 1), cellCentre(2, 0));
  const swapped = (await dump(page)).game;
  assert.equal(swapped.swapDone, true, "the drag swapped");
  assert.equal(swapped.board[9], "55541234");
  await run(page, "wait 2");
  const settled = (await dump(page)).game;
  assert.ok(settled.score >= before.score + 60, `scored: ${before.score} -> ${settled.score}`);
  assert.notEqual(settled.board[9], "55541234", "the line was cleared");
  await context.close();
});

test("a second finger is ignored while the first one drives the game", async () => {
  const context = await phoneContext(env.browser);
  const page = await openGame(context, env.url, "test=1&seed=5&level=1-1");
  const cdp = await context.newCDPSession(page);
  await run(page, `frames 2\ntap ${PLACES.goalTip.x} ${PLACES.goalTip.y}\nwait 1\n${LINE_BOARD}\nframes 1`);
  const a = await pagePoint(page, cellCentre(2, 1).x, cellCentre(2, 1).y);
  const b = await pagePoint(page, cellCentre(2, 0).x, cellCentre(2, 0).y);
  const far = await pagePoint(page, cellCentre(6, 5).x, cellCentre(6, 5).y);
  const send = async (type, touchPoints) => {
    await cdp.send("Input.dispatchTouchEvent", { type, touchPoints });
    await run(page, "frames 1");
  };
  await send("touchStart", [{ ...a, id: 0 }]);
  // The second finger lands on another tile and moves: it must not swap anything.
  await send("touchStart", [{ ...a, id: 0 }, { ...far, id: 1 }]);
  await send("touchMove", [{ ...a, id: 0 }, { x: far.x + 60, y: far.y, id: 1 }]);
  await send("touchMove", [{ ...b, id: 0 }, { x: far.x + 60, y: far.y, id: 1 }]);
  await send("touchEnd", [{ x: far.x + 60, y: far.y, id: 1 }]);
  await send("touchEnd", []);
  const game = (await dump(page)).game;
  assert.equal(game.board[9], "55541234", "the first finger's swap happened");
  assert.equal(game.board[4].slice(4), "3412", "the second finger's tiles are untouched");
  await context.close();
});

test("the mouse drags tiles and the keys pause and go back, as on the desktop", async () => {
  const context = await env.browser.newContext({ viewport: { width: 560, height: 896 } });
  const page = await openGame(context, env.url, "test=1&seed=5&level=1-1");
  await run(page, `frames 2\ntap ${PLACES.goalTip.x} ${PLACES.goalTip.y}\nwait 1\n${LINE_BOARD}\nframes 1`);
  const a = await pagePoint(page, cellCentre(2, 1).x, cellCentre(2, 1).y);
  const b = await pagePoint(page, cellCentre(2, 0).x, cellCentre(2, 0).y);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await run(page, "frames 1");
  for (let i = 1; i <= 6; ++i) {
    await page.mouse.move(a.x + ((b.x - a.x) * i) / 6, a.y + ((b.y - a.y) * i) / 6);
    await run(page, "frames 1");
  }
  await page.mouse.up();
  await run(page, "frames 1");
  assert.equal((await dump(page)).game.board[9], "55541234", "the mouse swapped");
  await run(page, "wait 2");

  await page.keyboard.press("Space");
  await run(page, "frames 2");
  assert.equal((await dump(page)).game.paused, true, "Space pauses");
  await page.keyboard.press("Space");
  await run(page, "frames 2");
  assert.equal((await dump(page)).game.paused, false, "and resumes");
  await page.keyboard.press("Escape");
  await run(page, "frames 2");
  assert.equal((await dump(page)).game.paused, true, "Escape is Back: the pause page");
  await page.keyboard.press("Backspace");
  await run(page, "frames 2");
  assert.equal((await dump(page)).game.paused, false, "Backspace is Back too");
  await context.close();
});

test("sound starts with a touch and comes back after every interruption; a hidden page is silent", async () => {
  const context = await phoneContext(env.browser);
  const page = await openGame(context, env.url);
  await run(page, "frames 30");
  const audioState = () => page.evaluate(() => window.match3.test.audioContext().state);
  const finger = await Finger.on(page);
  // Browsers start audio suspended until the page is touched, and suspend it again for a call or
  // the lock screen; headless Chromium, driven, does neither, so the test suspends it as they do.
  for (const when of ["at the start", "after a call"]) {
    await page.evaluate(() => window.match3.test.audioContext().suspend());
    assert.equal(await audioState(), "suspended", when);
    await finger.tap(PLACES.sound.x, PLACES.sound.y);
    await page.waitForFunction(() => window.match3.test.audioContext().state === "running");
  }
  await setHidden(page, true);
  await page.waitForFunction(() => window.match3.test.audioContext().state === "suspended");
  await setHidden(page, false);
  await page.waitForFunction(() => window.match3.test.audioContext().state === "running");
  await context.close();
});

test("the arrows, Enter and P reach the game: the menus' focus and the board's cursor", async () => {
  const context = await env.browser.newContext({ viewport: { width: 560, height: 896 } });
  const page = await openGame(context, env.url, "test=1&seed=5");
  await run(page, "frames 30");
  const press = async (key, script = "frames 2") => {
    await page.keyboard.press(key);
    await run(page, script);
  };
  await press("ArrowDown");
  const title = await dump(page);
  assert.equal(title.focus[0].showing, true, "the first key shows the focus");
  await press("ArrowDown");
  assert.equal((await dump(page)).focus[0].image, "firstpage/rate_w1.png", "the arrows move it");
  await press("ArrowUp");
  await press("Enter", "wait 0.6");
  assert.equal((await dump(page)).scene, "BigScene");
  await press("Enter", "wait 0.6");
  await press("Enter", "wait 0.8");
  assert.equal((await dump(page)).scene, "GameScene");
  await press("Enter", "wait 1");
  assert.equal((await dump(page)).game.goalTipShowing, false, "Enter lifts the goal");
  await run(page, `${LINE_BOARD}\nframes 1`);
  // The cursor to the corner, then to (2,1); the tile there picked up and carried down.
  for (const [key, times] of [["ArrowLeft", 8], ["ArrowDown", 10], ["ArrowRight", 2], ["ArrowUp", 1]]) {
    for (let i = 0; i < times; ++i) {
      await press(key, "frames 1");
    }
  }
  assert.deepEqual((await dump(page)).game.cursor, [2, 1]);
  await press("Enter");
  assert.equal((await dump(page)).game.tileHeld, true);
  await press("ArrowDown", "frames 1");
  assert.equal((await dump(page)).game.board[9], "55541234", "the cursor swapped");
  await press("p");
  assert.equal((await dump(page)).game.paused, true, "P pauses");
  await press("p");
  assert.equal((await dump(page)).game.paused, false, "and resumes");
  assert.equal(await page.evaluate(() => window.scrollY), 0, "the arrows scroll nothing");
  await context.close();
});

test("a gamepad plugged into the browser moves the focus with its D-pad and presses with A", async () => {
  const context = await env.browser.newContext({ viewport: { width: 560, height: 896 } });
  // A stand-in for a pad in the browser's standard layout (A is button 0, the D-pad 12 to 15).
  await context.addInitScript(() => {
    const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
    const pad = { id: "Test Pad", index: 0, connected: true, mapping: "standard", timestamp: 0, axes: [0, 0, 0, 0], buttons };
    navigator.getGamepads = () => [pad, null, null, null];
    window.testPad = {
      set(button, down) {
        buttons[button].pressed = down;
        buttons[button].value = down ? 1 : 0;
        pad.timestamp += 1;
      },
      plugIn() {
        const event = new Event("gamepadconnected");
        Object.defineProperty(event, "gamepad", { value: pad });
        window.dispatchEvent(event);
      },
    };
  });
  const page = await openGame(context, env.url, "test=1&seed=5");
  await run(page, "frames 30");
  await page.evaluate(() => window.testPad.plugIn());
  await run(page, "frames 2");
  const push = async (button) => {
    await page.evaluate((b) => window.testPad.set(b, true), button);
    await run(page, "frames 2");
    await page.evaluate((b) => window.testPad.set(b, false), button);
    await run(page, "frames 2");
  };
  const DOWN = 13;
  const UP = 12;
  const A = 0;
  await push(DOWN);
  assert.equal((await dump(page)).focus[0].showing, true, "the D-pad shows the focus");
  await push(DOWN);
  assert.equal((await dump(page)).focus[0].image, "firstpage/rate_w1.png", "and moves it");
  await push(UP);
  await push(A);
  await run(page, "wait 0.6");
  assert.equal((await dump(page)).scene, "BigScene", "A pressed Play");
  assert.ok((await dump(page)).log.some((line) => line.startsWith("gamepad: ") && line.endsWith(" connected")));
  await context.close();
});

// Every button shown, with the place (design) and size (CSS pixels) of its picture.
function shownButtons(state, cssPerDesign) {
  const out = [];
  const walk = (node, scaleX, scaleY, shown) => {
    const sx = scaleX * (node.scaleX ?? 1);
    const sy = scaleY * (node.scaleY ?? 1);
    const visible = shown && node.visible !== false && (node.opacity ?? 255) > 0;
    if (visible && node.type && node.type.startsWith("MenuItem") && sx > 0.01) {
      out.push({
        node,
        image: (node.children || []).map((c) => c.image).find(Boolean),
        at: node.worldCenter,
        size: [node.width * sx * cssPerDesign, node.height * sy * cssPerDesign],
      });
    }
    for (const child of node.children || []) {
      walk(child, sx, sy, visible);
    }
  };
  walk(state.nodes, 1, 1, true);
  return out;
}
const pressedLook = (node) => node.children?.[1]?.visible === true && node.children?.[0]?.visible === false;

test("on a 360-px-wide phone every button takes a touch 44 CSS px across, its picture however small", async () => {
  const context = await phoneContext(env.browser, { viewport: { width: 360, height: 640 } });
  const page = await openGame(context, env.url, "test=1&seed=5");
  const cdp = await context.newCDPSession(page);
  // Each screen's buttons (those a page over it leaves to be pressed), by their pictures.
  const screens = [
    ["the title", "frames 30", ["firstpage/rank.png", "firstpage/rate_w1.png", "firstpage/more_a1.png", "firstpage/sound.png"]],
    ["the exit prompt", "key back\nwait 0.5", ["gamescene/btn_yes.png", "gamescene/btn_no.png"]],
    ["level selection", "key back\nwait 0.5\ntap 360 540\nwait 0.8\ntap 212 945\nwait 0.8",
      ["firstpage/btn_back.png", "firstpage/page_e3.png", "firstpage/page_e4.png"]],
    ["a level", "tap 130 980\nwait 1\ntap 360 100\nwait 1", ["gamescene/btn_pause.png"]],
    ["the pause page", "key back\nwait 0.5", ["gamescene/btn_menu.png", "gamescene/btn_retry.png", "gamescene/page_e4.png"]],
  ];
  let small = 0;
  for (const [screen, script, pictures] of screens) {
    await run(page, script);
    const state = await dump(page);
    const box = await page.locator("#canvas").boundingBox();
    const visible = [state.nodes.width, state.nodes.height];
    const cssPerDesign = box.width / visible[0];
    const buttons = shownButtons(state, cssPerDesign).filter((b) => pictures.includes(b.image));
    assert.deepEqual(buttons.map((b) => b.image).sort(), [...pictures].sort(), `${screen}: its buttons`);
    for (const button of buttons) {
      small += button.size.some((side) => side < 44) ? 1 : 0;
      const centre = { x: box.x + button.at[0] * cssPerDesign, y: box.y + (visible[1] - button.at[1]) * cssPerDesign };
      for (const [dx, dy] of [[-21, 0], [21, 0], [0, -21], [0, 21]]) {
        const point = { x: centre.x + dx, y: centre.y + dy, id: 0 };
        await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [point] });
        await run(page, "frames 1");
        const pressed = [...allNodes((await dump(page)).nodes)].find((n) => n.worldCenter?.[0] === button.at[0] &&
          n.worldCenter?.[1] === button.at[1] && n.type === button.node.type);
        const what = `${screen}: ${button.image} (${button.size.map((v) => v.toFixed(0)).join("x")} CSS px) at ${dx},${dy}`;
        assert.ok(pressed && pressedLook(pressed), what);
        // Slid off and lifted far away: nothing happens.
        await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [{ x: 2, y: 2, id: 0 }] });
        await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
        await run(page, "frames 1");
      }
    }
  }
  assert.ok(small > 0, "some pictures are smaller than a finger");
  await context.close();
});
