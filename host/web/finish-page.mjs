// The last step of the page's build, run on build-web/page/ once the game is linked:
//   node host/web/finish-page.mjs PAGE_FOLDER
// - writes the .wasm's size into packs.json (for the loading bar);
// - writes sw.js, the service worker, from sw-template.js with this build's version and the
//   SHA-256 of every file it keeps for offline starts (a new build changes sw.js, which is how a
//   browser learns that there is one);
// - writes a .gz and a .br beside every file that compresses, for hosts that serve them as they
//   are (README: deploying). Files whose compressed copies are newer are left alone.
import { createHash } from "node:crypto";
import { readFileSync, statSync, writeFileSync, utimesSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { brotliCompressSync, constants, gzipSync } from "node:zlib";

import { listFiles } from "./list-files.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const folder = process.argv[2];
if (!folder) {
  console.error("usage: node finish-page.mjs PAGE_FOLDER");
  process.exit(2);
}

const COMPRESSED = /\.(gz|br)$/;
// What the service worker keeps: everything but itself and the compressed copies (the browser
// asks for a file by its own name and the host picks the copy).
const KEPT_OUT = new Set(["sw.js"]);
// Already compressed as they are: a copy would save little.
const STORED_AS_IS = /\.(png|jpg|jpeg|webp|mp3|ogg|ico)$/;

// The page's loading bar counts the files as they are, whatever a host sends: the .wasm's size
// joins the packs' in packs.json.
const packList = path.join(folder, "packs.json");
const list = JSON.parse(readFileSync(packList, "utf8"));
list.wasmBytes = statSync(path.join(folder, "match3.wasm")).size;
const listText = JSON.stringify(list) + "\n";
if (readFileSync(packList, "utf8") !== listText) {
  writeFileSync(packList, listText);
}

const files = listFiles(folder).filter((f) => !COMPRESSED.test(f));
const kept = {};
for (const file of files.filter((f) => !KEPT_OUT.has(f))) {
  kept[file] = createHash("sha256").update(readFileSync(path.join(folder, file))).digest("hex");
}
const version = createHash("sha256").update(JSON.stringify(kept)).digest("hex").slice(0, 16);
const template = readFileSync(path.join(here, "sw-template.js"), "utf8");
const marker = "const BUILD = null;";
if (!template.includes(marker)) {
  console.error("finish-page: sw-template.js has no line " + marker);
  process.exit(1);
}
const build = { version, files: kept };
writeFileSync(path.join(folder, "sw.js"), template.replace(marker, `const BUILD = ${JSON.stringify(build)};`));

let written = 0;
for (const file of [...files.filter((f) => !STORED_AS_IS.test(f)), "sw.js"]) {
  const source = path.join(folder, file);
  const bytes = readFileSync(source);
  const changed = statSync(source).mtimeMs;
  for (const [suffix, pack] of [
    [".gz", (b) => gzipSync(b, { level: 9 })],
    [".br", (b) => brotliCompressSync(b, { params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: b.length } })],
  ]) {
    const copy = source + suffix;
    let fresh = false;
    try {
      fresh = statSync(copy).mtimeMs === changed;
    } catch {
      fresh = false;
    }
    if (fresh) {
      continue;
    }
    writeFileSync(copy, pack(bytes));
    // The copy carries its file's time: an unchanged file is not compressed again.
    const { atime, mtime } = statSync(source);
    utimesSync(copy, atime, mtime);
    written += 1;
  }
}
console.log(`finish-page: version ${version}, ${Object.keys(kept).length} files kept offline, ${written} compressed copies written`);
