// The files below a folder (links to files included), as paths relative to it with forward
// slashes, sorted: the page's build lists the assets it packs and the page it finishes this way.
import { readdirSync, statSync } from "node:fs";
import path from "node:path";

export function listFiles(dir, prefix = "") {
  const out = [];
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    const rel = prefix + entry.name;
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) {
      out.push(...listFiles(full, rel + "/"));
    } else if (entry.isFile() || (entry.isSymbolicLink() && statSync(full).isFile())) {
      out.push(rel);
    }
  }
  return out.sort();
}
