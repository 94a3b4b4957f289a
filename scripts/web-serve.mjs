// A plain static file server for the browser build, on 127.0.0.1 only, with no special headers
// (the page must work from any static host).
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
      res.writeHead(200, {
        "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
        "Content-Length": info.size,
        "Cache-Control": "no-cache",
      });
      if (req.method === "HEAD") {
        res.end();
        return;
      }
      createReadStream(file).pipe(res);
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
