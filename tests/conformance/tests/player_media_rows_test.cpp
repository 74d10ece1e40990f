// Sound objects, the Stage and the connection and stream classes as a movie's first frame
// sees them, each row run in our player and in Ruffle.
#include <gtest/gtest.h>

#include "tests/conformance/tests/ScriptTable.h"

namespace {

using scripttable::Row;

// No row calls done() or waits for a file, so every expected line has to be traced during the
// first frame. This fixes the order for the connection rows: connect() calls onStatus before it
// returns, so the status line stands ahead of the traced answer. Connecting to null gives the
// Success line, then undefined; the server address gives the Failed line, then false. Handlers
// must therefore be set before connect() is called, as these rows do.
TEST(PlayerMediaRows, SoundStageAndStreams) {
    // Pan is not kept as a separate value in the results below but agrees with the four gains.
    // setPan(-30) lowers rr to 70 and leaves ll at 100; setPan(40.6) is cut to 40 and lowers ll to
    // 60. Read back, pan is 100 minus the size of ll when ll is not 100, and otherwise the size of
    // rr minus 100. So ll 50 gives 50, ll -20 gives 80, and ll 100 with rr -30 gives -70. Volumes
    // are cut to integers too: 50.7 reads 50 and 'abc' reads 0, while 150 is not capped.
    const std::vector<Row> rows = {
        // Sound
        {"a sound object's defaults",
         8,
         "var s = new Sound(); trace(s.getVolume()); trace(s.getPan()); var t = s.getTransform();\n"
         "trace([t.ll, t.lr, t.rr, t.rl]); trace(s.duration); trace(s.position);",
         {"100", "0", "100,0,100,0", "undefined", "undefined"}},
        {"volume and pan as the player makes integers of them",
         8,
         "var s = new Sound(); s.setVolume(50.7); trace(s.getVolume()); s.setVolume('abc'); "
         "trace(s.getVolume());\n"
         "s.setVolume(150); trace(s.getVolume()); s.setPan(-30); trace(s.getPan()); var t = "
         "s.getTransform();\n"
         "trace([t.ll, t.lr, t.rr, t.rl]); s.setPan(40.6); trace(s.getPan()); t = s.getTransform();\n"
         "trace([t.ll, t.lr, t.rr, t.rl]);",
         {"50", "0", "150", "-30", "100,0,70,0", "40", "60,0,100,0"},
         "Ruffle differs: it makes NaN the lowest integer"},
        {"setTransform keeps the fields left out",
         8,
         "var s = new Sound(); s.setTransform({ll: 50, lr: 50, rr: 20, rl: 80}); trace(s.getPan());\n"
         "var t = s.getTransform(); trace([t.ll, t.lr, t.rr, t.rl]); s.setTransform({ll: 10});\n"
         "t = s.getTransform(); trace([t.ll, t.lr, t.rr, t.rl]); s.setTransform(5); t = s.getTransform(); "
         "trace(t.ll);",
         {"50", "50,50,20,80", "10,50,20,80", "10"}},
        {"a transform object's members in for..in order",
         8,
         "var t = new Sound().getTransform(); for (var k in t) trace(k + '=' + t[k]);",
         {"rl=0", "rr=100", "lr=0", "ll=100"}},
        {"the sound objects of a clip share its transform; the global one stands apart",
         6,
         "var a = new Sound(this); a.setVolume(30); a.setPan(20); trace(new Sound(_root).getVolume());\n"
         "trace(new Sound(_root).getPan()); trace(new Sound().getVolume()); trace(new Sound().getPan());",
         {"30", "20", "100", "0"}},
        {"a target that names nothing",
         8,
         "var s = new Sound('nothing'); s.setVolume(20); trace(s.getVolume()); trace(s.getPan()); "
         "trace(s.getTransform());",
         {"undefined", "undefined", "undefined"}},
        {"a name that is not exported attaches nothing",
         8,
         "var s = new Sound(); trace(s.attachSound('none')); trace(s.duration); trace(s.start()); "
         "trace(s.position);",
         {"undefined", "undefined", "undefined", "undefined"}},
        {"duration and position are not the prototype's; a value stored hides them",
         8,
         "var s = new Sound(); for (var k in s) trace(k); "
         "trace(Sound.prototype.hasOwnProperty('duration'));\n"
         "s.duration = 5; trace(s.duration);",
         {"false", "5"}},
        // Stage
        {"the stage's defaults",
         8,
         "trace(Stage.scaleMode); trace(Stage.align); trace(Stage.width); trace(Stage.height); "
         "trace(Stage.showMenu);",
         {"showAll", "", "100", "100", "true"}},
        {"alignment letters in the player's order",
         8,
         "var a = ['TL', 'lt', 'xyz', 'BR', 'TBLR', 'R', 'bl'];\n"
         "for (var i = 0; i < a.length; i++) { Stage.align = a[i]; trace(Stage.align); }",
         {"LT", "LT", "", "RB", "LTRB", "R", "LB"}},
        {"scale modes in any case; others give showAll",
         8,
         "var a = ['noscale', 'exactFit', 'NOBORDER', 'foo', 'noScale'];\n"
         "for (var i = 0; i < a.length; i++) { Stage.scaleMode = a[i]; trace(Stage.scaleMode); }\n"
         "trace(Stage.width); Stage.scaleMode = 'showAll';",
         {"noScale", "exactFit", "noBorder", "showAll", "noScale", "100"}},
        {"showMenu is a boolean; the size is read only",
         8,
         "Stage.showMenu = 'x'; trace(Stage.showMenu); Stage.showMenu = 0; trace(Stage.showMenu);\n"
         "Stage.width = 5; trace(Stage.width); trace(Stage.hasOwnProperty('width')); trace(typeof "
         "Stage.addListener);",
         {"true", "false", "100", "true", "function"}},
        {"the stage's names in any case in SWF 6",
         6,
         "trace(Stage.ScaleMode); Stage.SCALEMODE = 'noScale'; trace(Stage.scaleMode); trace(Stage.WIDTH);",
         {"showAll", "noScale", "100"}},
        // NetConnection, NetStream, Video
        {"a connection to nothing succeeds at once",
         8,
         "var nc = new NetConnection(); trace(nc.isConnected);\n"
         "nc.onStatus = function(i) { trace(i.code + ' ' + i.level); };\n"
         "trace(nc.connect(null)); trace(nc.isConnected); trace(nc.uri);",
         {"false", "NetConnection.Connect.Success status", "undefined", "true", "null"}},
        {"a new stream's values",
         8,
         "var nc = new NetConnection(); nc.connect(null); var ns = new NetStream(nc);\n"
         "trace(ns.time); trace(ns.bufferTime); trace(ns.bytesLoaded); trace(ns.bytesTotal);\n"
         "ns.setBufferTime(3); trace(ns.bufferTime); trace(typeof ns.play); trace(typeof "
         "Video.prototype.attachVideo);",
         {"0", "0.1", "0", "0", "3", "function", "function"}},
        {"a connection to a server is refused",
         8,
         "var nc = new NetConnection(); nc.onStatus = function(i) { trace(i.code + ' ' + i.level); };\n"
         "trace(nc.connect('rtmp://example.com/app')); trace(nc.isConnected);",
         {"NetConnection.Connect.Failed error", "false", "false"},
         "Ruffle differs: it tries the server and says nothing within the frame"},
        {"setTransform takes the object's own members, in its order; a getter's counts as 0, unrun",
         8,
         "createEmptyMovieClip('a', 1); var s = new Sound(a);\n"
         "var o = {__proto__: {rr: 5}, rl: undefined, lr: {valueOf: function() { trace('lr'); return 30; "
         "}}};\n"
         "o.addProperty('ll', function() { trace('g'); return 40; }, null);\n"
         "s.setTransform(o); var t = s.getTransform(); trace([t.ll, t.lr, t.rr, t.rl]); trace(s.getPan());",
         {"lr", "0,30,100,0", "100"},
         "Ruffle differs: it reads inherited members and takes the getter's value"},
        {"a sound on a target finds it at each use: by name when it comes, not once renamed",
         8,
         "var s = new Sound('a'); trace(s.getVolume()); createEmptyMovieClip('a', 1); trace(s.getVolume());\n"
         "var u = new Sound(a); a._name = 'b'; trace(u.getVolume()); trace(s.getVolume());",
         {"undefined", "100", "undefined", "undefined"},
         "Ruffle differs: it keeps the clip it found when made"},
        {"pan counts a gain by its size",
         8,
         "var s = new Sound(); s.setTransform({ll: -20, lr: 0, rr: 100, rl: 0}); trace(s.getPan());\n"
         "s.setTransform({ll: 100, rr: -30}); trace(s.getPan()); s.setPan(Infinity); trace(s.getPan());",
         {"80", "-70", "0"},
         "Ruffle differs: it takes the gains' signs"},
        {"ASnative(666, 1) and (666, 2) read and set the scale mode",
         8,
         "Stage.scaleMode = 'noBorder'; var f = ASnative(666, 2); f(); trace(Stage.scaleMode); "
         "f('exactfit');\n"
         "trace(Stage.scaleMode); trace(ASnative(666, 1)()); f('showAll');",
         {"noBorder", "exactFit", "exactFit"},
         "Ruffle differs: it has no such natives"},
    };
    // Several rows depend on steps within their own script. The renaming row needs the clip
    // created between two reads of the same sound: getVolume is undefined before, 100 after, and
    // undefined again once the clip is called 'b'. In the setTransform row the trace inside
    // valueOf proves that lr is converted, while the missing "g" proves the getter never ran,
    // which leaves ll at 0 and pan at 100. The scale mode rows end by setting showAll again, so
    // keep that last assignment when adding to them.
    scripttable::RunTable(rows);
}

}  // namespace
