#!/usr/bin/env node
// swftrace [--ms N] [--until LINE] [--allow-warnings] FILE...
// Plays each movie in Ruffle (one headless Chromium for all) for N milliseconds (1000) after
// its first frame, and until Ruffle has caught up with them, and prints one JSON line per
// movie: {"movie", "ok": true, "trace": [lines]}, or {"movie", "ok": false, "error"}. A trace line that holds line breaks stays one entry.
// --until: a movie plays until it traces LINE (left out of the lines), within N ms (then it
// fails); such movies play one after another in one tab (Ruffle starts once; each movie
// gets a fresh player), in the first movie's stage size. --allow-warnings: Ruffle's WARN lines go to stderr instead of failing the movie.
// Exits non-zero when a movie could not be played or Ruffle logged an ERROR or WARN line.
import fs from "node:fs";
import { movieBytes, readHeader } from "./lib/check.mjs";
import { caughtUp, forEachMovie, forEachMovieInOneTab, isRuffleWarning, rufflePage, START_TRACED } from "./lib/player.mjs";

function usage() {
  console.error("usage: swftrace [--ms N] [--until LINE] [--allow-warnings] FILE...");
  process.exit(2);
}

const args = process.argv.slice(2);
let ms = 1000;
let until = null;
let allowWarnings = false;
const files = [];
for (let i = 0; i < args.length; i++) {
  if (args[i] === "--ms") ms = Number(args[++i]);
  else if (args[i] === "--until" && i + 1 < args.length) until = args[++i];
  else if (args[i] === "--allow-warnings") allowWarnings = true;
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

// The lines of a movie that has started: for ms, or until it traces the end line.
async function traced(tab) {
  if (until === null) {
    await tab.waitForTimeout(ms);
    await caughtUp(tab);
    return tab.evaluate(() => window.traced);
  }
  await tab
    .waitForFunction((line) => window.traced.includes(line), until, { timeout: ms, polling: 20 })
    .catch(() => {
      throw new Error(`the movie did not trace ${JSON.stringify(until)} within ${ms} ms`);
    });
  const lines = await tab.evaluate(() => window.traced);
  return lines.slice(0, lines.indexOf(until));
}

function report(movie, trace, problems) {
  const warnings = allowWarnings ? problems.filter(isRuffleWarning) : [];
  for (const w of warnings) console.error(`${movie.file}: ${w}`);
  const errors = problems.filter((p) => !warnings.includes(p));
  if (errors.length) throw new Error(`Ruffle reported problems:\n${errors.join("\n")}`);
  console.log(JSON.stringify({ movie: movie.file, ok: true, trace }));
}

const failedMovie = (movie, e) => console.log(JSON.stringify({ movie: movie.file, ok: false, error: e.message }));
let failed;
if (until !== null) {
  // Movies that say when they are done share one tab: Ruffle starts once.
  const { width, height } = movies[0];
  failed = await forEachMovieInOneTab(
    movies,
    { width, height, config: { autoplay: "off" } },
    async (tab, movie, url, problems) => {
      await tab.evaluate((u) => window.playMovie(u), url);
      const error = await tab.evaluate(() => window.ruffleLoadError ?? null);
      if (error) throw new Error(`Ruffle cannot load the movie: ${error}`);
      report(movie, await traced(tab), problems);
    },
    failedMovie,
  );
} else {
  failed = await forEachMovie(
    movies,
    (movie, url) =>
      rufflePage({ width: movie.width, height: movie.height, url, config: { autoplay: "off" }, afterLoad: START_TRACED }),
    async (tab, movie, problems) => {
      await tab.waitForFunction(() => window.ruffleLoadError || window.tracing, null, { timeout: 60000 });
      const error = await tab.evaluate(() => window.ruffleLoadError ?? null);
      if (error) throw new Error(`Ruffle cannot load the movie: ${error}`);
      report(movie, await traced(tab), problems);
    },
    failedMovie,
  );
}
process.exit(failed ? 1 : 0);
