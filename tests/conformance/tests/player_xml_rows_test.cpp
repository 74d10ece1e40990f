// The XML and XMLNode classes and LoadVars' text as scripts see them, each row run in our
// player and in Ruffle: parsing with its status codes, the node tree and its methods, the
// text toString writes, url-encoded variables.
#include <gtest/gtest.h>

#include "tests/conformance/tests/ScriptTable.h"

namespace {

using scripttable::Row;

// A single table holds short ActionScript snippets, each with the trace lines it must produce, and
// one call runs them all. The rows start with parsing, serialising, status codes and edits of the
// node tree. They go on to ids, namespaces, document settings and prototypes, then to text
// escaping, LoadVars, SharedObject and MovieClipLoader. Order inside a row matters, since the
// expected strings stand in the order of the trace calls. Where Ruffle gives something else, the
// row ends with a note saying how, and its expected lines are not Ruffle's.
TEST(PlayerXmlRows, XmlAndLoadVars) {
    // A row is a name, the movie's version, the script, the expected traces and, where needed, the
    // note on Ruffle. Adjacent literals join without a line break, so statements need their own
    // semicolons, and \\n reaches the script as \n. The version can decide the result: ids land on
    // the document at 7 and on idMap at 8. In the status row the fourteen texts and codes pair by
    // position, so '<a' gives -6. For ignoreWhite, '<a>\n <b/>\n</a>' has 3 children when blanks
    // are kept: text, b, text. In LoadVars, %E2%82%AC is three UTF-8 bytes of one character, hence
    // length 1.
    const std::vector<Row> rows = {
        {"a parsed tree",
         8,
         "var x = new XML('<a id=\"1\"><b>hi</b><c/></a>'); var a = x.firstChild;"
         "trace(x.status); trace(a.nodeName); trace(a.nodeType); trace(a.attributes.id);"
         "trace(a.childNodes.length); trace(a.firstChild.firstChild.nodeValue); "
         "trace(a.firstChild.firstChild.nodeType);"
         "trace(a.lastChild.nodeName); trace(a.firstChild.nextSibling == a.lastChild);"
         "trace(a.lastChild.previousSibling.nodeName); trace(a.parentNode == x); trace(x.parentNode);"
         "trace(x.nodeName); trace(x.nodeType); trace(a.nodeValue); trace(a.lastChild.nextSibling);",
         {"0", "a", "1", "1", "2", "hi", "3", "c", "true", "b", "true", "null", "null", "1", "null", "null"}},
        {"toString writes entities and empty elements",
         8,
         "var x = new XML('<a  x=\\'1\\' y=\"&lt;&amp;\"><b>1 &lt; 2 &amp; &quot;q&quot; "
         "&apos;</b><c></c></a>');"
         "trace(x); trace(x.firstChild.firstChild.firstChild.nodeValue);",
         {"<a x=\"1\" y=\"&lt;&amp;\"><b>1 &lt; 2 &amp; &quot;q&quot; &apos;</b><c /></a>",
          "1 < 2 & \"q\" '"}},
        {"numeric entities and unknown ones",
         8,
         "var x = new XML('<a>&#65;&#x42;&foo;&amp</a>'); trace(x.firstChild.firstChild.nodeValue);",
         {"AB&foo;&amp"}},
        {"ignoreWhite drops blank text nodes only",
         8,
         "var x = new XML(); x.ignoreWhite = true; x.parseXML('<a>\\n  <b> c </b>\\n</a>');"
         "trace(x.firstChild.childNodes.length); trace('[' + x.firstChild.firstChild.firstChild.nodeValue + "
         "']');"
         "var y = new XML('<a>\\n  <b/>\\n</a>'); trace(y.firstChild.childNodes.length);",
         {"1", "[ c ]", "3"}},
        {"declarations are kept as text",
         8,
         "var x = new XML('<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY e \"v\">]><!-- note --><a/>');"
         "trace(x.xmlDecl); trace(x.docTypeDecl); trace(x.childNodes.length); trace(x);",
         {"<?xml version=\"1.0\"?>", "<!DOCTYPE a [<!ENTITY e \"v\">]>", "1",
          "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY e \"v\">]><a />"},
         "Ruffle differs: leaves the declarations out of toString and escapes the quotes of docTypeDecl"},
        {"CDATA becomes text",
         8,
         "var x = new XML('<a><![CDATA[<b>&amp;]]></a>'); trace(x.firstChild.firstChild.nodeValue); "
         "trace(x);",
         {"<b>&amp;", "<a>&lt;b&gt;&amp;amp;</a>"}},
        {"status codes of malformed text",
         8,
         "var t = ['<a><![CDATA[x</a>', '<?xml version=\"1.0\"', '<!DOCTYPE a', '<a><!-- x</a>', '<a', '<a "
         "b=\"1></a>',"
         "'<a><b></a>', '<a></b>', '</a>', '<a>', '<a b></a>', 'text only', '', '</>a'];"
         "for (var i = 0; i < t.length; i++) { var x = new XML(t[i]); trace(x.status); }",
         {"-2", "-3", "-4", "-5", "-6", "-8", "-9", "-10", "-10", "-9", "-6", "0", "0", "-6"},
         "Ruffle differs: -6 for every unterminated section, -10 for a mismatched end tag, 0 for an unclosed "
         "element"},
        {"a '/' in a start tag's name, and end tags named by what precedes one",
         6,
         "var x = new XML('<a/ ></a/>'); trace(x); trace(x.status); trace(x.firstChild.nodeName);"
         "x = new XML('<b><c/></a>'); trace(x); trace(x.status);",
         {"<a/ />", "-10", "a/", "<b><c /></b>", "-10"},
         "Ruffle differs: takes \"</a/>\" for the end of \"a/\""},
        {"what a malformed text leaves",
         8,
         "var x = new XML('<a><b>1</b><c>'); trace(x.status); trace(x.firstChild.childNodes.length);",
         {"-9", "2"},
         "Ruffle differs: 0 for an unclosed element"},
        {"a fresh XML object",
         8,
         "var x = new XML(); trace(x.status); trace(x.xmlDecl); trace(x.docTypeDecl); trace(x.loaded);"
         "trace(x.ignoreWhite); trace(x.contentType); trace(x.firstChild); trace(x.childNodes.length);"
         "trace(x.getBytesLoaded()); trace(x.getBytesTotal()); trace(x instanceof XMLNode);",
         {"0", "undefined", "undefined", "undefined", "false", "application/x-www-form-urlencoded", "null",
          "0", "undefined", "undefined", "true"}},
        {"building a tree",
         8,
         "var x = new XML(); var a = x.createElement('a'); var t = x.createTextNode('t<'); "
         "trace(a.parentNode); x.appendChild(a); a.appendChild(t); var b = x.createElement('b');"
         "a.insertBefore(b, t); trace(x); trace(a.hasChildNodes()); trace(t.hasChildNodes());"
         "b.attributes.k = 'v'; trace(x); t.removeNode(); trace(x); trace(t.parentNode);"
         "var n = new XMLNode(1, 'n'); trace(n); trace(new XMLNode(3, 'a&b'));",
         {"null", "<a><b />t&lt;</a>", "true", "false", "<a><b k=\"v\" />t&lt;</a>", "<a><b k=\"v\" /></a>",
          "null", "<n />", "a&amp;b"}},
        {"appendChild moves a node and refuses a cycle",
         8,
         "var x = new XML('<a><b/></a><c/>'); var b = x.firstChild.firstChild; x.lastChild.appendChild(b);"
         "trace(x); var a = x.firstChild; b.appendChild(a); a.appendChild(a); trace(x);",
         {"<a /><c><b /></c>", "<c><b><a /></b></c>"}},
        {"childNodes follows the tree",
         8,
         "var x = new XML('<a/>'); var c = x.childNodes; x.appendChild(x.createElement('b'));"
         "trace(c.length); trace(c[1].nodeName); trace(x.childNodes == c);",
         {"2", "b", "true"}},
        {"childNodes: read-only elements, Array its own constructor",
         8,
         "var x = new XML('<a/><b/>'); var c = x.childNodes; c[0] = 5; trace(c[0].nodeName); "
         "ASSetPropFlags(c, '0', 0, 4); c[0] = 5; trace(c[0]); trace(c.hasOwnProperty('constructor')); "
         "trace(c.constructor == Array); x.appendChild(x.createElement('d')); trace(c[0].nodeName); "
         "trace(c.length);",
         {"a", "5", "true", "true", "a", "3"},
         "Ruffle differs: lets scripts write the elements, and the array has no constructor of its own"},
        {"cloneNode, shallow and deep",
         8,
         "var x = new XML('<a k=\"1\"><b>t</b></a>'); var s = x.firstChild.cloneNode(false);"
         "var d = x.firstChild.cloneNode(true); trace(s); trace(d); trace(d.parentNode);"
         "d.attributes.k = 2; trace(x.firstChild.attributes.k);",
         {"<a k=\"1\" />", "<a k=\"1\"><b>t</b></a>", "null", "1"}},
        {"namespaces",
         8,
         "var x = new XML('<r xmlns=\"d:\" xmlns:p=\"u:p\"><p:e/></r>'); var e = x.firstChild.firstChild;"
         "trace(e.prefix); trace(e.localName); trace(e.namespaceURI); trace(e.getNamespaceForPrefix('p'));"
         "trace(e.getNamespaceForPrefix('')); trace(e.getPrefixForNamespace('u:p'));"
         "trace(e.getNamespaceForPrefix('q')); trace(x.firstChild.prefix);",
         {"p", "e", "u:p", "u:p", "d:", "p", "null", ""}},
        {"node names and values set by scripts",
         8,
         "var x = new XML('<a>t</a>'); x.firstChild.nodeName = 'b'; x.firstChild.firstChild.nodeValue = 'u&';"
         "trace(x);",
         {"<b>u&amp;</b>"}},
        {"parseXML replaces the tree",
         8,
         "var x = new XML('<a/>'); var a = x.firstChild; x.parseXML('<b/><c/>'); trace(x); "
         "trace(a.parentNode);"
         "x.parseXML('<d'); trace(x.status); trace(x.childNodes.length);",
         {"<b /><c />", "null", "-6", "0"}},
        {"elements with an id are set by it on the document before version 8",
         7,
         "var x = new XML('<a id=\"k\"><b id=\"2\"/><c id=\"2\"/></a>'); trace(x.k.nodeName); "
         "trace(x[2].nodeName); trace(x.idMap);"
         "var y = new XML(); y.addProperty('s', function () {}, function (n) { trace('set ' + y); });"
         "y.parseXML('<a><b id=\"s\"/><c/></a>');",
         {"a", "c", "undefined", "set <a><b id=\"s\" /></a>"},
         "Ruffle differs: sets them on idMap in every version"},
        {"from version 8 on the elements with an id go on idMap, made with the first",
         8,
         "var x = new XML('<a/>'); trace(x.idMap); x.parseXML('<a id=\"k\"><b id=\"2\"/></a>'); "
         "trace(x.idMap.k.nodeName); trace(x.idMap[2].nodeName); trace(x.k); trace(x.idMap.__proto__);"
         "var n = 0; for (var p in x) if (p == 'idMap') ++n; trace(n);"
         "var y = new XML(); y.idMap = 2; y.parseXML('<a id=\"1\"/>'); trace(y.idMap);"
         "var z = new XML(); z.idMap = {}; z.idMap[1] = 'kept'; ASSetPropFlags(z.idMap, '1', 4);"
         "z.parseXML('<a id=\"1\"/>'); trace(z.idMap[1]);",
         {"undefined", "a", "b", "undefined", "undefined", "1", "2", "kept"},
         "Ruffle differs: has an idMap from the start and writes over a read-only id"},
        {"a document's settings: kept as given, as a flag or as a whole number",
         8,
         "var x = new XML(); x.contentType = undefined; trace(x.contentType); x.contentType = 5; "
         "trace(typeof x.contentType); x.docTypeDecl = null; trace(x.docTypeDecl);"
         "x.status = 0.5; trace(x.status); x.status = true; trace(x.status); x.status = -7.9; "
         "trace(x.status);"
         "x.loaded = null; trace(x.loaded); x.loaded = 'a'; trace(x.loaded); x.ignoreWhite = 1; "
         "trace(x.ignoreWhite);"
         "var o = {}; o.toString = function () { trace('toString'); return ''; }; x.ignoreWhite = o; "
         "trace(x.ignoreWhite); x.xmlDecl = o; trace(typeof x.xmlDecl);"
         "x.ignoreWhite = undefined; trace(x.ignoreWhite); x.status = undefined; trace(x.status);",
         {"application/x-www-form-urlencoded", "number", "null", "0", "1", "-7", "false", "true", "true",
          "toString", "true", "object", "true", "-7"},
         "Ruffle differs: converts the values it keeps and takes undefined"},
        {"XML.prototype gets the settings when the first document is made",
         6,
         "var p = XML.prototype; p.hasOwnProperty = ASnative(101, 5); trace(p.hasOwnProperty('ignoreWhite'));"
         "XML(); trace(p.hasOwnProperty('status')); new XML(); trace(p.hasOwnProperty('status'));"
         "trace(p.hasOwnProperty('contentType')); trace(p.hasOwnProperty('loaded'));",
         {"false", "false", "true", "true", "true"},
         "Ruffle differs: has them on XML.prototype from the start"},
        {"the members of XMLNode and XML are listed and XML.prototype names no constructor",
         6,
         "var n = 0; for (var k in XMLNode.prototype) ++n; trace(n); "
         "trace(XML.prototype.hasOwnProperty('constructor')); trace(XML.prototype.__constructor__ == "
         "XMLNode);"
         "trace(typeof XML.prototype.onLoad.prototype); trace(typeof XML.prototype.load.prototype);"
         "trace(typeof XMLNode.prototype.nodeName); delete XMLNode.prototype.appendChild; "
         "trace(typeof new XMLNode(1, 'a').appendChild);",
         {"21", "false", "true", "object", "undefined", "undefined", "undefined"},
         "Ruffle differs: XML.prototype has a constructor, its members no prototype"},
        {"nodes made without a type and a value, and text that is undefined",
         8,
         "var n = new XMLNode(); trace(n.nodeType); trace(n.childNodes); trace(n.attributes);"
         "var x = new XML(); trace(x.createElement()); trace(x.createTextNode(undefined));"
         "trace(new XML(null)); x.parseXML('<a/>'); x.parseXML(); trace(x); x.parseXML(null); trace(x);"
         "var e = new XML('<e k=\"v\"/>').firstChild; var m = 0; for (var p in e.attributes) ++m; trace(m);"
         "trace(e.attributes.__proto__);",
         {"undefined", "undefined", "undefined", "undefined", "undefined", "null", "<a />", "null", "1",
          "undefined"},
         "Ruffle differs: makes a text node of new XMLNode() and empties the tree on parseXML()"},
        {"XML text escaped as toString escapes it",
         7,
         "var esc = ASnative(100, 5); trace(esc('t\"\\'e&s;<>')); trace(esc('&amp;')); trace(esc());"
         "trace(esc(5, 'x'));",
         {"t&quot;&apos;e&amp;s;&lt;&gt;", "&amp;amp;", "undefined", "5"},
         "Ruffle differs: has no ASnative(100, 5)"},
        {"LoadVars decodes url-encoded text",
         8,
         "var v = new LoadVars(); v.decode('a=1&b=two+words&c=%26%3D&d&=e&f=%E2%82%AC'); trace(v.a); "
         "trace(v.b); "
         "trace(v.c); trace(v.d == ''); trace(v.f.length); trace(typeof v.a);",
         {"1", "two words", "&=", "true", "1", "string"}},
        {"LoadVars writes its variables as url-encoded text",
         8,
         "var v = new LoadVars(); v.a = 'x y'; v.b = 2; trace(v.toString()); v.onLoad = function() {};"
         "var w = new LoadVars(); trace('[' + w.toString() + ']'); trace(v.loaded); "
         "trace(w.getBytesTotal());",
         {"b=2&a=x%20y", "[]", "undefined", "undefined"}},
        {"load without an address is refused at once",
         8,
         "var v = new LoadVars(); trace(v.load()); var x = new XML(); trace(x.load()); trace(v.loaded);",
         {"false", "false", "undefined"},
         "Ruffle differs: loads the address \"undefined\""},
        {"SharedObject.getLocal hands out one object per name",
         8,
         "var so = SharedObject.getLocal('prefs'); trace(typeof so.data); trace(so == "
         "SharedObject.getLocal('prefs'));"
         "trace(so == SharedObject.getLocal('other')); trace(typeof so.flush);"
         "so.data = 5; trace(typeof so.data);",
         {"object", "true", "false", "function", "number"}},
        {"a MovieClipLoader hears its own events",
         8,
         "var l = new MovieClipLoader(); trace(l._listeners.length); trace(l._listeners[0] == l);"
         "var o = {}; trace(l.addListener(o)); trace(l._listeners.length); trace(l.removeListener(o));"
         "trace(l.removeListener(o)); trace(typeof l.getProgress(_root));",
         {"1", "true", "true", "2", "true", "false", "object"}},
    };
    // Nothing runs before this call. Each row counts on built-in classes that no other row has
    // touched: one deletes appendChild from XMLNode.prototype, another puts its own hasOwnProperty
    // on XML.prototype, and the row on that prototype's settings expects no XML document to have
    // been made earlier, or its first two traces would not be false. Results are compared as text,
    // so a number is written as it is traced: a status of -7.9 is kept as the whole number "-7",
    // and setting undefined afterwards leaves "-7" in place.
    scripttable::RunTable(rows);
}

}  // namespace
