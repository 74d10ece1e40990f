// Plays a movie, or many one after another, in Ruffle inside Debian's headless Chromium
// (never a downloaded browser), with the pages served from 127.0.0.1 and a new empty
// profile for every run.
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const rigDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const ruffleDir = path.join(rigDir, "node_modules", "@ruffle-rs", "ruffle");

export const CHROMIUM = "/usr/bin/chromium";
export const CHROMIUM_FLAGS = [
  "--headless",
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  // Sound plays (and is decoded) without a click first.
  "--autoplay-policy=no-user-gesture-required",
];

// Lines Ruffle logs for content it only plays leniently ("%cERROR%c core/src/...").
const RUFFLE_PROBLEM = /(?:^|%c|\s)(?:ERROR|WARN)(?:%c|\s|$)/;
const RUFFLE_WARNING = /(?:^|%c|\s)WARN(?:%c|\s|$)/;
// When a slow machine makes Ruffle skip frames it restarts a sound stream at a later block,
// and the MP3 decoder then misses the bit reservoir of the frames before: not the movie's fault.
const RUFFLE_RESYNC = /mpa: invalid main_data_begin, underflow/;
export const isRuffleProblem = (text) => RUFFLE_PROBLEM.test(text) && !RUFFLE_RESYNC.test(text);
export const isRuffleWarning = (text) => RUFFLE_WARNING.test(text);

const mimeTypes = { ".js": "text/javascript", ".wasm": "application/wasm", ".map": "application/json" };

// afterLoad for a page whose player was started stopped (autoplay "off"): gathers the
// movie's trace lines in window.traced from its first frame, sets window.tracing, starts it.
export const START_TRACED = `window.traced = [];
    api.traceObserver = (line) => window.traced.push(String(line));
    window.tracing = true;
    (api.resume ?? api.play).call(api);`;

// A page that plays url in Ruffle on a stage of width x height pixels; config adds to or
// overrides the player settings; afterLoad is script run once the movie has loaded. The page
// keeps the player element and its API as window.rufflePlayer and window.ruffleApi, and a
// load failure as window.ruffleLoadError.
export function rufflePage({ width, height, url, config = {}, afterLoad = "" }) {
  const settings = {
    preferredRenderer: "webgl",
    autoplay: "on",
    unmuteOverlay: "hidden",
    splashScreen: false,
    letterbox: "off",
    contextMenu: "off",
    warnOnUnsupportedContent: false,
    allowScriptAccess: true,
    openUrlMode: "deny",
    publicPath: "/ruffle/",
    polyfills: false,
    logLevel: "warn",
    ...config,
  };
  return `<!doctype html>
<html><head><meta charset="utf-8"><style>html,body{margin:0;padding:0;overflow:hidden;background:#7f7f7f}
#player{display:block;width:${width}px;height:${height}px}</style></head>
<body><script>window.RufflePlayer = window.RufflePlayer || {}; window.RufflePlayer.config = ${JSON.stringify(settings)};</script>
<script src="/ruffle/ruffle.js"></script>
<script>
window.addEventListener("load", async () => {
  const player = window.RufflePlayer.newest().createPlayer();
  player.id = "player";
  document.body.appendChild(player);
  const api = player.ruffle ? player.ruffle() : player;
  window.rufflePlayer = player;
  window.ruffleApi = api;
  try {
    await api.load({ url: ${JSON.stringify(url)}, allowScriptAccess: true });
    ${afterLoad}
  } catch (e) {
    window.ruffleLoadError = String(e);
  }
});
</script></body></html>`;
}

// Serves from 127.0.0.1 what route(pathname) gives ({ body, type }, or null for a 404) and
// the Ruffle package's plain file names under /ruffle/, nothing outside it.
function serve(route) {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, "http://127.0.0.1");
    if (url.pathname === "/favicon.ico") {
      res.writeHead(204);
      res.end();
      return;
    }
    let found = route(url.pathname);
    if (!found && url.pathname.startsWith("/ruffle/")) {
      const name = url.pathname.slice("/ruffle/".length);
      if (/^[\w.-]+$/.test(name) && fs.existsSync(path.join(ruffleDir, name)))
        found = {
          body: fs.readFileSync(path.join(ruffleDir, name)),
          type: mimeTypes[path.extname(name)] ?? "application/octet-stream",
        };
    }
    if (!found) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { "Content-Type": found.type, "Cache-Control": "no-store" });
    res.end(found.body);
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => resolve(server));
  });
}

const HTML = "text/html; charset=utf-8";
const SWF = "application/x-shockwave-flash";
const fileTypes = { ".swf": SWF, ".png": "image/png", ".jpg": "image/jpeg", ".gif": "image/gif", ".txt": "text/plain" };

// A file a movie loads by a relative address (Ruffle takes it from the page's: "/NAME",
// "/page/NAME"): one with that plain name in the folder of one of the movies (files of rows
// sit beside their movies), else none.
function besideMovies(movies, pathname) {
  const m = /^\/(?:page\/|movie\/)?([\w.-]+)$/.exec(pathname);
  if (!m || m[1].startsWith(".")) return null;
  const folders = new Set(movies.filter((movie) => movie.file).map((movie) => path.dirname(path.resolve(movie.file))));
  for (const folder of folders) {
    const file = path.join(folder, m[1]);
    if (fs.existsSync(file) && fs.statSync(file).isFile())
      return { body: fs.readFileSync(file), type: fileTypes[path.extname(file).toLowerCase()] ?? "application/octet-stream" };
  }
  return null;
}

// Debian's headless Chromium on a profile folder.
function launch(profile, viewport, timeout) {
  return chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM,
    headless: true,
    args: CHROMIUM_FLAGS,
    viewport,
    deviceScaleFactor: 1,
    timeout,
  });
}

function requireRig() {
  if (!fs.existsSync(CHROMIUM)) throw new Error(`${CHROMIUM} is missing (Debian package chromium, scripts/install-deps)`);
  if (!fs.existsSync(path.join(ruffleDir, "ruffle.js")))
    throw new Error(`Ruffle is not installed in ${rigDir}/node_modules (run scripts/deps/swf.sh)`);
}

// Plays many movies in one Chromium launch (a new empty profile), each in a tab of its own:
// movies are { bytes, width, height, file, ... } (a movie loads the files beside its file by
// their names), page(movie, url) gives the tab's page for the
// movie at url, and use(tab, movie, problems) runs once the page is open (problems: the
// ERROR and WARN lines Ruffle has logged in the tab so far). A use that throws hands the
// movie and the error to failed(movie, error). Returns how many failed.
export async function forEachMovie(movies, page, use, failed, { tabs = 1 } = {}) {
  requireRig();
  const server = await serve((pathname) => {
    let m;
    if ((m = /^\/page\/(\d+)$/.exec(pathname)) && movies[m[1]])
      return { body: page(movies[m[1]], `/movie/${m[1]}.swf`), type: HTML };
    if ((m = /^\/movie\/(\d+)\.swf$/.exec(pathname)) && movies[m[1]]) return { body: movies[m[1]].bytes, type: SWF };
    return besideMovies(movies, pathname);
  });
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "swfrig-profile-"));
  let failures = 0;
  let context;
  try {
    context = await launch(profile, { width: 1280, height: 1024 }, 60000);
    // Up to `tabs` movies play at once in the one browser, each in a tab of its own.
    let next = 0;
    const worker = async () => {
      while (next < movies.length) {
        const i = next++;
        const movie = movies[i];
        const tab = await context.newPage();
        const problems = [];
        tab.on("console", (msg) => {
          if (isRuffleProblem(msg.text())) problems.push(msg.text());
        });
        try {
          await tab.setViewportSize({ width: Math.max(movie.width, 1), height: Math.max(movie.height, 1) });
          await tab.goto(`http://127.0.0.1:${server.address().port}/page/${i}`, { timeout: 60000 });
          await use(tab, movie, problems);
        } catch (e) {
          failures++;
          failed(movie, e);
        } finally {
          await tab.close().catch(() => {});
        }
      }
    };
    await Promise.all(Array.from({ length: Math.max(1, Math.min(tabs, movies.length)) }, worker));
  } finally {
    if (context) await context.close().catch(() => {});
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  return failures;
}

// A page whose one Ruffle player plays movie after movie: window.playMovie(url) loads the
// movie stopped, puts a trace observer in place (window.traced), then starts it and sets
// window.tracing; a load failure goes to window.ruffleLoadError.
function reusablePage({ width, height, config = {} }) {
  const base = rufflePage({ width, height, url: "", config });
  const start = base.indexOf('<script>\nwindow.addEventListener("load"');
  return `${base.slice(0, start)}<script>
window.addEventListener("load", () => {
  const player = window.RufflePlayer.newest().createPlayer();
  player.id = "player";
  document.body.appendChild(player);
  const api = player.ruffle ? player.ruffle() : player;
  window.rufflePlayer = player;
  window.ruffleApi = api;
  window.playMovie = async (url) => {
    window.traced = [];
    window.tracing = false;
    window.ruffleLoadError = null;
    try {
      await api.load({ url, allowScriptAccess: true });
      api.traceObserver = (line) => window.traced.push(String(line));
      window.tracing = true;
      (api.resume ?? api.play).call(api);
    } catch (e) {
      window.ruffleLoadError = String(e);
    }
  };
});
</script></body></html>`;
}

// Plays many movies in one Chromium launch and, while they succeed, in one tab, so that
// Ruffle is started once: each movie gets a fresh player state from window.playMovie (see
// reusablePage). use(tab, movie, url, problems) plays it (problems: the ERROR and WARN lines
// logged since the movie started); a use that throws hands the movie and the error to
// failed(movie, error), and the next movie gets a new tab. Returns how many failed.
export async function forEachMovieInOneTab(movies, { width, height, config }, use, failed) {
  requireRig();
  const server = await serve((pathname) => {
    let m;
    if (pathname === "/page") return { body: reusablePage({ width, height, config }), type: HTML };
    if ((m = /^\/movie\/(\d+)\.swf$/.exec(pathname)) && movies[m[1]]) return { body: movies[m[1]].bytes, type: SWF };
    return besideMovies(movies, pathname);
  });
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "swfrig-profile-"));
  let failures = 0;
  let context;
  let tab = null;
  const problems = [];
  try {
    context = await launch(profile, { width: Math.max(width, 1), height: Math.max(height, 1) }, 60000);
    for (let i = 0; i < movies.length; ++i) {
      try {
        if (!tab) {
          tab = await context.newPage();
          tab.on("console", (msg) => {
            if (isRuffleProblem(msg.text())) problems.push(msg.text());
          });
          await tab.goto(`http://127.0.0.1:${server.address().port}/page`, { timeout: 60000 });
          await tab.waitForFunction(() => window.playMovie, null, { timeout: 60000 });
        }
        problems.length = 0;
        await use(tab, movies[i], `/movie/${i}.swf`, problems);
      } catch (e) {
        failures++;
        failed(movies[i], e);
        if (tab) await tab.close().catch(() => {});
        tab = null;
      }
    }
  } finally {
    if (context) await context.close().catch(() => {});
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  return failures;
}

// Opens the page in Debian's headless Chromium with a new empty profile, waits until Ruffle
// has loaded "/movie.swf" and hands the tab, the movie's metadata and one frame period in
// ms to use(tab, metadata, frameMs). Throws when Ruffle logs an error or warning; with
// allowWarnings, warnings are returned (warnings) instead. With traced, the movie's trace
// lines gather in window.traced from its first frame.
export async function withPlayer(
  files,
  { width, height, timeout = 60000, renderer = "webgl", allowWarnings = false, traced = false },
  use,
) {
  requireRig();
  // Started stopped, so the observer is in place before the first frame runs.
  const config = traced ? { preferredRenderer: renderer, autoplay: "off" } : { preferredRenderer: renderer };
  const afterLoad = traced ? START_TRACED : "";
  const server = await serve((pathname) => {
    if (pathname === "/")
      return { body: rufflePage({ width, height, url: "/movie.swf", config, afterLoad }), type: HTML };
    return Object.hasOwn(files, pathname) ? { body: files[pathname], type: SWF } : null;
  });
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "swfshot-profile-"));
  const problems = [];
  const warnings = [];
  const log = [];
  let context;
  try {
    context = await launch(profile, { width: Math.max(width, 1), height: Math.max(height, 1) }, timeout);
    const tab = context.pages()[0] ?? (await context.newPage());
    tab.on("console", (msg) => {
      const line = `${msg.type()}: ${msg.text()}`;
      log.push(line);
      if (!isRuffleProblem(msg.text())) return;
      (allowWarnings && isRuffleWarning(msg.text()) ? warnings : problems).push(line);
    });
    tab.on("pageerror", (e) => problems.push(`page error: ${e.message}`));
    await tab.goto(`http://127.0.0.1:${server.address().port}/`, { timeout });
    await tab.waitForFunction(() => window.ruffleLoadError || (window.ruffleApi && window.ruffleApi.metadata), null, {
      timeout,
    });
    const loadError = await tab.evaluate(() => window.ruffleLoadError ?? null);
    if (loadError) throw new Error(`Ruffle cannot load the movie: ${loadError}`);
    const metadata = await tab.evaluate(() => {
      const m = window.ruffleApi.metadata;
      return { width: m.width, height: m.height, frameRate: m.frameRate, numFrames: m.numFrames, swfVersion: m.swfVersion };
    });
    const frameMs = Math.ceil(1000 / Math.max(metadata.frameRate, 1)) + 50;
    const result = await use(tab, metadata, frameMs);
    if (problems.length) throw new Error(`Ruffle reported problems:\n${problems.join("\n")}`);
    return { ...result, metadata, log, warnings };
  } finally {
    if (context) await context.close().catch(() => {});
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

// Calls an ExternalInterface callback the movie registered.
export async function callback(tab, name, args = []) {
  return tab.evaluate(
    ([n, a]) => {
      const p = window.rufflePlayer;
      if (typeof p[n] !== "function") throw new Error(`the movie registered no callback ${n}`);
      return p[n](...a);
    },
    [name, args],
  );
}

// Waits for two of the page's animation frames. Ruffle plays and draws in them, catching up
// with the time a loaded machine held it back, so once they ran it has played and drawn up
// to now.
export async function caughtUp(tab) {
  await tab.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
}

// A screenshot of the stage as it stands once Ruffle has caught up.
export async function screenshot(tab, out, timeout = 60000) {
  await caughtUp(tab);
  await tab.locator("#player").screenshot({ path: out, timeout });
}

// Loads the movie, waits ms after its first frame was shown (Ruffle shows it one frame period
// after loading), plus settle more frame periods (for a frame-1 goto; after the movie traced
// waitLine when one is given), runs the calls (each an
// ExternalInterface callback name and optional argument, one frame apart) and takes a
// screenshot of the stage when out is given. Throws when Ruffle logs an error or warning
// (with allowWarnings: an error).
export async function play(
  movie,
  {
    width,
    height,
    ms = 500,
    settle = 0,
    waitLine = null,
    calls = [],
    out = null,
    timeout = 60000,
    renderer = "webgl",
    allowWarnings = false,
  },
) {
  const options = { width, height, timeout, renderer, allowWarnings, traced: waitLine !== null };
  return withPlayer({ "/movie.swf": movie }, options, async (tab, metadata, frameMs) => {
    if (waitLine !== null)
      await tab.waitForFunction((line) => window.traced?.includes(line), waitLine, { timeout, polling: 20 });
    await tab.waitForTimeout(frameMs * (1 + settle) + ms);
    const results = [];
    for (const { name, arg, click } of calls) {
      if (click) {
        // Over first, then press and release: a button sees each transition.
        await tab.mouse.move(click[0], click[1]);
        await tab.waitForTimeout(frameMs);
        await tab.mouse.down();
        await tab.waitForTimeout(frameMs);
        await tab.mouse.up();
        await tab.waitForTimeout(frameMs * 2);
        continue;
      }
      const value = await callback(tab, name, arg === undefined ? [] : [arg]);
      results.push({ name, arg, value: value ?? null });
      // A goto's frame actions run on the player's next tick.
      await tab.waitForTimeout(frameMs);
    }
    if (out) await screenshot(tab, out, timeout);
    return { results };
  });
}
