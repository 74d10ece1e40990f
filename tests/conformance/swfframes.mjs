#!/usr/bin/env node
// swfframes JOBS.json
// Screenshots of many movies or frames in one headless Chromium: JOBS.json is a list of
// {"movie": FILE, "out": PNG, "frame": N (1-based, optional: shown and stopped through a
// test-only frame-1 action), "renderer": "webgl" | "wgpu-webgl" (optional), "ms": wait
// after the first frame (optional, 500)}. Prints one JSON line per job ({"out", "ok",
// "error", and Ruffle's "warnings" when it logged any) and exits non-zero when any job
// failed.
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { movieBytes, readHeader } from "./lib/check.mjs";
import { withGotoFrame } from "./lib/inject.mjs";
import { CHROMIUM, CHROMIUM_FLAGS, isRuffleProblem } from "./lib/player.mjs";

const rigDir = path.dirname(fileURLToPath(import.meta.url));
const ruffleDir = path.join(rigDir, "node_modules", "@ruffle-rs", "ruffle");
const mimeTypes = { ".js": "text/javascript", ".wasm": "application/wasm", ".map": "application/json" };

function page(index, width, height, renderer) {
  const config = {
    preferredRenderer: renderer,
    autoplay: "on",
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
<html><head><meta charset="utf-8"><style>html,body{margin:0;padding:0;overflow:hidden;background:#7f7f7f}
#player{display:block;width:${width}px;height:${height}px}</style></head>
<body><script>window.RufflePlayer = window.RufflePlayer || {}; window.RufflePlayer.config = ${JSON.stringify(config)};</script>
<script src="/ruffle/ruffle.js"></script>
<script>
window.addEventListener("load", async () => {
  const player = window.RufflePlayer.newest().createPlayer();
  player.id = "player";
  document.body.appendChild(player);
  const api = player.ruffle ? player.ruffle() : player;
  window.ruffleApi = api;
  try { await api.load({ url: "/movie/${index}.swf", allowScriptAccess: true }); }
  catch (e) { window.ruffleLoadError = String(e); }
});
</script></body></html>`;
}

const args = process.argv.slice(2);
if (args.length !== 1) {
  console.error("usage: swfframes JOBS.json");
  process.exit(2);
}
const jobs = JSON.parse(fs.readFileSync(args[0], "utf8"));
const prepared = jobs.map((job) => {
  let bytes = new Uint8Array(fs.readFileSync(job.movie));
  const header = readHeader(movieBytes(bytes));
  if (job.frame) bytes = withGotoFrame(bytes, job.frame);
  return {
    ...job,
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
  if ((m = /^\/page\/(\d+)$/.exec(url.pathname)) && prepared[m[1]]) {
    const j = prepared[m[1]];
    body = page(m[1], j.width, j.height, j.renderer ?? "webgl");
    type = "text/html; charset=utf-8";
  } else if ((m = /^\/movie\/(\d+)\.swf$/.exec(url.pathname)) && prepared[m[1]]) {
    body = prepared[m[1]].bytes;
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
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "swfframes-profile-"));
let failed = 0;
let context;
try {
  context = await chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM,
    headless: true,
    args: CHROMIUM_FLAGS,
    viewport: { width: 1280, height: 1024 },
    deviceScaleFactor: 1,
    timeout: 60000,
  });
  for (let i = 0; i < prepared.length; ++i) {
    const job = prepared[i];
    const tab = await context.newPage();
    const problems = [];
    tab.on("console", (msg) => {
      if (isRuffleProblem(msg.text())) problems.push(msg.text());
    });
    try {
      await tab.setViewportSize({ width: Math.max(job.width, 1), height: Math.max(job.height, 1) });
      await tab.goto(`http://127.0.0.1:${server.address().port}/page/${i}`, { timeout: 60000 });
      await tab.waitForFunction(() => window.ruffleLoadError || (window.ruffleApi && window.ruffleApi.metadata), null, {
        timeout: 60000,
      });
      const error = await tab.evaluate(() => window.ruffleLoadError ?? null);
      if (error) throw new Error(`Ruffle cannot load the movie: ${error}`);
      const rate = await tab.evaluate(() => window.ruffleApi.metadata.frameRate);
      const frameMs = Math.ceil(1000 / Math.max(rate, 1)) + 50;
      await tab.waitForTimeout(frameMs * 3 + (job.ms ?? 500));
      await tab.locator("#player").screenshot({ path: job.out, timeout: 60000 });
      console.log(JSON.stringify({ out: job.out, ok: true, ...(problems.length ? { warnings: problems } : {}) }));
    } catch (e) {
      failed++;
      console.log(JSON.stringify({ out: job.out, ok: false, error: e.message }));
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
