// Test-only rewriting of a movie before it is played, so a screenshot can show any frame:
// frame 1 jumps to the frame when it has loaded, and stops the movie either way. Ruffle
// plays a movie while it is still reading it, and has not read far into a long one when
// the first frame is shown: then a clip of two empty frames placed in frame 1 asks on each
// pass whether the frame has loaded, jumps there and stops the movie and itself. Ruffle's
// WaitForFrame(n) answers whether n frames have loaded (one fewer than Flash asks for), and a
// goto to a frame it has not read leaves the picture of the frame before: the jump waits for
// the 1-based number. A Stop at the start of the frame holds the movie there should its own
// actions play it on first, and traces SHOWN_LINE, so a shot can wait for the frame itself
// rather than for time.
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
// WaitForFrame(frame) skipping `skip`.
const waitFor = (frame, skip) => [0x8a, 0x03, 0x00, ...le16(frame), skip];
const gotoFrame = (frame) => [0x81, 0x02, 0x00, ...le16(frame - 1)];

// The clip: SetTarget "/", WaitForFrame skipping 4, GotoFrame, Stop, SetTarget "", Stop (the
// clip itself), SetTarget "", End; then an empty second frame.
function jumper(frame) {
  const toRoot = [0x8b, 0x02, 0x00, 0x2f, 0x00];
  const toSelf = [0x8b, 0x01, 0x00, 0x00];
  const actions = [...toRoot, ...waitFor(frame, 4), ...gotoFrame(frame), 0x07, ...toSelf, 0x07, ...toSelf, 0x00];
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
  // At the frame: trace SHOWN_LINE, Stop.
  const hold = doAction([...traceShown(), 0x07, 0x00]);
  // WaitForFrame skipping 1, GotoFrame, Stop, End; frame 1 holds itself here.
  const jump = [
    ...doAction(frame > 1 ? [...waitFor(frame, 1), ...gotoFrame(frame), 0x07, 0x00] : [0x07, ...traceShown(), 0x00]),
    ...(frame > 1 ? jumper(frame) : []),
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
