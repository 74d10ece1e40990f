#!/usr/bin/env node
// swftrace [--ms N] FILE...
// Plays each movie in Ruffle (one headless Chromium for all) for N milliseconds (1000) after
// its first frame and prints one JSON line per movie: {"movie", "ok": true, "trace": [lines]},
// or {"movie", "ok": false, "error"}. A trace line that holds line breaks stays one entry.
// Exits non-zero when a movie could not be played or Ruffle logged an ERROR or WARN line.
import fs from "node:fs";
import { movieBytes, readHeader } from "./lib/check.mjs";
import { forEachMovie, rufflePage } from "./lib/player.mjs";

function usage() {
  console.error("usage: swftrace [--ms N] FILE...");
  process.exit(2);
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

// The player starts stopped, so the trace observer is in place before the first frame runs.
const afterLoad = `window.traced = [];
    api.traceObserver = (line) => window.traced.push(String(line));
    window.tracing = true;
    (api.resume ?? api.play).call(api);`;
const failed = await forEachMovie(
  movies,
  (movie, url) => rufflePage({ width: movie.width, height: movie.height, url, config: { autoplay: "off" }, afterLoad }),
  async (tab, movie, problems) => {
    await tab.waitForFunction(() => window.ruffleLoadError || window.tracing, null, { timeout: 60000 });
    const error = await tab.evaluate(() => window.ruffleLoadError ?? null);
    if (error) throw new Error(`Ruffle cannot load the movie: ${error}`);
    await tab.waitForTimeout(ms);
    const trace = await tab.evaluate(() => window.traced);
    if (problems.length) throw new Error(`Ruffle reported problems:\n${problems.join("\n")}`);
    console.log(JSON.stringify({ movie: movie.file, ok: true, trace }));
  },
  (movie, e) => console.log(JSON.stringify({ movie: movie.file, ok: false, error: e.message })),
);
process.exit(failed ? 1 : 0);
