#!/usr/bin/env node
// swfinput [--ms N] --ready LINE --until LINE PLAN.json
// Plays movies in Ruffle (one Chromium launch, one tab while they succeed) and gives each
// the user's input once it has traced the ready LINE: PLAN is a JSON array of
//   {"movie": "FILE.swf", "events": [EVENT...], "shot": "OUT.png" (optional)}
// with events, in order, each one of
//   {"move": [x, y]}        the pointer over a stage pixel
//   {"down": true}  {"up": true}   the left mouse button
//   {"keyDown": "a"}  {"keyUp": "a"}   a key by the browser's name ("ArrowLeft", "Tab",
//                           "Shift", "F12", "a", "A", " ")
//   {"wheel": -3}           the wheel turned by lines (positive away from the user)
// The movie says when the input has all arrived by tracing the until LINE (the caller's last
// event should make it do so); it must within N ms (10000). Prints one JSON line per movie:
// {"movie", "ok": true, "trace": [lines before the until LINE, the ready LINE left out]} or
// {"movie", "ok": false, "error"}. Ruffle's WARN lines go to stderr; an ERROR fails the movie.
// A movie with a shot has its stage written there once the until LINE came and a few frames
// have been drawn after it.
import fs from "node:fs";
import { movieBytes, readHeader } from "./lib/check.mjs";
import { forEachMovieInOneTab, isRuffleWarning, screenshot } from "./lib/player.mjs";

function usage() {
  console.error("usage: swfinput [--ms N] --ready LINE --until LINE PLAN.json");
  process.exit(2);
}

const args = process.argv.slice(2);
let ms = 10000;
let ready = null;
let until = null;
let planFile = null;
for (let i = 0; i < args.length; i++) {
  if (args[i] === "--ms") ms = Number(args[++i]);
  else if (args[i] === "--ready" && i + 1 < args.length) ready = args[++i];
  else if (args[i] === "--until" && i + 1 < args.length) until = args[++i];
  else if (args[i].startsWith("--") || planFile !== null) usage();
  else planFile = args[i];
}
if (planFile === null || ready === null || until === null || !Number.isFinite(ms) || ms < 0) usage();

const plan = JSON.parse(fs.readFileSync(planFile, "utf8"));
if (!Array.isArray(plan)) usage();
const movies = plan.map(({ movie, events, shot }) => {
  const bytes = new Uint8Array(fs.readFileSync(movie));
  const header = readHeader(movieBytes(bytes));
  return {
    file: movie,
    events: Array.isArray(events) ? events : [],
    shot: typeof shot === "string" ? shot : null,
    bytes,
    width: Math.round((header.frameSize.xmax - header.frameSize.xmin) / 20),
    height: Math.round((header.frameSize.ymax - header.frameSize.ymin) / 20),
  };
});
if (!movies.length) usage();

async function waitForLine(tab, line) {
  await tab
    .waitForFunction((l) => window.traced.includes(l), line, { timeout: ms, polling: 20 })
    .catch(() => {
      throw new Error(`the movie did not trace ${JSON.stringify(line)} within ${ms} ms`);
    });
}

async function deliver(tab, event) {
  if (event.move) await tab.mouse.move(event.move[0], event.move[1]);
  else if (event.down) await tab.mouse.down();
  else if (event.up) await tab.mouse.up();
  else if (event.keyDown) await tab.keyboard.down(event.keyDown);
  else if (event.keyUp) await tab.keyboard.up(event.keyUp);
  // The browser's delta is in pixels, down the page for a turn towards the user.
  else if (event.wheel !== undefined) await tab.mouse.wheel(0, -event.wheel * 100);
  else throw new Error(`unknown event ${JSON.stringify(event)}`);
}

const { width, height } = movies[0];
const failed = await forEachMovieInOneTab(
  movies,
  { width, height, config: { autoplay: "off" } },
  async (tab, movie, url, problems) => {
    // Every movie starts with the pointer in the stage's bottom right corner.
    await tab.mouse.move(width - 1, height - 1);
    // The keyboard goes to the player once it has the page's focus: before the movie starts
    // (so that a field its first frame focuses takes keys) and again once it runs.
    const focusPlayer = () =>
      tab.evaluate(() => {
        document.activeElement?.blur();
        window.rufflePlayer.focus();
      });
    await focusPlayer();
    await tab.evaluate((u) => window.playMovie(u), url);
    const error = await tab.evaluate(() => window.ruffleLoadError ?? null);
    if (error) throw new Error(`Ruffle cannot load the movie: ${error}`);
    await waitForLine(tab, ready);
    await focusPlayer();
    for (const event of movie.events) await deliver(tab, event);
    await waitForLine(tab, until);
    if (movie.shot) {
      // Drawing follows the frame that traced the line (screenshot waits for it).
      await tab.waitForTimeout(250);
      await screenshot(tab, movie.shot);
    }
    const warnings = problems.filter(isRuffleWarning);
    for (const w of warnings) console.error(`${movie.file}: ${w}`);
    const errors = problems.filter((p) => !warnings.includes(p));
    if (errors.length) throw new Error(`Ruffle reported problems:\n${errors.join("\n")}`);
    const lines = await tab.evaluate(() => window.traced);
    const trace = lines.slice(0, lines.indexOf(until)).filter((l) => l !== ready);
    console.log(JSON.stringify({ movie: movie.file, ok: true, trace }));
    // Buttons and keys left down would reach the next movie.
    await tab.mouse.up().catch(() => {});
  },
  (movie, e) => console.log(JSON.stringify({ movie: movie.file, ok: false, error: e.message })),
);
process.exit(failed ? 1 : 0);
