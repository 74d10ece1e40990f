#!/usr/bin/env node
// pageshot URL OUT.png [--ms N] [--no-player]
// Opens a published web page, served by the caller, in Debian's headless Chromium as a
// visitor's browser opens it: nothing is added to the page, so it plays its movie only
// through the web player it loads itself. Waits until that player (Ruffle) has loaded the
// movie, then writes a screenshot of the page N ms (1500) later, once the player has caught
// up with them, and prints, as JSON, the page's title, the player's element, the paths the
// page fetched and the page's text. Exits non-zero when the page or the player reports an
// error or the movie does not load. With --no-player the page is taken as it stands once
// loaded (a page that plays nothing, as one opened from the disk), and its player is null.
// One browser launch.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { chromium } from "playwright-core";
import { CHROMIUM, CHROMIUM_FLAGS, caughtUp, isRuffleProblem } from "./lib/player.mjs";

const [url, out, ...rest] = process.argv.slice(2);
if (!out) {
  console.error("usage: pageshot URL OUT.png [--ms N]");
  process.exit(2);
}
const msAt = rest.indexOf("--ms");
const ms = msAt >= 0 ? Number(rest[msAt + 1]) : 1500;
const noPlayer = rest.includes("--no-player");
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
  if (!noPlayer) {
    await tab.waitForFunction(() => {
      const player = document.querySelector("ruffle-object, ruffle-embed");
      const api = player && (player.ruffle ? player.ruffle() : player);
      return api && api.metadata;
    }, null, { timeout: 60000 });
  }
  await tab.waitForTimeout(ms);
  await caughtUp(tab);
  await tab.screenshot({ path: out });
  const title = await tab.title();
  const player = await tab.evaluate(() => document.querySelector("ruffle-object, ruffle-embed")?.localName ?? null);
  const text = await tab.evaluate(() => document.body.innerText);
  console.log(JSON.stringify({ title, player, fetched, text }));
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
