// A plain static file server for the browser build, on 127.0.0.1 only, with no special headers
// (the page must work from any static host). It serves the build's precompressed copies as a
// static host set up as the README says does: FILE.br (or FILE.gz) for FILE when the browser
// takes that encoding, with Content-Encoding and Vary; and it answers revalidations (ETag,
// If-None-Match) with 304.
//   node scripts/web-serve.mjs FOLDER [PORT]     PORT 0 (the default) takes a free one
// Prints "serving FOLDER at http://127.0.0.1:PORT/" once it listens. Also imported by the browser
// tests: serveFolder(folder, port) resolves to {server, url}.
import { createReadStream, promises as fs } from "node:fs";
import http from "node:http";
import path from "node:path";
import { fileURLToPath } from "node:url";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
  ".jpg": "image/jpeg",
  ".ico": "image/x-icon",
};

export function serveFolder(folder, port = 0) {
  const root = path.resolve(folder);
  const server = http.createServer(async (req, res) => {
    try {
      const pathname = decodeURIComponent(new URL(req.url, "http://localhost").pathname);
      // Only files inside the folder: a path that climbs out of it is refused.
      const file = path.resolve(root, "." + (pathname.endsWith("/") ? pathname + "index.html" : pathname));
      if (file !== root && !file.startsWith(root + path.sep)) {
        res.writeHead(403).end("forbidden\n");
        return;
      }
      const info = await fs.stat(file).catch(() => null);
      if (!info || !info.isFile()) {
        res.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
        return;
      }
      const accepted = String(req.headers["accept-encoding"] || "");
      let body = file;
      let size = info.size;
      let encoding = null;
      for (const [name, suffix] of [["br", ".br"], ["gzip", ".gz"]]) {
        if (encoding || !new RegExp(`\\b${name}\\b`).test(accepted)) {
          continue;
        }
        const copy = await fs.stat(file + suffix).catch(() => null);
        if (copy && copy.isFile()) {
          body = file + suffix;
          size = copy.size;
          encoding = name;
        }
      }
      const tag = `"${info.size.toString(16)}-${Math.floor(info.mtimeMs).toString(16)}${encoding ? "-" + encoding : ""}"`;
      const headers = {
        "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
        "Cache-Control": "no-cache",
        ETag: tag,
        Vary: "Accept-Encoding",
      };
      if (req.headers["if-none-match"] === tag) {
        res.writeHead(304, headers).end();
        return;
      }
      if (encoding) {
        headers["Content-Encoding"] = encoding;
      }
      headers["Content-Length"] = size;
      res.writeHead(200, headers);
      if (req.method === "HEAD") {
        res.end();
        return;
      }
      createReadStream(body).pipe(res);
    } catch {
      res.writeHead(400).end("bad request\n");
    }
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => {
      resolve({ server, url: `http://127.0.0.1:${server.address().port}/` });
    });
  });
}

if (process.argv[1] && fileURLToPath(import.meta.url) === path.resolve(process.argv[1])) {
  const [folder, port] = process.argv.slice(2);
  if (!folder) {
    console.error("usage: node scripts/web-serve.mjs FOLDER [PORT]");
    process.exit(2);
  }
  serveFolder(folder, Number(port || 0))
    .then(({ url }) => console.log(`serving ${folder} at ${url}`))
    .catch((error) => {
      console.error(`web-serve: ${error.message}`);
      process.exit(1);
    });
}
