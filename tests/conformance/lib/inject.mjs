// Test-only rewriting of a movie before it is played, so a screenshot can show any frame:
// frame 1 jumps to the frame when it has loaded, and stops the movie either way. Ruffle
// plays a movie while it is still reading it, and has not read far into a long one when
// the first frame is shown: then a clip of two empty frames placed in frame 1 asks on each
// pass whether the frame has loaded, jumps there and stops the movie and itself. A Stop at
// the start of the frame holds the movie there should its own actions play it on first.
// Either way the jump traces SHOWN_LINE, so a shot can wait for it rather than for time.
import { movieBytes, readHeader } from "./check.mjs";

const le16 = (v) => [v & 0xff, (v >> 8) & 0xff];
const le32 = (v) => [v & 0xff, (v >> 8) & 0xff, (v >> 16) & 0xff, (v >>> 24) & 0xff];
const tag = (code, body) => [(code << 6) | 0x3f, code >> 2, ...le32(body.length), ...body];
const doAction = (body) => tag(12, body);
const SHOW_FRAME = [0x40, 0x00];
// An id and a depth the movies we check never reach.
const JUMPER_ID = 0xffff;
const JUMPER_DEPTH = 16000;
export const SHOWN_LINE = "swfframes: jumped";
// Push SHOWN_LINE, Trace.
const traceShown = () => {
  const text = [...SHOWN_LINE].map((c) => c.charCodeAt(0));
  return [0x96, ...le16(text.length + 2), 0x00, ...text, 0x00, 0x26];
};

// The clip: SetTarget "/", WaitForFrame(frame - 1) skipping 6, GotoFrame(frame - 1), trace
// SHOWN_LINE, Stop, SetTarget "", Stop (the clip itself), SetTarget "", End; then an empty
// second frame.
function jumper(frame) {
  const at = le16(frame - 1);
  const toRoot = [0x8b, 0x02, 0x00, 0x2f, 0x00];
  const toSelf = [0x8b, 0x01, 0x00, 0x00];
  const actions = [
    ...toRoot, 0x8a, 0x03, 0x00, ...at, 6, 0x81, 0x02, 0x00, ...at, ...traceShown(), 0x07, ...toSelf, 0x07,
    ...toSelf, 0x00,
  ];
  return [
    ...tag(39, [...le16(JUMPER_ID), ...le16(2), ...doAction(actions), ...SHOW_FRAME, ...SHOW_FRAME, 0x00, 0x00]),
    ...tag(26, [0x02, ...le16(JUMPER_DEPTH), ...le16(JUMPER_ID)]),  // PlaceObject2 with a character
  ];
}

// Byte offset where frame `frame` (1-based) starts: after frame - 1 ShowFrame tags.
function frameStart(bytes, firstTag, frame) {
  let at = firstTag;
  for (let shown = 0; shown < frame - 1; ) {
    if (at + 2 > bytes.length) throw new Error(`frame ${frame} is past the movie's tags`);
    const head = bytes[at] | (bytes[at + 1] << 8);
    let length = head & 63;
    let size = 2;
    if (length === 63) {
      if (at + 6 > bytes.length) throw new Error(`frame ${frame} is past the movie's tags`);
      length = (bytes[at + 2] | (bytes[at + 3] << 8) | (bytes[at + 4] << 16) | (bytes[at + 5] << 24)) >>> 0;
      size = 6;
    }
    if (head >> 6 === 1) ++shown;
    if (head >> 6 === 0) throw new Error(`frame ${frame} is past the movie's End`);
    at += size + length;
  }
  return at;
}

export function withGotoFrame(fileBytes, frame) {
  const bytes = movieBytes(fileBytes);
  const header = readHeader(bytes);
  if (!(frame >= 1 && frame <= header.frameCount)) throw new Error(`frame ${frame} outside 1..${header.frameCount}`);
  const target = le16(frame - 1);
  const hold = doAction([0x07, 0x00]);
  // WaitForFrame(frame - 1) skipping 3, GotoFrame(frame - 1), trace SHOWN_LINE, Stop, End.
  const jump = [
    ...doAction([0x8a, 0x03, 0x00, ...target, 3, 0x81, 0x02, 0x00, ...target, ...traceShown(), 0x07, 0x00]),
    ...jumper(frame),
  ];
  let at = header.firstTag;
  const first = bytes[at] | (bytes[at + 1] << 8);
  if (first >> 6 === 69) at += 2 + (first & 63);  // after FileAttributes
  const inserts = [{ at, tag: jump }];
  if (frame > 1) inserts.push({ at: frameStart(bytes, header.firstTag, frame), tag: hold });
  const out = new Uint8Array(bytes.length + inserts.reduce((n, i) => n + i.tag.length, 0));
  let from = 0, to = 0;
  for (const { at: p, tag } of inserts) {
    out.set(bytes.subarray(from, p), to);
    to += p - from;
    out.set(tag, to);
    to += tag.length;
    from = p;
  }
  out.set(bytes.subarray(from), to);
  out[0] = 0x46;  // written back uncompressed
  new DataView(out.buffer).setUint32(4, out.length, true);
  return out;
}
