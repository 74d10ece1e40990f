// Built-ins ordinary movies touch that this player can only answer as a machine without
// them would: Accessibility, Camera and Microphone, context menus, XMLSocket (refused, as
// every network address is) and LocalConnection between the player's movies, the file
// dialogs of FileReference, the settings panel; a clip's SWF version; members with an empty
// name; and the names each class of Flash Player 8 has.
#include <gtest/gtest.h>

#include "ClipMovies.h"
#include "ScriptTable.h"

namespace {

using clipmovies::Builder;
using clipmovies::ClipRow;
using scripttable::Row;

// The first row would trace a third line from its for..in loop if the member had been kept under
// some hidden name, so the two expected lines also prove that the loop finds nothing. The version
// 6 and version 8 rows write through the same expression, o[undefined]: in 6 the name becomes the
// empty string and the 2 is lost, in 8 it becomes the word undefined and the 2 is read back under
// it.
TEST(PlayerBuiltinsRows, EmptyNames) {
    // A member with no name is neither stored nor read; undefined is such a name before
    // version 7.
    const std::vector<Row> rows = {
        {"a member with an empty name is not kept",
         8,
         "var o = {}; o[''] = 1; trace(o['']); trace(o.hasOwnProperty('')); for (var k in o) trace('[' + k + "
         "']');",
         {"undefined", "false"}},
        {"undefined names no member before version 7",
         6,
         "var o = {}; o[undefined] = 2; trace(o['']); trace(o[undefined]);",
         {"undefined", "undefined"}},
        {"from version 7 undefined names its own member",
         8,
         "var o = {}; o[undefined] = 2; trace(o['']); trace(o['undefined']);",
         {"undefined", "2"}},
        {"an empty variable path names nothing, nor does a clip's empty member",
         8,
         "set('', 5); trace(eval('')); this.createEmptyMovieClip('c', 1); trace(c['']); trace(_root['']);",
         {"undefined", "undefined", "undefined"}},
    };
    // None of these rows carries a note of a difference, so the same lines are expected of Ruffle.
    scripttable::RunTable(rows);
}

// A missing device is told apart from a missing class: Camera and Microphone exist as constructors
// and their names lists are real, empty arrays, while get answers null, with an index or without.
// Movies test for that null, so undefined would not do in its place. An object made with new can
// still be called, and its methods answer undefined.
TEST(PlayerBuiltinsRows, DevicesAndVersions) {
    // The version 5 row uses typeof because it asks which names the movie can see, not what they
    // do. The attachAudio method and exactSettings are hidden from it, but getSWFVersion,
    // ContextMenu, Camera and Accessibility are not, so hiding by version has to be decided name
    // by name. The clip made by createEmptyMovieClip reports 8, the version of the movie that made
    // it.
    const std::vector<Row> rows = {
        {"getSWFVersion gives the movie's version",
         8,
         "trace(this.getSWFVersion()); trace(this.createEmptyMovieClip('c', 1).getSWFVersion());",
         {"8", "8"}},
        {"getSWFVersion in a movie of version 6", 6, "trace(getSWFVersion());", {"6"}},
        {"what a version 5 movie sees of them",
         5,
         "trace(typeof this.attachAudio); trace(typeof System.exactSettings); trace(typeof "
         "this.getSWFVersion);\n"
         "trace(typeof ContextMenu); trace(typeof Camera); trace(typeof Accessibility);",
         {"undefined", "undefined", "function", "function", "function", "object"}},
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
    // These rows have no difference notes either; a change that needs one here would mean that our
    // player has moved away from what both answer now.
    scripttable::RunTable(rows);
}

// A menu keeps its built-in choices in one object of flags and its custom items in an array. The
// rows fix which of these are shared and which are made anew, since movies change them in place
// after construction or after a copy.
TEST(PlayerBuiltinsRows, ContextMenus) {
    // Lists the flags as name=value pairs. They are sorted because for..in order is not what these
    // rows are about; the row on a menu's own members leaves its loop unsorted so as to pin that
    // order. The text ends in a newline and is put in front of each row that calls it.
    const std::string items =
        "function items(m) { var a = []; for (var k in m.builtInItems) a.push(k + '=' + m.builtInItems[k]); "
        "a.sort(); return a.join(' '); }\n";
    // In the copy row zoom is set to false before copying and the copy shows it, with the
    // comparison proving that both menus hold the very same object; a later change through either
    // would be seen in both. The list of custom items is a new array holding the same item. In the
    // item row the arguments 5, 6, 1, 0, 'a' show the conversions: the caption becomes a string,
    // the three flags become booleans, and the handler is kept as given. An item made without a
    // handler does not list onSelect in for..in.
    const std::vector<Row> rows = {
        {"a new menu shows every built-in item and no custom ones",
         8,
         items + "var m = new ContextMenu(); trace(items(m)); trace(m.customItems.length); "
                 "trace(m.customItems instanceof Array);",
         {"forward_back=true loop=true play=true print=true quality=true rewind=true save=true zoom=true",
          "0", "true"}},
        {"hideBuiltInItems hides every built-in item, save too",
         8,
         items + "var m = new ContextMenu(); trace(m.hideBuiltInItems()); trace(items(m));",
         {"undefined",
          "forward_back=false loop=false play=false print=false quality=false rewind=false save=false "
          "zoom=false"},
         "Ruffle differs: it leaves save"},
        {"before version 7 a menu has neither copy nor hideBuiltInItems",
         6,
         items + "var m = new ContextMenu(); m.hideBuiltInItems(); trace(items(m)); trace(typeof m.copy);",
         {"forward_back=true loop=true play=true print=true quality=true rewind=true save=true zoom=true",
          "undefined"},
         "Ruffle differs: it has both in every version"},
        {"the menu's handler; its members in for..in order",
         8,
         "function f() {} var m = new ContextMenu(f); trace(m.onSelect == f); for (var k in m) trace(k);",
         {"true", "customItems", "builtInItems", "onSelect"}},
        {"a menu made without a handler",
         8,
         "var m = new ContextMenu(); trace(m.onSelect); trace(typeof m.onSelect);",
         {"undefined", "undefined"},
         "Ruffle differs: it makes an object of the missing handler"},
        {"copy: the same handler and items in a new list, the same object of built-in choices",
         8,
         items +
             "function f() {} var m = new ContextMenu(f); var i = new ContextMenuItem('A', f);\n"
             "m.customItems.push(i); m.builtInItems.zoom = false; var c = m.copy();\n"
             "trace(c.onSelect == f); trace(c.customItems.length + ' ' + (c.customItems[0] == i) + ' ' + "
             "(c.customItems == m.customItems));\n"
             "trace((c.builtInItems == m.builtInItems) + ' ' + items(c)); trace(c instanceof ContextMenu);",
         {"true", "1 true false",
          "true forward_back=true loop=true play=true print=true quality=true rewind=true save=true "
          "zoom=false",
          "true"},
         "Ruffle differs: it copies the built-in choices"},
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
    // Where a row has a note, the expected lines are what our player must trace, and the note
    // tells how Ruffle departs from them.
    scripttable::RunTable(rows);
}

// What these rows check is mostly order: connect and send answer at once, while the refusal, the
// message and the status arrive later. The line f1 is traced last in the first frame's script, so
// what stands after it in the expected lines came once that script had ended.
TEST(PlayerBuiltinsRows, SocketsAndLocalConnections) {
    // The table mixes three kinds of row: LoadRow for one that ends itself by calling done, plain
    // rows that finish in their script, and ClipRow for movies built frame by frame. In the first
    // row the socket t is closed before its refusal could come, so no line starting with t is
    // expected, and onConnect is given exactly one argument, false.
    const std::vector<Row> rows = {
        // The witness refuses by the wall clock, frames later on a busy machine, so the row ends
        // when the refusal comes.
        clipmovies::LoadRow(
            "a socket's connect starts and is refused after the frame", 8,
            "var s = new XMLSocket();\n"
            "s.onConnect = function(ok) { trace('onConnect ' + ok + ' ' + arguments.length); done(); };\n"
            "trace(s.connect('localhost', 2000)); trace(s.connect('example.com', 2001));\n"
            "var t = new XMLSocket(); t.onConnect = function(ok) { trace('t ' + ok); };\n"
            "trace(t.connect(null, 3000)); t.close(); trace('f1');",
            {"true", "true", "true", "f1", "onConnect false 1"}, {}),
        {"a socket's data reaches onXML as XML",
         8,
         "var s = new XMLSocket(); s.onXML = function(x) { trace(x.firstChild.nodeName + ' ' + (x instanceof "
         "XML)); "
         "};\n"
         "s.onData('<a><b/></a>'); trace(typeof XMLSocket.prototype.onConnect); "
         "trace(typeof XMLSocket.prototype.onData.prototype);",
         {"a true", "undefined", "object"},
         "Ruffle differs: has handlers that do nothing and an onData without a prototype"},
        ClipRow(
            "local connections by name, their messages after the frame", 8,
            [](Builder& m) {
                // Names are compared without regard to case, so chan is refused while r holds
                // Chan, and r cannot take a second name while connected. A send answers true once
                // its arguments are usable, even for the unknown x:y; without a method name it
                // answers false. Delivery follows in the order sent, each message with its status
                // line. A method the receiver lacks still gives the level status, and only the
                // unknown receiver gives error. The missing second argument arrives as undefined.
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
                // The second frame exists to show when delivery happens: all messages and statuses
                // have to be traced after f1 and before this line.
                m.Root({.script = "trace('f2');"});
            },
            {"true", "false", "false", "true", "true", "true", "true", "true", "false", "false", "localhost",
             "f1", "status level=status", "m 1 two true", "status level=status", "m 3 undefined true",
             "status level=status", "status level=error", "f2"}),
        ClipRow("names a receiver may not take; close frees a name", 8,
                [](Builder& m) {
                    // A name with a colon, an empty one, a missing one and a number are all
                    // refused. After r closes, q can take X although r held x, so closing frees
                    // the name whatever its case. The message to q is sent while q is connected,
                    // but q closes in the same script; since delivery comes after the frame, the
                    // sender is told error and the line gone never appears.
                    m.Root({.script =
                                "var r = new LocalConnection();\n"
                                "trace(r.connect('a:b')); trace(r.connect('')); trace(r.connect()); "
                                "trace(r.connect(5));\n"
                                "trace(r.connect('x')); r.close(); var q = new LocalConnection(); "
                                "trace(q.connect('X'));\n"
                                "q.gone = function() { trace('gone'); }; var s = new LocalConnection(); "
                                "s.onStatus = function(i) { trace(i.level); };\n"
                                "s.send('x', 'gone'); q.close(); trace('f1');"});
                    // As in the row before, this line bounds the wait: the error has to be
                    // reported before the second frame's script runs.
                    m.Root({.script = "trace('f2');"});
                },
                {"false", "false", "false", "false", "true", "true", "f1", "error", "f2"}),
    };
    // This table passes RunLonger as its runner, because several rows trace lines after their
    // first script has ended, and in one case at a moment that depends on the clock.
    scripttable::RunTable(rows, clipmovies::RunLonger);
}

// The handlers in these rows are called inside the method that causes them. For the NetConnection
// this shows in the order: the Closed line stands before the undefined that close returns. A
// second close finds nothing open, so it traces its undefined with no status line ahead of it.
TEST(PlayerBuiltinsRows, ConnectionsFilesAndSettings) {
    // The empty strings among the expected lines are not left out by mistake: tracing an empty
    // array, as fileList is before a file is picked, gives an empty line. In the ExternalInterface
    // row the assignments to available and call are silently ignored, and the delete answers
    // false. In the row on the player's own arrays, ASSetPropFlags with 0 and 1 sets no flag and
    // clears the hidden one, so for..in then lists length, which still cannot be deleted.
    const std::vector<Row> rows = {
        {"a connection to nothing closes at once; it takes no calls or headers",
         8,
         "var nc = new NetConnection(); nc.onStatus = function(i) { trace(i.code + ' ' + i.level); };\n"
         "nc.connect(null); trace(nc.call('f', null, 1)); trace(nc.addHeader('h', false, 1));\n"
         "trace(nc.close()); trace(nc.isConnected); trace(nc.close());",
         {"NetConnection.Connect.Success status", "undefined", "undefined",
          "NetConnection.Connect.Closed status", "undefined", "false", "undefined"}},
        {"no settings panel; exactSettings from version 7",
         8,
         "trace(System.showSettings()); trace(System.showSettings(2)); trace(System.exactSettings);",
         {"undefined", "undefined", "true"}},
        {"exactSettings in version 7", 7, "trace(System.exactSettings);", {"true"}},
        {"exactSettings in version 6",
         6,
         "trace(System.exactSettings);",
         {"false"},
         "Ruffle differs: true in every version"},
        {"TextRenderer's level and tables",
         8,
         "var r = flash.text.TextRenderer; trace(r.maxLevel); r.maxLevel = 7; trace(r.maxLevel);\n"
         "trace(r.setAdvancedAntialiasingTable('Arial', 'none', 'dark', []));",
         {"4", "7", "undefined"},
         "Ruffle differs: it has neither maxLevel nor setAdvancedAntialiasingTable"},
        {"no file dialog: browse and download answer false",
         8,
         "var f = new flash.net.FileReference(); trace(f.browse()); trace(f.download('a.txt')); "
         "trace(f.upload('x.php')); trace(f.name + ' ' + f.size);\n"
         "var l = {onCancel: function() { trace('cancel'); }}; trace(f.addListener(l)); "
         "trace(f._listeners.length);\n"
         "var fl = new flash.net.FileReferenceList(); trace(fl.browse()); trace(fl.fileList); "
         "trace(typeof fl.addListener);",
         {"false", "false", "false", "undefined undefined", "true", "1", "false", "", "function"},
         "Ruffle differs: it opens a file dialog (its page then fails in the rig)"},
        {"the file classes' properties before a file is picked",
         8,
         "var f = new flash.net.FileReference(); trace([f.name, f.size, f.type, f.creator]); "
         "trace(new flash.net.FileReferenceList().fileList);",
         {"undefined,undefined,undefined,undefined", ""},
         "Ruffle differs: a list has no fileList until a browse"},
        {"the file properties' native: on the object given, else on this",
         8,
         "var f = ASnative(2204, 200); var o = {}; f(o); trace(o.name); o.name = 'x'; trace(o.name);\n"
         "trace(typeof o.postData); var n = []; for (var k in o) n.push(k); n.sort(); trace(n);\n"
         "var r = new flash.net.FileReference(); trace(r.hasOwnProperty('_listeners') + ' ' + "
         "r.hasOwnProperty('addListener'));",
         {"undefined", "undefined", "string", "creationDate,creator,modificationDate,name,postData,size,type",
          "true false"},
         "Ruffle differs: it has no such native"},
        {"ExternalInterface's members are sealed; those written in ActionScript have a prototype",
         8,
         "var E = flash.external.ExternalInterface; E.available = true; trace(E.available); E.call = 1;\n"
         "trace(typeof E.call); trace(typeof E.call.prototype); trace(typeof E._escapeXML.prototype); "
         "trace(delete E.call);",
         {"false", "function", "object", "undefined", "false"},
         "Ruffle differs: its members can be replaced"},
        {"the members of Button, SharedObject and TextSnapshot a movie lists",
         6,
         "function names(o) { var n = []; for (var k in o) n.push(k); n.sort(); return n.join(' '); }\n"
         "trace(names(Button.prototype)); trace(names(TextSnapshot.prototype));\n"
         "trace(typeof SharedObject.prototype.setFps); trace(typeof SharedObject.getLocal.prototype); "
         "trace(typeof SharedObject.getRemote);",
         {"blendMode cacheAsBitmap enabled filters getDepth scale9Grid tabIndex useHandCursor",
          "findText getCount getSelected getSelectedText getText getTextRunInfo hitTestTextNearPos "
          "setSelectColor setSelected",
          "function", "object", "function"},
         "Ruffle differs: it hides them"},
        {"the player's own arrays: constructor and length their own, hidden and permanent",
         8,
         "var o = {}; AsBroadcaster.initialize(o); var l = o._listeners; "
         "trace(l.hasOwnProperty('constructor'));\n"
         "trace(l.constructor == Array); ASSetPropFlags(l, null, 0, 1); var n = []; for (var k in l) "
         "n.push(k);\n"
         "n.sort(); trace(n); var a = [1]; ASSetPropFlags(a, 'length', 0, 1); n = []; for (var k in a) "
         "n.push(k);\n"
         "n.sort(); trace(n); trace(delete a.length); trace(a.length);",
         {"true", "true", "__proto__,constructor,length", "0,length", "false", "1"},
         "Ruffle differs: it lists neither"},
    };
    // Many of the rows above have a note, since they describe members that Ruffle lacks, hides or
    // lets a movie replace. The three on exactSettings differ in version alone: true in 8 and 7,
    // false in 6.
    scripttable::RunTable(rows);
}

// The names of Flash Player 8's classes that the witness has too, each class's own (after
// ASSetPropFlags unhides them): a name missing is traced.
TEST(PlayerBuiltinsRows, NamesEachClassHas) {
    // Each entry is a path that eval can resolve, a colon and a space, then names separated by
    // single spaces. Neighbouring literals are joined by the compiler with nothing between them,
    // so a line that continues on the next has to end in a space; without it two names would run
    // together and be reported missing as one. A doubled space would make an empty name, which is
    // reported too.
    const char* lists[] = {
        "MovieClip.prototype: _lockroot attachAudio attachBitmap attachMovie beginBitmapFill beginFill "
        "beginGradientFill blendMode cacheAsBitmap clear createEmptyMovieClip createTextField curveTo "
        "duplicateMovieClip endFill filters getBounds getBytesLoaded getBytesTotal getDepth "
        "getInstanceAtDepth getNextHighestDepth getRect getSWFVersion getTextSnapshot getURL globalToLocal "
        "gotoAndPlay gotoAndStop hitTest lineGradientStyle lineStyle lineTo loadMovie loadVariables "
        "localToGlobal moveTo nextFrame opaqueBackground play prevFrame removeMovieClip scrollRect setMask "
        "startDrag stop stopDrag swapDepths transform unloadMovie",
        "Button.prototype: blendMode cacheAsBitmap filters getDepth",
        "TextField: StyleSheet",
        "TextField.prototype: filters getDepth getNewTextFormat getTextFormat removeTextField replaceSel "
        "replaceText setNewTextFormat setTextFormat",
        "Sound.prototype: attachSound getBytesLoaded getBytesTotal getPan getTransform getVolume loadSound "
        "setPan setTransform setVolume start stop",
        "Stage: _listeners addListener broadcastMessage removeListener",
        "Key: BACKSPACE CAPSLOCK CONTROL DELETEKEY DOWN END ENTER ESCAPE HOME INSERT LEFT PGDN PGUP RIGHT "
        "SHIFT SPACE TAB UP _listeners addListener broadcastMessage getAscii getCode isDown isToggled "
        "removeListener",
        "Mouse: _listeners addListener broadcastMessage hide removeListener show",
        "Selection: _listeners addListener broadcastMessage getBeginIndex getCaretIndex getEndIndex getFocus "
        "removeListener setFocus setSelection",
        "System: capabilities exactSettings security showSettings useCodepage",
        "NetStream.prototype: close pause play seek setBufferTime",
        "NetConnection.prototype: addHeader call close connect",
        "Video.prototype: attachVideo",
        "XML.prototype: createElement createTextNode getBytesLoaded getBytesTotal "
        "load onData parseXML sendAndLoad",
        "XMLNode.prototype: appendChild attributes childNodes cloneNode firstChild getNamespaceForPrefix "
        "getPrefixForNamespace hasChildNodes insertBefore lastChild localName namespaceURI nextSibling "
        "nodeName nodeType nodeValue parentNode prefix previousSibling removeNode toString",
        "LoadVars.prototype: addRequestHeader contentType decode getBytesLoaded getBytesTotal load onData "
        "onLoad send sendAndLoad toString",
        "LocalConnection.prototype: close connect domain send",
        "SharedObject: getLocal",
        "SharedObject.prototype: clear close flush getSize",
        "Date: UTC",
        "Math: E LN10 LN2 LOG10E LOG2E PI SQRT1_2 SQRT2 abs acos asin atan atan2 ceil cos exp floor log max "
        "min pow random round sin sqrt tan",
        "String: fromCharCode",
        "Array: CASEINSENSITIVE DESCENDING NUMERIC RETURNINDEXEDARRAY UNIQUESORT",
        "Array.prototype: concat join pop push reverse shift slice sort sortOn splice toString unshift",
        "Number: MAX_VALUE MIN_VALUE NEGATIVE_INFINITY NaN POSITIVE_INFINITY",
        "Object: registerClass",
        "Object.prototype: addProperty hasOwnProperty isPropertyEnumerable isPrototypeOf toLocaleString "
        "toString unwatch valueOf watch",
        "Function.prototype: apply call",
        "Error.prototype: message name toString",
        "AsBroadcaster: addListener broadcastMessage initialize removeListener",
        "Color.prototype: getRGB getTransform setRGB setTransform",
        "PrintJob.prototype: addPage send start",
        "TextSnapshot.prototype: findText getCount getSelected getSelectedText getText hitTestTextNearPos "
        "setSelectColor setSelected",
        "MovieClipLoader.prototype: _listeners addListener broadcastMessage getProgress loadClip "
        "removeListener unloadClip",
        "ContextMenu.prototype: copy hideBuiltInItems",
        "ContextMenuItem.prototype: copy",
        "Camera: get names",
        "Camera.prototype: setKeyFrameInterval setLoopback setMode setMotionLevel setQuality",
        "Microphone: get names",
        "Microphone.prototype: setGain setRate setSilenceLevel setUseEchoSuppression",
        "XMLSocket.prototype: close connect onData send",
        "Accessibility: isActive sendEvent updateProperties",
        "TextField.StyleSheet.prototype: clear getStyle getStyleNames load parseCSS setStyle transform",
        "System.capabilities: avHardwareDisable hasAccessibility hasAudio hasAudioEncoder hasEmbeddedVideo "
        "hasIME hasMP3 hasPrinting hasScreenBroadcast hasScreenPlayback hasStreamingAudio hasStreamingVideo "
        "hasVideoEncoder isDebugger language localFileReadDisable manufacturer os pixelAspectRatio "
        "playerType screenColor screenDPI screenResolutionX screenResolutionY serverString version",
        "System.security: PolicyFileResolver allowDomain allowInsecureDomain chooseLocalSwfPath escapeDomain "
        "loadPolicyFile sandboxType",
        "flash.geom.ColorTransform.prototype: alphaMultiplier alphaOffset blueMultiplier blueOffset concat "
        "greenMultiplier greenOffset redMultiplier redOffset rgb toString",
        "flash.geom.Matrix.prototype: clone concat createBox createGradientBox deltaTransformPoint identity "
        "invert rotate scale toString transformPoint translate",
        "flash.geom.Point: distance interpolate polar",
        "flash.geom.Point.prototype: add clone equals length normalize offset subtract toString",
        "flash.geom.Rectangle.prototype: bottom bottomRight clone contains containsPoint containsRectangle "
        "equals inflate inflatePoint intersection intersects isEmpty left offset offsetPoint right setEmpty "
        "size toString top topLeft union",
        "flash.geom.Transform.prototype: colorTransform concatenatedColorTransform concatenatedMatrix matrix "
        "pixelBounds",
        "flash.display.BitmapData: loadBitmap",
        "flash.display.BitmapData.prototype: applyFilter clone colorTransform compare copyChannel copyPixels "
        "dispose draw fillRect floodFill generateFilterRect getColorBoundsRect getPixel getPixel32 height "
        "hitTest merge noise paletteMap perlinNoise pixelDissolve rectangle scroll setPixel setPixel32 "
        "threshold transparent width",
        "flash.filters.BevelFilter.prototype: angle blurX blurY distance highlightAlpha highlightColor "
        "knockout quality shadowAlpha shadowColor strength type",
        "flash.filters.BitmapFilter.prototype: clone",
        "flash.filters.BlurFilter.prototype: blurX blurY quality",
        "flash.filters.ColorMatrixFilter.prototype: matrix",
        "flash.filters.ConvolutionFilter.prototype: alpha bias clamp color divisor matrix matrixX matrixY "
        "preserveAlpha",
        "flash.filters.DisplacementMapFilter.prototype: alpha color componentX componentY mapBitmap mapPoint "
        "mode scaleX scaleY",
        "flash.filters.DropShadowFilter.prototype: alpha angle blurX blurY color distance hideObject inner "
        "knockout quality strength",
        "flash.filters.GlowFilter.prototype: alpha blurX blurY color inner knockout quality strength",
        "flash.filters.GradientBevelFilter.prototype: alphas angle blurX blurY colors distance knockout "
        "quality ratios strength type",
        "flash.filters.GradientGlowFilter.prototype: alphas angle blurX blurY colors distance knockout "
        "quality ratios strength type",
        "flash.external.ExternalInterface: addCallback available call",
        "flash.net.FileReference.prototype: browse cancel download upload",
        "flash.net.FileReferenceList.prototype: browse",
    };
    // The script is put together here because the lists have to become an array literal inside it.
    std::string source = "var lists = [";
    // Each list is wrapped in single quotes, so neither a path nor a name may contain a single
    // quote or a backslash.
    for (const char* list : lists) source += std::string("'") + list + "',";
    // Overwrites the comma after the last list with the closing bracket. This relies on there
    // being at least one list; with none it would replace the opening bracket.
    source.back() = ']';
    // The script splits each list at its first colon and space. For the Accessibility list that is
    // position 13, so the path is the first 13 characters and the names start at 15, two further
    // on. The check goes through Object.prototype.hasOwnProperty with call, so it finds members
    // the object holds itself and not those it inherits, and does not depend on the object having
    // that method. The counter n rises together with j, once for each name looked at.
    source +=
        ";\nvar n = 0;\n"
        "for (var i = 0; i < lists.length; i++) {\n"
        "    var at = lists[i].indexOf(': '); var path = lists[i].substr(0, at); var o = eval(path);\n"
        "    var names = lists[i].substr(at + 2).split(' ');\n"
        "    for (var j = 0; j < names.length; j++, n++)\n"
        "        if (!Object.prototype.hasOwnProperty.call(o, names[j])) trace('missing ' + path + '.' + "
        "names[j]);\n"
        "}\n"
        "trace(n);";
    // The one expected line is the number of names checked. A missing name adds a line ahead of it
    // and so fails the row with its path spelled out, while a script that stops early or a list
    // that is cut wrongly shows in the number. Whoever adds or removes a name above has to change
    // this number as well; dropping the Accessibility list, for example, would lower it by 3.
    scripttable::RunTable({{"every name", 8, source, {"514"}}});
}

}  // namespace
