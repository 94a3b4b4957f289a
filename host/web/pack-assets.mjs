// The game's assets for the page, in packs by screen, so that the title comes first and the rest
// while the player is on the menus:
//   node host/web/pack-assets.mjs ASSETS_FOLDER PAGE_FOLDER CACHE_FOLDER
// writes PAGE_FOLDER/packs/NAME.pack (the files one after another) and PAGE_FOLDER/packs.json:
//   { packs: { NAME: { bytes, files: [[path, offset, size], ...] } },
//     screens: { SCREEN: [NAME, ...] },   the packs a screen needs before it is built
//     soon: { SCREEN: [NAME, ...] },      the packs that follow it at once
//     later: [NAME, ...],                 the order the rest comes in behind the title
//     languages: [CODE, ...] }
// A language's own copies (lang/CODE/...) go into "NAME@CODE" beside the pack of their common
// file, so that only the chosen language's are fetched. Pictures and sounds are made smaller on
// the way (page-assets.mjs); the committed assets stay as they are.
import { mkdirSync, rmSync, statSync, writeFileSync } from "node:fs";
import path from "node:path";

import { listFiles } from "./list-files.mjs";
import { inParallel, pageCopy } from "./page-assets.mjs";

const [assets, page, cache] = process.argv.slice(2);
if (!assets || !page || !cache) {
  console.error("usage: node pack-assets.mjs ASSETS_FOLDER PAGE_FOLDER CACHE_FOLDER");
  process.exit(2);
}

// Which pack a file goes in, by its path without the language folder: the first rule that
// matches; everything else is the play screen's.
const RULES = [
  // What every screen may show: the text (the font, a language's letters) and the pages and
  // panels that open over any screen (settings, the exit prompt, notes, panels).
  ["common", /^plist\/(font|letters)\.(plist|png)$/],
  // The digits of the world, level and play screens (not the title's).
  ["digits", /^plist\/num\.(plist|png)$/],
  ["common", /^gamescene\/(focus_ring|mask|settings_bg|ribbon|dialog_bg|board_bg|note_bg|key2?|btn_(close|key|left|right|minus|plus|no|yes|blank)2?)\.png$/],
  // The title and its sound panel.
  ["title", /^(bgmain\.jpg|logo\.png)$/],
  ["title", /^firstpage\/(daily2?|friends2?|monster_bg1_1|more_a[12]|music|on|off|play2?|rank2?|rate_w[12]|settings(_2)?|sound(_2)?|sound_bg(_on_[12])?|sound_e1)\.png$/],
  // World selection (level selection shows its backdrop and Back button too).
  ["worlds", /^(bg1\.jpg|plist\/(2\.plist|particle\.png))$/],
  ["worlds", /^firstpage\/(btn_back(_1)?|level(_0|_l1|_l2)?|lock|select-world|star_c2|world_[0-9]+)\.png$/],
  // Level selection.
  ["levels", /^firstpage\/(page_e[0-9]+|stages_[a-z0-9_]+)\.png$/],
  // The play screen's sweep sheet, the largest picture of all.
  ["sweep", /^plist\/sandian\.(plist|png)$/],
  ["music", /^music\/background\.[a-z0-9]+$/],
  ["sounds", /^music\//],
];
const DEFAULT_PACK = "play";
const SCREENS = {
  title: ["common", "title"],
  worlds: ["common", "digits", "worlds"],
  levels: ["common", "digits", "worlds", "levels"],
  play: ["common", "digits", "play"],
};
// What follows a screen at once, ahead of the rest: the play screen's sweep sheet (the largest
// picture of all), whose effects join the level when it comes.
const SOON = { play: ["sweep"] };
// Behind the first screen, in the order a player meets them.
const LATER = ["common", "title", "digits", "worlds", "levels", "play", "sweep", "sounds", "music"];

function packOf(file) {
  const language = /^lang\/([^/]+)\/(.*)$/.exec(file);
  const common = language ? language[2] : file;
  const rule = RULES.find(([, pattern]) => pattern.test(common));
  const name = rule ? rule[0] : DEFAULT_PACK;
  return language ? `${name}@${language[1]}` : name;
}

const members = new Map();
for (const file of listFiles(assets)) {
  const name = packOf(file);
  if (!members.has(name)) {
    members.set(name, []);
  }
  members.get(name).push(file);
}

// Older builds preloaded every asset in one file: it goes, or the page would keep it offline.
for (const old of ["match3.data", "match3.data.gz", "match3.data.br"]) {
  rmSync(path.join(page, old), { force: true });
}
const out = path.join(page, "packs");
rmSync(out, { recursive: true, force: true });
mkdirSync(out, { recursive: true });
const packs = {};
const languages = new Set();
let before = 0;
let after = 0;
let committed = 0;
for (const [name, files] of [...members].sort()) {
  const parts = [];
  const index = [];
  let offset = 0;
  const copies = await inParallel(files, (file) => pageCopy(path.join(assets, file), file, cache));
  for (const [at, file] of files.entries()) {
    const bytes = copies[at];
    index.push([file, offset, bytes.length]);
    parts.push(bytes);
    offset += bytes.length;
    after += bytes.length;
  }
  writeFileSync(path.join(out, name + ".pack"), Buffer.concat(parts));
  packs[name] = { bytes: offset, files: index };
  const language = name.split("@")[1];
  if (language) {
    languages.add(language);
  }
  before += files.length;
  committed += files.reduce((sum, file) => sum + statSync(path.join(assets, file)).size, 0);
}
for (const screen of [...Object.values(SCREENS), ...Object.values(SOON)]) {
  for (const name of screen) {
    if (!packs[name]) {
      console.error(`pack-assets: no file goes in the pack "${name}"`);
      process.exit(1);
    }
  }
}
const list = { packs, screens: SCREENS, soon: SOON, later: LATER.filter((n) => packs[n]), languages: [...languages].sort() };
writeFileSync(path.join(page, "packs.json"), JSON.stringify(list) + "\n");
const mb = (n) => (n / 1e6).toFixed(2) + " MB";
console.log(`pack-assets: ${before} files in ${Object.keys(packs).length} packs, ${mb(after)} (committed: ${mb(committed)})`);
