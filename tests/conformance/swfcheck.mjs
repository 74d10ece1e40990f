#!/usr/bin/env node
// swfcheck FILE: parses the movie with independent readers, prints header and tags as JSON,
// and exits non-zero on any fault (see lib/check.mjs).
import fs from "node:fs";
import { checkMovie, toJson, CheckError } from "./lib/check.mjs";

const args = process.argv.slice(2);
const quiet = args.includes("--quiet");
const files = args.filter((a) => a !== "--quiet");
if (files.length === 0) {
  console.error("usage: swfcheck [--quiet] FILE...");
  process.exit(2);
}
let failed = 0;
for (const file of files) {
  try {
    const { header, movie, report } = checkMovie(new Uint8Array(fs.readFileSync(file)));
    if (!quiet) console.log(toJson(file, header, report, movie));
    else console.log(`${file}: ok (${movie.tags.length} tags, ${report.actions} actions)`);
  } catch (e) {
    failed++;
    console.error(`${file}: ${e instanceof CheckError ? "" : "error: "}${e.message}`);
  }
}
process.exit(failed ? 1 : 0);
