// Test-only rewriting of a movie before it is played: a frame-1 DoAction that jumps to
// another frame and stops there, so a screenshot can show any frame.
import { movieBytes, readHeader } from "./check.mjs";

export function withGotoFrame(fileBytes, frame) {
  const bytes = movieBytes(fileBytes);
  const header = readHeader(bytes);
  if (!(frame >= 1 && frame <= header.frameCount)) throw new Error(`frame ${frame} outside 1..${header.frameCount}`);
  // GotoFrame(frame - 1), Stop, End.
  const body = [0x81, 0x02, 0x00, (frame - 1) & 0xff, (frame - 1) >> 8, 0x07, 0x00];
  const tag = [(12 << 6) | body.length, 12 >> 2, ...body];
  let at = header.firstTag;
  const first = bytes[at] | (bytes[at + 1] << 8);
  if (first >> 6 === 69) at += 2 + (first & 63);  // after FileAttributes
  const out = new Uint8Array(bytes.length + tag.length);
  out.set(bytes.subarray(0, at));
  out.set(tag, at);
  out.set(bytes.subarray(at), at + tag.length);
  out[0] = 0x46;  // written back uncompressed
  new DataView(out.buffer).setUint32(4, out.length, true);
  return out;
}
