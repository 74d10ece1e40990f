#!/usr/bin/env node
// swfcheck [--quiet | --actions] FILE...: parses the movie with independent readers, prints
// header and tags as JSON (--quiet: one line a file; --actions: one JSON line a file with its
// action blocks listed, {"file", "blocks": [[line...]...]}), and exits non-zero on any fault
// (see lib/check.mjs).
import fs from "node:fs";
import { checkMovie, toJson, CheckError } from "./lib/check.mjs";
import { listActions } from "./lib/listing.mjs";

const args = process.argv.slice(2);
const quiet = args.includes("--quiet");
const actions = args.includes("--actions");
const files = args.filter((a) => a !== "--quiet" && a !== "--actions");
if (files.length === 0 || (quiet && actions)) {
  console.error("usage: swfcheck [--quiet | --actions] FILE...");
  process.exit(2);
}
let failed = 0;
for (const file of files) {
  try {
    const { header, movie, report } = checkMovie(new Uint8Array(fs.readFileSync(file)));
    if (actions) console.log(JSON.stringify({ file, blocks: report.blocks.map(listActions) }));
    else if (!quiet) console.log(toJson(file, header, report, movie));
    else console.log(`${file}: ok (${movie.tags.length} tags, ${report.actions} actions)`);
  } catch (e) {
    failed++;
    console.error(`${file}: ${e instanceof CheckError ? "" : "error: "}${e.message}`);
  }
}
process.exit(failed ? 1 : 0);
