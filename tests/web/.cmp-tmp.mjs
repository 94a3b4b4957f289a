import { chromium } from "playwright-core";
import { serveFolder } from "../../scripts/web-serve.mjs";
import { readFileSync } from "node:fs";
const { server, url } = await serveFolder("/tmp/i29-3g-cmp");
const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", args: ["--no-sandbox"] });
const page = await browser.newPage({ viewport: { width: 1600, height: 1400 } });
await page.goto(url + "cmp.html");
const files = JSON.parse(readFileSync("/tmp/i29-3g-cmp/files.json", "utf8"));
const rows = await page.evaluate((f) => window.compare(f), files);
rows.sort((x, y) => Number(x[2]) - Number(y[2]));
for (const r of rows.slice(0, 25)) console.log(r.join("  "));
const all = rows.map((r) => Number(r[2]));
console.log("files", rows.length, "median PSNR", all.sort((a,b)=>a-b)[Math.floor(all.length/2)]);
for (const [f, s] of (process.env.SIDES || "").split(",").filter(Boolean).map((x) => x.split(":"))) {
  await page.evaluate(([f, s]) => window.side(f, Number(s)), [f, s]);
  await page.waitForTimeout(300);
  await page.screenshot({ path: `/tmp/i29-3g-cmp/side-${f}.png` });
}
await browser.close(); server.close();
