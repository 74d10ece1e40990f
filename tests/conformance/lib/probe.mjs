// Drives a show the way the desktop hosts drive the player control, through the rig's host
// movie (host/HostMovie.h): the show plays in level 1 and the host's ExternalInterface
// callbacks read its variables, move its timelines and tell its frame. Paths are given as
// the hosts give them, with the show as the root; here they become player paths.
import { callback, screenshot, withPlayer } from "./player.mjs";

const SHOW = "_level1";

// A variable path read in the show's root timeline: slash ("/clip:var") and dot
// ("clip.var") paths are the show's own there; only a leading _root or _level0 (the show,
// in the control) must name level 1.
export function showVariable(path) {
  return path.replace(/^(?:_root|_level0)(?=$|[./:])/, SHOW);
}

// A timeline path as a player path: "/" (or nothing) is the show's root, "/a/b" and "a/b"
// clips below it, "_root.a" and "a.b" the same in dot form.
export function showTarget(path) {
  const p = showVariable(path);
  if (p === "" || p === "/") return SHOW;
  if (p === SHOW || p.startsWith(SHOW + "/") || p.startsWith(SHOW + ".")) return p;
  if (p.startsWith("/")) return SHOW + p;
  return SHOW + (p.includes("/") || !p.includes(".") ? "/" : ".") + p;
}

// The steps a probe runs, by their key; "get" and "frame" read a value.
const ACTIONS = {
  get: (tab, step) => callback(tab, "GetVariable", [showVariable(String(step.get))]),
  gotoFrame: (tab, step) => callback(tab, "TGotoFrame", [showTarget(step.target ?? "/"), Number(step.gotoFrame)]),
  gotoLabel: (tab, step) => callback(tab, "TGotoLabel", [showTarget(step.target ?? "/"), String(step.gotoLabel)]),
  play: (tab) => callback(tab, "Play"),
  stop: (tab) => callback(tab, "Stop"),
  frame: (tab) => callback(tab, "FrameNum"),
  // The pointer over a stage point (pixels), and a press and release there: a button sees
  // each transition, one moment apart.
  mouse: (tab, step) => tab.mouse.move(step.mouse[0], step.mouse[1]),
  click: async (tab, step) => {
    await tab.mouse.move(step.click[0], step.click[1]);
    await tab.waitForTimeout(100);
    await tab.mouse.down();
    await tab.waitForTimeout(100);
    await tab.mouse.up();
  },
  // A key pressed and released on the player (it has the focus once the stage was clicked).
  key: (tab, step) => tab.keyboard.press(step.key),
};

const isPoint = (p) => Array.isArray(p) && p.length === 2 && p.every((v) => Number.isFinite(v));

export function checkSteps(steps) {
  if (!Array.isArray(steps)) throw new Error("the steps must be a JSON array");
  for (const step of steps) {
    const keys = Object.keys(step ?? {}).filter((k) => !["target", "shot", "until", "changed"].includes(k));
    const known = keys.filter((k) => k in ACTIONS || k === "wait");
    if (known.length > 1 || keys.length !== known.length || (keys.length === 0 && !step?.shot))
      throw new Error(`bad step ${JSON.stringify(step)}: one of ${[...Object.keys(ACTIONS), "wait", "shot"].join(", ")}`);
    if ("wait" in step && !(Number(step.wait) >= 0)) throw new Error(`bad wait ${JSON.stringify(step)}`);
    for (const k of ["until", "changed"])
      if (k in step && !("get" in step || "frame" in step)) throw new Error(`"${k}" goes with "get" or "frame": ${JSON.stringify(step)}`);
    for (const k of ["mouse", "click"])
      if (k in step && !isPoint(step[k])) throw new Error(`bad point ${JSON.stringify(step)}`);
    if ("key" in step && !/^[A-Za-z0-9]+$/.test(String(step.key))) throw new Error(`bad key ${JSON.stringify(step)}`);
  }
}

// Loads the host movie with the show and runs the steps in order: each action one frame
// apart (a goto's frame actions run on the player's next tick), "wait" pauses that many ms,
// and a step's "shot" writes a screenshot of the stage after it (shotPath maps its name to
// a file). A read with "until" is repeated, a frame apart, until it reads that value (with
// "changed": a value other than the read before it) or the timeout passes, so that a probe
// waits for the show instead of guessing how long it takes.
// Returns the steps with the value each read.
export async function probe(host, show, frameCount, { width, height, steps, shotPath, timeout = 60000, renderer }) {
  checkSteps(steps);
  const files = { "/movie.swf": host, "/show.swf": show };
  return withPlayer(files, { width, height, timeout, renderer }, async (tab, metadata, frameMs) => {
    // The show is in level 1 once all its frames are loaded; it has shown its first frame
    // one frame period later.
    const start = Date.now();
    for (;;) {
      const loaded = await callback(tab, "ShowFrames").catch(() => undefined);
      if (loaded >= frameCount) break;
      if (Date.now() - start > timeout) throw new Error(`the show did not load into level 1 (frames ${loaded})`);
      await tab.waitForTimeout(50);
    }
    await tab.waitForTimeout(frameMs);
    const results = [];
    let lastRead;
    for (const step of steps) {
      const result = { ...step };
      const key = Object.keys(step).find((k) => k in ACTIONS);
      if ("wait" in step) {
        await tab.waitForTimeout(Number(step.wait));
      } else if (key) {
        let value = await ACTIONS[key](tab, step);
        const waited = (v) =>
          ("until" in step && String(v) !== String(step.until)) || (step.changed && String(v) === String(lastRead));
        const since = Date.now();
        while (waited(value) && Date.now() - since < timeout) {
          await tab.waitForTimeout(frameMs);
          value = await ACTIONS[key](tab, step);
        }
        if (key === "get" || key === "frame") result.value = lastRead = value ?? null;
        await tab.waitForTimeout(frameMs);
      }
      if (step.shot) {
        result.shot = shotPath(String(step.shot));
        await screenshot(tab, result.shot, timeout);
      }
      results.push(result);
    }
    return { steps: results };
  });
}
