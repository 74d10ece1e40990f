#!/usr/bin/env node
// pageshot RIG_DIR FOLDER PAGE OUT.png [--ms N]
// Serves FOLDER from 127.0.0.1, opens PAGE in Debian's headless Chromium with Ruffle's
// script added to its head (Ruffle then takes the page's own object and embed elements),
// and writes a screenshot of the page N ms (1500) after the movie was loaded. Exits non-zero
// when the page or Ruffle reports an error or the movie does not load. One browser launch.
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { createRequire } from "node:module";

const [rigDir, folder, pageName, out, ...rest] = process.argv.slice(2);
if (!out) {
  console.error("usage: pageshot RIG_DIR FOLDER PAGE OUT.png [--ms N]");
  process.exit(2);
}
const ms = rest[0] === "--ms" ? Number(rest[1]) : 1500;
const require = createRequire(path.join(rigDir, "package.json"));
const { chromium } = require("playwright-core");
const { CHROMIUM, CHROMIUM_FLAGS, isRuffleProblem } = await import(path.join(rigDir, "lib", "player.mjs"));
const ruffleDir = path.join(rigDir, "node_modules", "@ruffle-rs", "ruffle");
const types = { ".js": "text/javascript", ".wasm": "application/wasm", ".htm": "text/html", ".html": "text/html",
  ".swf": "application/x-shockwave-flash", ".jpg": "image/jpeg" };

const config = { autoplay: "on", unmuteOverlay: "hidden", splashScreen: false, letterbox: "off", contextMenu: "off",
  warnOnUnsupportedContent: false, openUrlMode: "deny", publicPath: "/__ruffle/", logLevel: "warn" };
const ruffleTags = `<script>window.RufflePlayer={config:${JSON.stringify(config)}};</script>` +
  `<script src="/__ruffle/ruffle.js"></script>`;

function file(base, name) {
  // Plain names only: nothing outside the folder.
  const parts = name.split("/");
  if (parts.some((p) => p === "" || p === "." || p === ".." || p.includes("\\"))) return null;
  const full = path.join(base, name);
  return fs.existsSync(full) && fs.statSync(full).isFile() ? full : null;
}

const server = http.createServer((req, res) => {
  const name = decodeURIComponent(new URL(req.url, "http://127.0.0.1").pathname.slice(1));
  let full = name.startsWith("__ruffle/") ? file(ruffleDir, name.slice(9)) : file(folder, name);
  if (!full) {
    res.writeHead(404);
    res.end();
    return;
  }
  let body = fs.readFileSync(full);
  if (name === pageName) body = Buffer.from(body.toString("utf8").replace("<head>", "<head>" + ruffleTags));
  res.writeHead(200, { "Content-Type": types[path.extname(full)] ?? "application/octet-stream" });
  res.end(body);
});
await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));

const profile = fs.mkdtempSync(path.join(os.tmpdir(), "pageshot-profile-"));
const problems = [];
let context;
let status = 0;
try {
  context = await chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM, headless: true, args: CHROMIUM_FLAGS, viewport: { width: 400, height: 300 },
    deviceScaleFactor: 1, timeout: 60000,
  });
  const tab = context.pages()[0] ?? (await context.newPage());
  tab.on("console", (msg) => { if (isRuffleProblem(msg.text())) problems.push(msg.text()); });
  tab.on("pageerror", (e) => problems.push(`page error: ${e.message}`));
  await tab.goto(`http://127.0.0.1:${server.address().port}/${pageName}`, { timeout: 60000 });
  await tab.waitForFunction(() => {
    const player = document.querySelector("ruffle-object, ruffle-embed");
    return player && player.metadata;
  }, null, { timeout: 60000 });
  await tab.waitForTimeout(ms);
  await tab.screenshot({ path: out });
  const title = await tab.title();
  const scripts = await tab.evaluate(() => document.scripts.length);
  console.log(JSON.stringify({ title, scripts }));
  if (problems.length) {
    console.error(problems.join("\n"));
    status = 1;
  }
} catch (e) {
  console.error(e.message);
  status = 1;
} finally {
  if (context) await context.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
process.exit(status);
