#!/usr/bin/env node
// swftrace [--ms N] FILE...
// Plays each movie in Ruffle (one headless Chromium for all) for N milliseconds (1000) after
// its first frame and prints one JSON line per movie: {"movie", "trace": [lines], "ok"}, or
// {"movie", "ok": false, "error"}. A trace line that holds line breaks stays one entry.
// Exits non-zero when a movie could not be played or Ruffle logged an ERROR or WARN line.
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { movieBytes, readHeader } from "./lib/check.mjs";
import { CHROMIUM, CHROMIUM_FLAGS, isRuffleProblem } from "./lib/player.mjs";

const rigDir = path.dirname(fileURLToPath(import.meta.url));
const ruffleDir = path.join(rigDir, "node_modules", "@ruffle-rs", "ruffle");
const mimeTypes = { ".js": "text/javascript", ".wasm": "application/wasm", ".map": "application/json" };

function usage() {
  console.error("usage: swftrace [--ms N] FILE...");
  process.exit(2);
}

// The player starts stopped, so the trace observer is in place before the first frame runs.
function page(index, width, height) {
  const config = {
    autoplay: "off",
    unmuteOverlay: "hidden",
    splashScreen: false,
    letterbox: "off",
    contextMenu: "off",
    warnOnUnsupportedContent: false,
    allowScriptAccess: true,
    openUrlMode: "deny",
    publicPath: "/ruffle/",
    polyfills: false,
    logLevel: "warn",
  };
  return `<!doctype html>
<html><head><meta charset="utf-8"><style>html,body{margin:0;padding:0;overflow:hidden}
#player{display:block;width:${width}px;height:${height}px}</style></head>
<body><script>window.RufflePlayer = window.RufflePlayer || {}; window.RufflePlayer.config = ${JSON.stringify(config)};</script>
<script src="/ruffle/ruffle.js"></script>
<script>
window.traced = [];
window.addEventListener("load", async () => {
  const player = window.RufflePlayer.newest().createPlayer();
  player.id = "player";
  document.body.appendChild(player);
  const api = player.ruffle ? player.ruffle() : player;
  window.ruffleApi = api;
  try {
    await api.load({ url: "/movie/${index}.swf", allowScriptAccess: true });
    api.traceObserver = (line) => window.traced.push(String(line));
    window.tracing = true;
    (api.resume ?? api.play).call(api);
  } catch (e) { window.ruffleLoadError = String(e); }
});
</script></body></html>`;
}

const args = process.argv.slice(2);
let ms = 1000;
const files = [];
for (let i = 0; i < args.length; i++) {
  if (args[i] === "--ms") ms = Number(args[++i]);
  else if (args[i].startsWith("--")) usage();
  else files.push(args[i]);
}
if (!files.length || !Number.isFinite(ms) || ms < 0) usage();

const movies = files.map((file) => {
  const bytes = new Uint8Array(fs.readFileSync(file));
  const header = readHeader(movieBytes(bytes));
  return {
    file,
    bytes,
    width: Math.round((header.frameSize.xmax - header.frameSize.xmin) / 20),
    height: Math.round((header.frameSize.ymax - header.frameSize.ymin) / 20),
  };
});

const server = http.createServer((req, res) => {
  const url = new URL(req.url, "http://127.0.0.1");
  let m;
  let body = null;
  let type = "application/octet-stream";
  if ((m = /^\/page\/(\d+)$/.exec(url.pathname)) && movies[m[1]]) {
    body = page(m[1], movies[m[1]].width, movies[m[1]].height);
    type = "text/html; charset=utf-8";
  } else if ((m = /^\/movie\/(\d+)\.swf$/.exec(url.pathname)) && movies[m[1]]) {
    body = movies[m[1]].bytes;
    type = "application/x-shockwave-flash";
  } else if (url.pathname.startsWith("/ruffle/")) {
    const name = url.pathname.slice("/ruffle/".length);
    if (/^[\w.-]+$/.test(name) && fs.existsSync(path.join(ruffleDir, name))) {
      body = fs.readFileSync(path.join(ruffleDir, name));
      type = mimeTypes[path.extname(name)] ?? type;
    }
  }
  if (body === null) {
    res.writeHead(404);
    res.end();
    return;
  }
  res.writeHead(200, { "Content-Type": type, "Cache-Control": "no-store" });
  res.end(body);
});
await new Promise((resolve, reject) => {
  server.once("error", reject);
  server.listen(0, "127.0.0.1", resolve);
});
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "swftrace-profile-"));
let failed = 0;
let context;
try {
  context = await chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM,
    headless: true,
    args: CHROMIUM_FLAGS,
    viewport: { width: 640, height: 480 },
    deviceScaleFactor: 1,
    timeout: 60000,
  });
  for (let i = 0; i < movies.length; ++i) {
    const movie = movies[i];
    const tab = await context.newPage();
    const problems = [];
    tab.on("console", (msg) => {
      if (isRuffleProblem(msg.text())) problems.push(msg.text());
    });
    try {
      await tab.setViewportSize({ width: Math.max(movie.width, 1), height: Math.max(movie.height, 1) });
      await tab.goto(`http://127.0.0.1:${server.address().port}/page/${i}`, { timeout: 60000 });
      await tab.waitForFunction(() => window.ruffleLoadError || window.tracing, null, { timeout: 60000 });
      const error = await tab.evaluate(() => window.ruffleLoadError ?? null);
      if (error) throw new Error(`Ruffle cannot load the movie: ${error}`);
      await tab.waitForTimeout(ms);
      const trace = await tab.evaluate(() => window.traced);
      if (problems.length) throw new Error(`Ruffle reported problems:\n${problems.join("\n")}`);
      console.log(JSON.stringify({ movie: movie.file, ok: true, trace }));
    } catch (e) {
      failed++;
      console.log(JSON.stringify({ movie: movie.file, ok: false, error: e.message }));
    } finally {
      await tab.close().catch(() => {});
    }
  }
} finally {
  if (context) await context.close().catch(() => {});
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
