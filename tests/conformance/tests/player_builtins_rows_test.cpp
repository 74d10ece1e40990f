// Built-ins ordinary movies touch that this player can only answer as a machine without
// them would: Accessibility, Camera and Microphone, context menus, XMLSocket (refused, as
// every network address is) and LocalConnection between the player's movies; a clip's SWF
// version; members with an empty name; and the names each class of Flash Player 8 has.
#include <gtest/gtest.h>

#include "ClipMovies.h"
#include "ScriptTable.h"

namespace {

using clipmovies::Builder;
using clipmovies::ClipRow;
using scripttable::Row;

const char kEmptyNameNote[] = "Ruffle differs: it neither stores nor reads a member with an empty name";

TEST(PlayerBuiltinsRows, EmptyNames) {
    const std::vector<Row> rows = {
        {"a member with an empty name is an ordinary member",
         8,
         "var o = {}; o[''] = 1; trace(o['']); trace(o.hasOwnProperty('')); for (var k in o) trace('[' + k + "
         "']');\n"
         "trace(delete o['']); trace(o['']); trace(o.hasOwnProperty(''));",
         {"1", "true", "[]", "true", "undefined", "false"},
         kEmptyNameNote},
        {"undefined names the empty member before version 7",
         6,
         "var o = {}; o[undefined] = 2; trace(o['']); o[''] = 3; trace(o[undefined]);",
         {"2", "3"},
         kEmptyNameNote},
        {"from version 7 undefined names its own member",
         8,
         "var o = {}; o[undefined] = 2; trace(o['']); trace(o['undefined']);",
         {"undefined", "2"}},
        {"an empty variable path names nothing, nor does a clip's empty member",
         8,
         "set('', 5); trace(eval('')); this.createEmptyMovieClip('c', 1); trace(c['']); trace(_root['']);",
         {"undefined", "undefined", "undefined"}},
    };
    scripttable::RunTable(rows);
}

TEST(PlayerBuiltinsRows, DevicesAndVersions) {
    const std::vector<Row> rows = {
        {"getSWFVersion gives the movie's version",
         8,
         "trace(this.getSWFVersion()); trace(this.createEmptyMovieClip('c', 1).getSWFVersion());",
         {"8", "8"}},
        {"getSWFVersion in a movie of version 6", 6, "trace(getSWFVersion());", {"6"}},
        {"attachAudio with no microphone does nothing",
         8,
         "trace(this.attachAudio(Microphone.get())); trace(typeof this.attachAudio);",
         {"undefined", "function"}},
        {"Accessibility is never active",
         8,
         "trace(Accessibility.isActive()); trace(Accessibility.updateProperties()); "
         "trace(Accessibility.sendEvent(this, 0, 1));",
         {"false", "undefined", "undefined"}},
        {"no cameras and no microphones",
         8,
         "trace(Camera.get()); trace(Camera.get(0)); trace(Camera.names.length); trace(Camera.names "
         "instanceof Array);\n"
         "trace(Microphone.get()); trace(Microphone.get(1)); trace(Microphone.names.length);\n"
         "var c = new Camera(); trace(typeof c); trace(c.setMode(160, 120, 15)); trace(new "
         "Microphone().setGain(50));",
         {"null", "null", "0", "true", "null", "null", "0", "object", "undefined", "undefined"}},
    };
    scripttable::RunTable(rows);
}

TEST(PlayerBuiltinsRows, ContextMenus) {
    const std::string items =
        "function items(m) { var a = []; for (var k in m.builtInItems) a.push(k + '=' + m.builtInItems[k]); "
        "a.sort(); return a.join(' '); }\n";
    const std::vector<Row> rows = {
        {"a new menu shows every built-in item and no custom ones",
         8,
         items + "var m = new ContextMenu(); trace(items(m)); trace(m.customItems.length); "
                 "trace(m.customItems instanceof Array);",
         {"forward_back=true loop=true play=true print=true quality=true rewind=true save=true zoom=true",
          "0", "true"}},
        {"hideBuiltInItems hides all but save",
         8,
         items + "var m = new ContextMenu(); trace(m.hideBuiltInItems()); trace(items(m));",
         {"undefined",
          "forward_back=false loop=false play=false print=false quality=false rewind=false save=true "
          "zoom=false"}},
        {"the menu's handler; its members in for..in order",
         8,
         "function f() {} var m = new ContextMenu(f); trace(m.onSelect == f); for (var k in m) trace(k);",
         {"true", "customItems", "builtInItems", "onSelect"}},
        {"a menu made without a handler",
         8,
         "var m = new ContextMenu(); trace(m.onSelect); trace(typeof m.onSelect);",
         {"undefined", "undefined"},
         "Ruffle differs: it makes an object of the missing handler"},
        {"copy: the same handler and items in a new list, built-in choices copied",
         8,
         items +
             "function f() {} var m = new ContextMenu(f); var i = new ContextMenuItem('A', f);\n"
             "m.customItems.push(i); m.builtInItems.zoom = false; var c = m.copy();\n"
             "trace(c.onSelect == f); trace(c.customItems.length + ' ' + (c.customItems[0] == i) + ' ' + "
             "(c.customItems == m.customItems));\n"
             "trace((c.builtInItems == m.builtInItems) + ' ' + items(c)); trace(c instanceof ContextMenu);",
         {"true", "1 true false",
          "false forward_back=true loop=true play=true print=true quality=true rewind=true save=true "
          "zoom=false",
          "true"}},
        {"an item's fields as given and their defaults",
         8,
         "function f() {} var i = new ContextMenuItem('Hi', f, true, false, false);\n"
         "trace([i.caption, i.onSelect == f, i.separatorBefore, i.enabled, i.visible]);\n"
         "var j = new ContextMenuItem('X'); trace([j.caption, j.onSelect, j.separatorBefore, j.enabled, "
         "j.visible]);\n"
         "var k = new ContextMenuItem(5, 6, 1, 0, 'a'); trace([typeof k.caption, k.onSelect, "
         "k.separatorBefore, "
         "typeof k.separatorBefore, k.enabled, k.visible]);\n"
         "var n = []; for (var p in j) n.push(p); n.sort(); trace(n);",
         {"Hi,true,true,false,false", "X,undefined,false,true,true", "string,6,true,boolean,false,true",
          "caption,enabled,separatorBefore,visible"}},
        {"an item's copy",
         8,
         "function f() {} var i = new ContextMenuItem('Hi', f, true, false, false); var c = i.copy();\n"
         "trace([c.caption, c.onSelect == f, c.separatorBefore, c.enabled, c.visible, c == i, "
         "c instanceof ContextMenuItem]);",
         {"Hi,true,true,false,false,false,true"}},
        {"clips and fields hold a menu",
         8,
         "var m = new ContextMenu(); trace(_root.menu); _root.menu = m; trace(_root.menu == m);\n"
         "this.createTextField('t', 1, 0, 0, 50, 20); t.menu = m; trace(t.menu == m);",
         {"undefined", "true", "true"}},
    };
    scripttable::RunTable(rows);
}

TEST(PlayerBuiltinsRows, SocketsAndLocalConnections) {
    const std::vector<Row> rows = {
        ClipRow("a socket's connect starts and is refused after the frame", 8,
                [](Builder& m) {
                    m.Root(
                        {.script =
                             "var s = new XMLSocket();\n"
                             "s.onConnect = function(ok) { trace('onConnect ' + ok + ' ' + "
                             "arguments.length); };\n"
                             "trace(s.connect('localhost', 2000)); trace(s.connect('example.com', 2001));\n"
                             "var t = new XMLSocket(); t.onConnect = function(ok) { trace('t ' + ok); };\n"
                             "trace(t.connect(null, 3000)); t.close(); trace('f1');"});
                    m.Root({.script = "trace('f2');"});
                    m.Root({.script = "trace('f3');"});
                },
                {"true", "true", "true", "f1", "onConnect false 1", "f2", "f3"}),
        {"a socket's data reaches onXML as XML",
         8,
         "var s = new XMLSocket(); s.onXML = function(x) { trace(x.firstChild.nodeName + ' ' + (x instanceof "
         "XML)); "
         "};\n"
         "s.onData('<a><b/></a>'); trace(typeof XMLSocket.prototype.onConnect);",
         {"a true", "function"}},
        ClipRow(
            "local connections by name, their messages after the frame", 8,
            [](Builder& m) {
                m.Root({.script =
                            "var r = new LocalConnection(); var s = new LocalConnection();\n"
                            "r.m = function(a, b) { trace('m ' + a + ' ' + b + ' ' + (this == r)); };\n"
                            "s.onStatus = function(i) { var a = []; for (var k in i) a.push(k + '=' + i[k]); "
                            "trace('status ' + a); };\n"
                            "trace(r.connect('Chan')); trace(s.connect('chan')); trace(r.connect('other')); "
                            "trace(s.connect('_u'));\n"
                            "trace(s.send('CHAN', 'm', 1, 'two')); trace(s.send('localhost:chan', 'm', 3)); "
                            "trace(s.send('chan', 'none')); trace(s.send('x:y', 'm'));\n"
                            "trace(s.send()); trace(s.send('chan')); trace(r.domain()); trace('f1');"});
                m.Root({.script = "trace('f2');"});
            },
            {"true", "false", "false", "true", "true", "true", "true", "true", "false", "false", "localhost",
             "f1", "status level=status", "m 1 two true", "status level=status", "m 3 undefined true",
             "status level=status", "status level=error", "f2"}),
        ClipRow("names a receiver may not take; close frees a name", 8,
                [](Builder& m) {
                    m.Root({.script =
                                "var r = new LocalConnection();\n"
                                "trace(r.connect('a:b')); trace(r.connect('')); trace(r.connect()); "
                                "trace(r.connect(5));\n"
                                "trace(r.connect('x')); r.close(); var q = new LocalConnection(); "
                                "trace(q.connect('X'));\n"
                                "q.gone = function() { trace('gone'); }; var s = new LocalConnection(); "
                                "s.onStatus = function(i) { trace(i.level); };\n"
                                "s.send('x', 'gone'); q.close(); trace('f1');"});
                    m.Root({.script = "trace('f2');"});
                },
                {"false", "false", "false", "false", "true", "true", "f1", "error", "f2"}),
    };
    scripttable::RunTable(rows, clipmovies::RunLonger);
}

}  // namespace
