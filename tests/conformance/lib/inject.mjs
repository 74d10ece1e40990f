// Test-only rewriting of a movie before it is played, so a screenshot can show any frame:
// frame 1 jumps to the frame and stops there once that frame has loaded; while it has not
// (Ruffle plays a movie as its bytes stream in), the movie plays on and a Stop placed at
// the start of the frame holds it there.
import { movieBytes, readHeader } from "./check.mjs";

const doAction = (body) => [(12 << 6) | 0x3f, 12 >> 2, ...le32(body.length), ...body];
const le32 = (v) => [v & 0xff, (v >> 8) & 0xff, (v >> 16) & 0xff, (v >>> 24) & 0xff];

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
  const lo = (frame - 1) & 0xff, hi = (frame - 1) >> 8;
  // WaitForFrame(frame - 1) skipping 2, GotoFrame(frame - 1), Stop, End.
  const jump = doAction([0x8a, 0x03, 0x00, lo, hi, 0x02, 0x81, 0x02, 0x00, lo, hi, 0x07, 0x00]);
  const hold = doAction([0x07, 0x00]);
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
