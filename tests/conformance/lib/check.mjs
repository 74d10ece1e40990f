// Independent checks of an SWF movie: the structure is walked by hand (header length,
// tag lengths, sprite bodies, no trailing bytes), every tag is parsed with swf-parser,
// character ids must be defined before use, and every action block is parsed with
// avm1-parser with its jumps landing on action boundaries.
import zlib from "node:zlib";
import { parseSwf } from "swf-parser";
import { TagType } from "swf-types/tags/_type";
import { Avm1Parser } from "avm1-parser";
import { ActionType } from "avm1-types/action-type";
import { PushValueType } from "avm1-types/push-value-type";

export class CheckError extends Error {}

function fail(message) {
  throw new CheckError(message);
}

// The uncompressed movie: FWS bytes as they are, CWS inflated behind the 8 header bytes.
export function movieBytes(bytes) {
  if (bytes.length < 8) fail(`file too short for an SWF header (${bytes.length} bytes)`);
  const signature = String.fromCharCode(bytes[0], bytes[1], bytes[2]);
  if (signature === "FWS") return bytes;
  if (signature === "CWS") {
    const body = zlib.inflateSync(bytes.subarray(8));
    const out = new Uint8Array(8 + body.length);
    out.set(bytes.subarray(0, 8));
    out.set(body, 8);
    return out;
  }
  fail(`not an SWF file (signature ${JSON.stringify(signature)})`);
}

const u16 = (b, p) => b[p] | (b[p + 1] << 8);
const u32 = (b, p) => (b[p] | (b[p + 1] << 8) | (b[p + 2] << 16) | (b[p + 3] << 24)) >>> 0;

// The header fields after the signature, read by hand.
export function readHeader(bytes) {
  const n = bytes[8] >> 3;
  const rectBytes = Math.ceil((5 + 4 * n) / 8);
  let bit = 5;
  const sbits = () => {
    let v = 0;
    for (let i = 0; i < n; i++, bit++) v = (v << 1) | ((bytes[8 + (bit >> 3)] >> (7 - (bit & 7))) & 1);
    return n > 0 && v & (1 << (n - 1)) ? v - (1 << n) : v;
  };
  const xmin = sbits(), xmax = sbits(), ymin = sbits(), ymax = sbits();
  const p = 8 + rectBytes;
  if (p + 4 > bytes.length) fail("header runs past the end of the file");
  return {
    version: bytes[3],
    fileLength: u32(bytes, 4),
    frameSize: { xmin, xmax, ymin, ymax },
    frameRate: u16(bytes, p) / 256,
    frameCount: u16(bytes, p + 2),
    firstTag: p + 4,
  };
}

// Walks tags from start to end; the last must be End, exactly at end. Returns the tags.
function walkTags(bytes, start, end, where) {
  const tags = [];
  let p = start;
  for (;;) {
    if (p + 2 > end) fail(`${where}: no End tag before byte ${end}`);
    const codeAndLength = u16(bytes, p);
    const code = codeAndLength >> 6;
    let length = codeAndLength & 63;
    let body = p + 2;
    if (length === 63) {
      if (p + 6 > end) fail(`${where}: long tag header past the end at byte ${p}`);
      length = u32(bytes, p + 2);
      body = p + 6;
    }
    if (body + length > end) fail(`${where}: tag ${code} at byte ${p} runs past the end (${length} bytes)`);
    tags.push({ code, at: p, body, end: body + length });
    p = body + length;
    if (code === 0) {
      if (length !== 0) fail(`${where}: End tag with a body at byte ${tags.at(-1).at}`);
      if (p !== end) fail(`${where}: ${end - p} trailing bytes after the End tag`);
      return tags;
    }
    if (code === 39) {
      const frames = u16(bytes, body + 2);
      const inner = walkTags(bytes, body + 4, body + length, `sprite at byte ${tags.at(-1).at}`);
      const shown = inner.filter((t) => t.code === 1).length;
      if (shown !== frames) fail(`sprite at byte ${tags.at(-1).at} says ${frames} frames but shows ${shown}`);
    }
  }
}

// Every action of a block: lengths agree with the parser, the block ends with ActionEnd and
// nothing follows, jumps land on action starts (inside their function body when they are in
// one), pool indices exist. Returns the actions for printing.
export function checkActions(bytes, where, endRequired = true) {
  const parser = new Avm1Parser(bytes);
  const starts = new Set();
  const jumps = [];
  const functions = [];
  const actions = [];
  let poolSize = -1;
  let p = 0;
  let ended = false;
  while (p < bytes.length) {
    starts.add(p);
    const code = bytes[p];
    if (code >= 0x80 && p + 3 > bytes.length) fail(`${where}: action header past the end at ${p}`);
    const length = code < 0x80 ? 1 : 3 + u16(bytes, p + 1);
    if (p + length > bytes.length) fail(`${where}: action 0x${code.toString(16)} at ${p} runs past the end`);
    const action = parser.readAt(p);
    if (action.action === ActionType.Error || action.action === ActionType.Raw)
      fail(`${where}: action 0x${code.toString(16)} at ${p} cannot be parsed`);
    if (parser.getBytePos() !== p + length)
      fail(`${where}: action 0x${code.toString(16)} at ${p} is ${length} bytes but its payload reads ${parser.getBytePos() - p}`);
    actions.push({ at: p, ...action });
    if (code === 0) {
      ended = true;
      p += 1;
      if (p !== bytes.length) fail(`${where}: ${bytes.length - p} bytes after ActionEnd`);
      break;
    }
    if (action.action === ActionType.ConstantPool) poolSize = action.pool.length;
    if (action.action === ActionType.Push)
      for (const v of action.values)
        if (v.type === PushValueType.Constant && v.value >= poolSize)
          fail(`${where}: push at ${p} uses pool index ${v.value} of a pool of ${Math.max(poolSize, 0)}`);
    if (action.action === ActionType.Jump || action.action === ActionType.If)
      jumps.push({ at: p, target: p + length + action.offset });
    if (action.action === ActionType.DefineFunction || action.action === ActionType.DefineFunction2)
      functions.push({ at: p, start: p + length, end: p + length + action.bodySize });
    p += length;
  }
  if (endRequired && !ended) fail(`${where}: no ActionEnd`);
  starts.add(p);
  for (const f of functions)
    if (!starts.has(f.end)) fail(`${where}: function at ${f.at} ends inside an action (${f.end})`);
  for (const j of jumps) {
    if (!starts.has(j.target)) fail(`${where}: jump at ${j.at} lands at ${j.target}, not on an action`);
    for (const f of functions)
      if (j.at >= f.start && j.at < f.end && (j.target < f.start || j.target > f.end))
        fail(`${where}: jump at ${j.at} leaves its function body`);
  }
  return actions;
}

const referenceKeys = ["characterId", "bitmapId", "fontId", "soundId", "spriteId", "buttonId", "textId"];

function collectReferences(value, out) {
  if (value === null || typeof value !== "object" || value instanceof Uint8Array) return;
  if (Array.isArray(value)) {
    for (const v of value) collectReferences(v, out);
    return;
  }
  for (const [key, v] of Object.entries(value)) {
    if (key === "tags") continue;  // sprite bodies are checked tag by tag
    if (referenceKeys.includes(key) && typeof v === "number") {
      if (!(key === "bitmapId" && v === 0xffff)) out.push({ key, id: v });
    } else {
      collectReferences(v, out);
    }
  }
}

function checkParsedTags(tags, defined, where, report) {
  tags.forEach((tag, index) => {
    const name = TagType[tag.type] ?? String(tag.type);
    const place = `${where} tag ${index} (${name})`;
    if (tag.type === TagType.Raw || tag.type === TagType.RawBody)
      fail(`${place}: swf-parser cannot parse tag code ${tag.code ?? "?"}`);
    const refs = [];
    collectReferences(tag, refs);
    for (const r of refs) if (!defined.has(r.id)) fail(`${place}: ${r.key} ${r.id} used before it is defined`);
    if (name.startsWith("Define") && typeof tag.id === "number") {
      if (defined.has(tag.id)) fail(`${place}: character id ${tag.id} defined twice`);
      defined.add(tag.id);
    }
    const blocks = [];
    if (tag.type === TagType.DoAction || tag.type === TagType.DoInitAction) blocks.push(tag.actions);
    for (const c of tag.clipActions ?? []) blocks.push(c.actions);
    if (tag.type === TagType.DefineButton) for (const c of tag.actions ?? []) blocks.push(c.actions);
    blocks.forEach((b, i) => {
      report.actionBlocks++;
      report.blocks.push(b);
      report.actions += checkActions(b, `${place} actions ${i}`).length;
    });
    if (tag.type === TagType.DefineSprite) checkParsedTags(tag.tags, defined, `${place} >`, report);
  });
}

// Throws CheckError on the first fault; returns the parsed movie and a summary.
export function checkMovie(fileBytes) {
  const bytes = movieBytes(fileBytes);
  const header = readHeader(bytes);
  if (header.fileLength !== bytes.length)
    fail(`header file length ${header.fileLength} but the movie is ${bytes.length} bytes`);
  const raw = walkTags(bytes, header.firstTag, bytes.length, "movie");
  const frames = raw.filter((t) => t.code === 1).length;
  if (frames !== header.frameCount) fail(`header says ${header.frameCount} frames but the movie shows ${frames}`);
  if (header.version >= 8 && raw[0].code !== 69) fail("a version 8 movie must start with FileAttributes");
  let movie;
  try {
    movie = parseSwf(fileBytes);
  } catch (e) {
    fail(`swf-parser: ${e.message}`);
  }
  const report = { actionBlocks: 0, actions: 0, blocks: [] };
  checkParsedTags(movie.tags, new Set(), "movie", report);
  return { header, movie, report };
}

function nameTags(tags) {
  return tags.map((t) => ({ tag: TagType[t.type] ?? t.type, ...t, ...(t.tags ? { tags: nameTags(t.tags) } : {}) }));
}

// JSON of a checked movie, byte arrays shortened and tags named.
export function toJson(file, header, report, movie) {
  return JSON.stringify(
    { file, header, report: { actionBlocks: report.actionBlocks, actions: report.actions }, tags: nameTags(movie.tags) },
    (key, v) => (v instanceof Uint8Array ? { bytes: v.length } : typeof v === "bigint" ? v.toString() : v),
    1,
  );
}
