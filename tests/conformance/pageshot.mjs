#!/usr/bin/env node
// pageshot URL OUT.png [--ms N]
// Opens a published web page, served by the caller, in Debian's headless Chromium as a
// visitor's browser opens it: nothing is added to the page, so it plays its movie only
// through the web player it loads itself. Waits until that player (Ruffle) has loaded the
// movie, then writes a screenshot of the page N ms (1500) later and prints, as JSON, the
// page's title, the player's element and the paths the page fetched. Exits non-zero when
// the page or the player reports an error or the movie does not load. One browser launch.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { chromium } from "playwright-core";
import { CHROMIUM, CHROMIUM_FLAGS, isRuffleProblem } from "./lib/player.mjs";

const [url, out, ...rest] = process.argv.slice(2);
if (!out) {
  console.error("usage: pageshot URL OUT.png [--ms N]");
  process.exit(2);
}
const ms = rest[0] === "--ms" ? Number(rest[1]) : 1500;
if (!fs.existsSync(CHROMIUM)) {
  console.error(`${CHROMIUM} is missing (Debian package chromium, scripts/install-deps)`);
  process.exit(1);
}

const profile = fs.mkdtempSync(path.join(os.tmpdir(), "pageshot-profile-"));
const problems = [];
const fetched = [];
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
  tab.on("response", (response) => {
    if (response.ok()) fetched.push(new URL(response.url()).pathname);
  });
  await tab.goto(url, { timeout: 60000 });
  await tab.waitForFunction(() => {
    const player = document.querySelector("ruffle-object, ruffle-embed");
    const api = player && (player.ruffle ? player.ruffle() : player);
    return api && api.metadata;
  }, null, { timeout: 60000 });
  await tab.waitForTimeout(ms);
  await tab.screenshot({ path: out });
  const title = await tab.title();
  const player = await tab.evaluate(() => document.querySelector("ruffle-object, ruffle-embed").localName);
  console.log(JSON.stringify({ title, player, fetched }));
  if (problems.length) {
    console.error(problems.join("\n"));
    status = 1;
  }
} catch (e) {
  console.error(e.message);
  if (problems.length) console.error(problems.join("\n"));
  status = 1;
} finally {
  if (context) await context.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
process.exit(status);
