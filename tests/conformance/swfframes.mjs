#!/usr/bin/env node
// swfframes [--tabs N] JOBS.json
// Screenshots of many movies or frames in one headless Chromium (N at a time, each in a tab
// of its own; one by default): JOBS.json is a list of
// {"movie": FILE, "out": PNG, "frame": N (1-based, optional: shown and stopped through a
// test-only frame-1 action; the shot waits for its jump), "renderer": "webgl" | "wgpu-webgl" (optional), "ms": wait
// after the first frame (optional, 500), "slowdown": N (optional: Chromium runs the page N
// times slower, as on a loaded machine)}. Prints one JSON line per job ({"out", "ok",
// "error", and Ruffle's "warnings" when it logged any) and exits non-zero when any job
// failed.
import fs from "node:fs";
import { movieBytes, readHeader } from "./lib/check.mjs";
import { SHOWN_LINE, withGotoFrame } from "./lib/inject.mjs";
import { forEachMovie, rufflePage, screenshot, START_TRACED } from "./lib/player.mjs";

const args = process.argv.slice(2);
let tabs = 1;
if (args[0] === "--tabs") {
  tabs = Number(args[1]);
  args.splice(0, 2);
}
if (args.length !== 1 || !(tabs >= 1)) {
  console.error("usage: swfframes [--tabs N] JOBS.json");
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

const failed = await forEachMovie(
  prepared,
  (job, url) =>
    rufflePage({
      width: job.width,
      height: job.height,
      url,
      config: { preferredRenderer: job.renderer ?? "webgl", autoplay: "off" },
      // Started stopped, so the trace observer sees the frame's line.
      afterLoad: START_TRACED,
    }),
  async (tab, job, problems) => {
    if (job.slowdown > 1) {
      const cdp = await tab.context().newCDPSession(tab);
      await cdp.send("Emulation.setCPUThrottlingRate", { rate: job.slowdown });
    }
    await tab.waitForFunction(() => window.ruffleLoadError || (window.ruffleApi && window.ruffleApi.metadata), null, {
      timeout: 60000,
    });
    const error = await tab.evaluate(() => window.ruffleLoadError ?? null);
    if (error) throw new Error(`Ruffle cannot load the movie: ${error}`);
    const rate = await tab.evaluate(() => window.ruffleApi.metadata.frameRate);
    const frameMs = Math.ceil(1000 / Math.max(rate, 1)) + 50;
    // On a busy machine the jump can come late; a shot taken by the clock alone then showed
    // the frame before it.
    if (job.frame)
      await tab.waitForFunction((line) => window.traced?.includes(line), SHOWN_LINE, { timeout: 60000, polling: 20 });
    await tab.waitForTimeout(frameMs * 3 + (job.ms ?? 500));
    await screenshot(tab, job.out);
    console.log(JSON.stringify({ out: job.out, ok: true, ...(problems.length ? { warnings: problems } : {}) }));
  },
  (job, e) => console.log(JSON.stringify({ out: job.out, ok: false, error: e.message })),
  { tabs },
);
process.exit(failed ? 1 : 0);
