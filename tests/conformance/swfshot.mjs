#!/usr/bin/env node
// swfshot FILE OUT.png [--ms N] [--goto FRAME] [--renderer NAME] [--allow-warnings]
//         [--call NAME[:ARG]]... [--click X,Y]...
// Plays the movie in Ruffle (headless Chromium), prints its width, height, frame rate and
// frame count as JSON, and writes a screenshot of the stage --ms N milliseconds (500) after
// the first frame was shown. Exits non-zero when Ruffle logs an ERROR or WARN line
// (--allow-warnings: an ERROR line; its warnings go to stderr). --goto shows another frame,
// counted from 1 (test-only actions jump there once Ruffle has read it); --call runs
// ExternalInterface callbacks the movie registered and --click clicks the
// stage at pixel (X, Y), in the order given, one frame apart. --renderer picks Ruffle's
// renderer (webgl; wgpu-webgl draws filters).
import fs from "node:fs";
import { movieBytes, readHeader } from "./lib/check.mjs";
import { SHOWN_LINE, withGotoFrame } from "./lib/inject.mjs";
import { play } from "./lib/player.mjs";

function usage() {
  console.error(
    "usage: swfshot FILE OUT.png [--ms N] [--goto FRAME] [--renderer NAME] [--allow-warnings]\n" +
      "               [--call NAME[:ARG]]... [--click X,Y]...",
  );
  process.exit(2);
}

const args = process.argv.slice(2);
const positional = [];
let ms = 500;
let gotoFrame = null;
let renderer = "webgl";
let allowWarnings = false;
const calls = [];
for (let i = 0; i < args.length; i++) {
  const a = args[i];
  if (a === "--ms") ms = Number(args[++i]);
  else if (a === "--goto") gotoFrame = Number(args[++i]);
  else if (a === "--allow-warnings") allowWarnings = true;
  else if (a === "--renderer") {
    renderer = args[++i] ?? usage();
    if (!["webgl", "wgpu-webgl", "canvas"].includes(renderer)) usage();
  }
  else if (a === "--call") {
    const text = args[++i] ?? usage();
    const colon = text.indexOf(":");
    calls.push(colon < 0 ? { name: text } : { name: text.slice(0, colon), arg: text.slice(colon + 1) });
  } else if (a === "--click") {
    const m = /^(\d+),(\d+)$/.exec(args[++i] ?? "");
    if (!m) usage();
    calls.push({ click: [Number(m[1]), Number(m[2])] });
  } else if (a.startsWith("--")) usage();
  else positional.push(a);
}
if (positional.length !== 2 || !Number.isFinite(ms) || ms < 0) usage();
const [file, out] = positional;

try {
  let bytes = new Uint8Array(fs.readFileSync(file));
  const header = readHeader(movieBytes(bytes));
  if (gotoFrame !== null) bytes = withGotoFrame(bytes, gotoFrame);
  const width = Math.round((header.frameSize.xmax - header.frameSize.xmin) / 20);
  const height = Math.round((header.frameSize.ymax - header.frameSize.ymin) / 20);
  const { metadata, results, warnings } = await play(bytes, {
    width,
    height,
    ms,
    settle: gotoFrame !== null ? 1 : 0,
    waitLine: gotoFrame !== null ? SHOWN_LINE : null,
    calls,
    out,
    renderer,
    allowWarnings,
  });
  // Ruffle styles its log lines (%c); the first line of each says what it is.
  const said = new Set(warnings.map((w) => w.split("\n")[0].replaceAll("%c", "").replace(/\s+/g, " ")));
  for (const line of said) console.error(`${file}: Ruffle ${line}`);
  console.log(
    JSON.stringify({
      width: metadata.width,
      height: metadata.height,
      frameRate: metadata.frameRate,
      frameCount: metadata.numFrames,
      ...(results.length ? { calls: results } : {}),
    }),
  );
} catch (e) {
  console.error(`${file}: ${e.message}`);
  process.exit(1);
}
