// The script written beside web pages, run as a page runs it: the call of the page
// template writes one object element with its parameters and one embed element.
"use strict";
const assert = require("assert");
const fs = require("fs");
const vm = require("vm");

const written = [];
const context = { document: { write: (html) => written.push(html) } };
vm.createContext(context);
vm.runInContext(fs.readFileSync(process.argv[2], "utf8"), context);

function run(...args) {
  written.length = 0;
  context.args = args;
  vm.runInContext("AC_FL_RunContent.apply(null, args)", context);
  assert.strictEqual(written.length, 1);
  return written[0];
}

// The arguments of the page template's call.
const page = run("codebase", "http://download.example/pub/shockwave/cabs/flash/swflash.cab#version=6,0,29,0",
  "wmode", "transparent", "width", "640", "height", "480", "src", "swf/show", "movie", "swf/show",
  "quality", "best", "loop", "false", "pluginspage", "http://www.example/go/getflashplayer");
assert.strictEqual(page,
  '<object codebase="http://download.example/pub/shockwave/cabs/flash/swflash.cab#version=6,0,29,0"' +
  ' width="640" height="480" classid="clsid:D27CDB6E-AE6D-11cf-96B8-444553540000">' +
  '<param name="wmode" value="transparent"><param name="movie" value="swf/show.swf">' +
  '<param name="quality" value="best"><param name="loop" value="false">' +
  '<embed wmode="transparent" width="640" height="480" src="swf/show.swf" quality="best" loop="false"' +
  ' pluginspage="http://www.example/go/getflashplayer" type="application/x-shockwave-flash"></embed></object>');

// Values cannot break out of their attributes; a name without a value is ignored; an
// extension already there is kept.
const hostile = run("src", 'a"><script>x()</script>', "movie", "m.SWF", "width");
assert.ok(hostile.includes('src="a&quot;&gt;&lt;script&gt;x()&lt;/script&gt;.swf"'));
assert.ok(hostile.includes('<param name="movie" value="m.SWF">'));
assert.ok(!hostile.includes("width"));
assert.ok(!hostile.includes("<script>"));
console.log("AC_RunActiveContent: ok");
