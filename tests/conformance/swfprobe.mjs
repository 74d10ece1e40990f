#!/usr/bin/env node
// swfprobe SHOW.swf STEPS.json [--out DIR] [--host-tool PATH] [--renderer NAME]
// Plays the show in Ruffle inside the rig's host movie (level 1) and runs the steps of the
// JSON file ("-": standard input) as the desktop hosts drive the player control, then
// prints the show's header and every step with what it read as JSON. Steps:
//   {"get": "/:__bPlaying"}                      read a variable (slash or dot path)
//   {"gotoFrame": 3, "target": "/__togglepp"}    go to a frame (from 0) and stop there
//   {"gotoLabel": "__slide2", "target": "/"}     go to a label and stop there
//   {"play": true}  {"stop": true}               the show's main timeline
//   {"frame": true}                              its current frame, from 0
//   {"wait": 500}                                milliseconds
//   {"mouse": [x, y]}  {"click": [x, y]}         the pointer over a stage pixel; a press there
//   {"key": "Space"}                             a key pressed and released (a key name of the
//                                                browser: "ArrowLeft", "Home", "m"); click first
// Any step may carry "shot": "NAME.png", a screenshot of the stage after it (in --out DIR,
// default the current folder); a "get" or "frame" with "until": VALUE reads again, a
// frame apart, until it reads VALUE or the timeout passes (with "changed": true, until it
// reads other than the read before it). Paths are the hosts' own: "/" is the show's root.
// The host movie is written by swfhost (--host-tool, else $SWFHOST, else build/tests/conformance/swfhost
// of this source tree). Exits non-zero when Ruffle logs an ERROR or WARN line.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { movieBytes, readHeader } from "./lib/check.mjs";
import { checkSteps, probe } from "./lib/probe.mjs";

const rigDir = path.dirname(fileURLToPath(import.meta.url));

function usage() {
  console.error("usage: swfprobe SHOW.swf STEPS.json [--out DIR] [--host-tool PATH] [--renderer NAME]");
  process.exit(2);
}

const args = process.argv.slice(2);
const positional = [];
let out = ".";
let hostTool = process.env.SWFHOST ?? path.join(rigDir, "..", "..", "build", "tests", "conformance", "swfhost");
let renderer = "webgl";
for (let i = 0; i < args.length; i++) {
  const a = args[i];
  if (a === "--out") out = args[++i] ?? usage();
  else if (a === "--host-tool") hostTool = args[++i] ?? usage();
  else if (a === "--renderer") {
    renderer = args[++i] ?? usage();
    if (!["webgl", "wgpu-webgl", "canvas"].includes(renderer)) usage();
  } else if (a.startsWith("--")) usage();
  else positional.push(a);
}
if (positional.length !== 2) usage();
const [file, stepsFile] = positional;

// The show's background colour: its SetBackgroundColor tag, white without one.
function background(bytes, firstTag) {
  for (let p = firstTag; p + 2 <= bytes.length; ) {
    const head = bytes[p] | (bytes[p + 1] << 8);
    let length = head & 63;
    let body = p + 2;
    if (length === 63) {
      length = (bytes[p + 2] | (bytes[p + 3] << 8) | (bytes[p + 4] << 16) | (bytes[p + 5] << 24)) >>> 0;
      body = p + 6;
    }
    const code = head >> 6;
    if (code === 0) break;
    if (code === 9 && length >= 3 && body + 3 <= bytes.length)
      return [0, 1, 2].map((i) => bytes[body + i].toString(16).padStart(2, "0")).join("");
    p = body + length;
  }
  return "ffffff";
}

const work = fs.mkdtempSync(path.join(os.tmpdir(), "swfprobe-"));
try {
  const show = new Uint8Array(fs.readFileSync(file));
  const plain = movieBytes(show);
  const header = readHeader(plain);
  const steps = JSON.parse(fs.readFileSync(stepsFile === "-" ? 0 : stepsFile, "utf8"));
  checkSteps(steps);
  // Plain file names only: a step cannot write outside the output folder.
  const shotPath = (name) => {
    if (!/^[\w-][\w.-]*\.png$/.test(name)) throw new Error(`bad shot name ${JSON.stringify(name)}`);
    return path.join(out, name);
  };
  for (const step of steps) if (step.shot) shotPath(String(step.shot));
  const width = Math.round((header.frameSize.xmax - header.frameSize.xmin) / 20);
  const height = Math.round((header.frameSize.ymax - header.frameSize.ymin) / 20);
  const rate = Math.max(1, Math.round(header.frameRate));
  const hostFile = path.join(work, "host.swf");
  execFileSync(hostTool, [hostFile, String(width), String(height), String(rate), background(plain, header.firstTag)], {
    stdio: ["ignore", "ignore", "pipe"],
  });
  fs.mkdirSync(out, { recursive: true });
  const result = await probe(fs.readFileSync(hostFile), show, header.frameCount, {
    width,
    height,
    steps,
    renderer,
    shotPath,
  });
  console.log(
    JSON.stringify({
      width,
      height,
      frameRate: header.frameRate,
      frameCount: header.frameCount,
      steps: result.steps,
    }),
  );
} catch (e) {
  console.error(`${file}: ${e.message}`);
  process.exitCode = 1;
} finally {
  fs.rmSync(work, { recursive: true, force: true });
}
