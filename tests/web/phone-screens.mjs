// The page as phones show it, into docs/screens/ (scripts/screens runs it after the desktop's):
//   node tests/web/phone-screens.mjs [FOLDER]
// At three phones' sizes (390 x 844 at 3 device pixels per CSS pixel, 412 x 915 at 2.6, 360 x 640
// at 2), in portrait the title and level 1-1, and on its side the card that asks to turn it over
// the waiting level; in CSS pixels (the phone's screen at one pixel per CSS pixel).
import { mkdirSync } from "node:fs";
import path from "node:path";

import { openGame, run, sourceRoot, startBrowser } from "./support.mjs";

export const PHONES = [
  { name: "390x844", width: 390, height: 844, deviceScaleFactor: 3 },
  { name: "412x915", width: 412, height: 915, deviceScaleFactor: 2.6 },
  { name: "360x640", width: 360, height: 640, deviceScaleFactor: 2 },
];

const out = process.argv[2] || path.join(sourceRoot, "docs/screens");
mkdirSync(out, { recursive: true });
const env = await startBrowser();
try {
  for (const phone of PHONES) {
    const context = await env.browser.newContext({
      viewport: { width: phone.width, height: phone.height },
      deviceScaleFactor: phone.deviceScaleFactor,
      hasTouch: true,
      isMobile: true,
    });
    const shot = (page, screen) => page.screenshot({ path: path.join(out, `phone_${phone.name}_${screen}.png`), scale: "css" });
    let page = await openGame(context, env.url, "test=1&seed=7");
    await run(page, "wait 1");
    await shot(page, "title");
    await page.close();
    page = await openGame(context, env.url, "test=1&seed=7&level=1-1");
    await run(page, "wait 0.8\ntap 400 100\nwait 2");
    await shot(page, "level");
    await page.setViewportSize({ width: phone.height, height: phone.width });
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    await run(page, "frames 2");
    await shot(page, "turned");
    await context.close();
  }
} finally {
  await env.close();
}
console.log(`phone screens: ${PHONES.length * 3} pictures in ${out}`);
