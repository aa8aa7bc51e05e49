// A static file server for the site, on 127.0.0.1 only, with the types a browser needs for
// wasm. Prints the address it listens on as its first line of output.
//   node serve.js SITE_DIR [PORT] [--until-input-ends]
// PORT 0 or missing: any free port. With --until-input-ends the server stops when its standard
// input closes, so a test that starts it cannot leave it behind.
"use strict";
const http = require("http");
const fs = require("fs");
const path = require("path");

const root = path.resolve(process.argv[2] || ".");
const port = Number(process.argv[3] || 0);
const types = { ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
                ".png": "image/png", ".css": "text/css" };

const server = http.createServer((request, response) => {
  let name;
  try {
    name = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
  } catch (malformed) {
    response.writeHead(400).end();
    return;
  }
  if (name.endsWith("/")) name += "index.html";
  const file = path.join(root, path.normalize(name));
  // Nothing outside the site is served.
  if (file !== root && !file.startsWith(root + path.sep)) {
    response.writeHead(403).end();
    return;
  }
  fs.readFile(file, (error, body) => {
    if (error) {
      response.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
      return;
    }
    response.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream",
                              "Cache-Control": "no-store" });
    response.end(body);
  });
});
server.on("error", (error) => {
  console.error(`serve.js: cannot listen on 127.0.0.1:${port}: ${error.message}`);
  process.exit(1);
});
if (process.argv.includes("--until-input-ends")) {
  process.stdin.on("end", () => process.exit(0));
  process.stdin.resume();
}
server.listen(port, "127.0.0.1", () => {
  console.log(`http://127.0.0.1:${server.address().port}/`);
});
