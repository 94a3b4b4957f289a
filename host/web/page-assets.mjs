// The page's copy of one asset, smaller where nothing visible or audible is lost at a phone's
// size (pack-assets.mjs puts them in packs); the committed assets stay as they are. Alone, it
// writes the page's copy of one of its own files (the icons):
//   node host/web/page-assets.mjs SOURCE DESTINATION CACHE_FOLDER
// - a PNG becomes a palette PNG (pngquant at a quality of 85 to 100, its best effort): the game's
//   flat art has few colours; a picture it cannot keep at that quality, or would make larger,
//   stays as it is;
// - a sound in MP3 is encoded again at 64 kbit/s (lame; the game's sounds are mono at 128);
// - a JPEG backdrop is encoded again at a quality of 75 (djpeg and cjpeg of libjpeg-turbo): the
//   committed ones are at 88, and their flat rays and gradients lose nothing to be seen (a PSNR
//   of 43 dB or more) for a third less;
// - the rest (the sheets' and maps' text) as it is.
// Each copy is kept in the cache folder under the SHA-256 of the file and of how it is made, so
// a build redoes only what changed.
import { execFile } from "node:child_process";
import { createHash } from "node:crypto";
import { existsSync, mkdirSync, readFileSync, renameSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";

const run = promisify(execFile);

// Each way is one or more tools, the output of one the input of the next.
const WAYS = [
  {
    test: /\.png$/,
    steps: [["pngquant", ["--quality=85-100", "--speed", "1", "--strip", "--skip-if-larger", "-"]]],
    // 98: larger than the file; 99: below the quality asked for. The file stays as it is.
    keptAsIs: [98, 99],
  },
  {
    test: /\.mp3$/,
    steps: [["lame", ["--quiet", "--mp3input", "-b", "64", "-", "-"]]],
    keptAsIs: [],
  },
  {
    test: /\.jpg$/,
    steps: [
      ["djpeg", []],
      ["cjpeg", ["-quality", "75", "-optimize"]],
    ],
    keptAsIs: [],
  },
];

async function transformed(way, bytes) {
  let out = bytes;
  for (const [tool, args] of way.steps) {
    out = await oneStep(way, tool, args, out);
    if (out === null) {
      return bytes;
    }
  }
  return out.length > 0 && out.length < bytes.length ? out : bytes;
}

// A tool's output for the input, or null where the way keeps the file as it is.
async function oneStep(way, tool, args, bytes) {
  const child = run(tool, args, { encoding: "buffer", maxBuffer: 64 << 20 });
  // A tool that stops reading early says why in its exit code.
  child.child.stdin.on("error", () => {});
  child.child.stdin.end(bytes);
  try {
    return (await child).stdout;
  } catch (error) {
    if (way.keptAsIs.includes(error.code)) {
      return null;
    }
    if (error.code === "ENOENT") {
      throw new Error(`${tool} is missing (scripts/deps-web installs it)`);
    }
    throw new Error(`${tool} failed (${error.code}): ${String(error.stderr || "").trim()}`);
  }
}

// The page's bytes of the asset at fullPath (name: its path among the assets).
export async function pageCopy(fullPath, name, cache) {
  const bytes = readFileSync(fullPath);
  const way = WAYS.find((w) => w.test.test(name));
  if (!way) {
    return bytes;
  }
  const key = createHash("sha256").update(JSON.stringify(way.steps)).update(bytes).digest("hex");
  const kept = path.join(cache, key);
  if (existsSync(kept)) {
    return readFileSync(kept);
  }
  const copy = await transformed(way, bytes);
  mkdirSync(cache, { recursive: true });
  // Written whole or not at all: two builds may share the cache.
  const partial = `${kept}.${process.pid}.part`;
  writeFileSync(partial, copy);
  renameSync(partial, kept);
  return copy;
}

// Runs work(item) for every item, a few at once; the results in the items' order.
export async function inParallel(items, work, width = Math.max(1, os.cpus().length)) {
  const results = new Array(items.length);
  let next = 0;
  await Promise.all(
    Array.from({ length: Math.min(width, items.length) }, async () => {
      while (next < items.length) {
        const at = next++;
        results[at] = await work(items[at]);
      }
    }),
  );
  return results;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [source, destination, cache] = process.argv.slice(2);
  if (!source || !destination || !cache) {
    console.error("usage: node page-assets.mjs SOURCE DESTINATION CACHE_FOLDER");
    process.exit(2);
  }
  writeFileSync(destination, await pageCopy(source, path.basename(source), cache));
}
