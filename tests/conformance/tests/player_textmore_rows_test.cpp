// More of text fields and XML as scripts see them: what parseCSS takes as well formed, the
// XML id map, text extents; each row run in our player and in Ruffle.
#include <gtest/gtest.h>

#include "tests/conformance/tests/ScriptTable.h"

namespace {

using scripttable::Row;

TEST(PlayerTextMoreRows, TextAndXml) {
    const std::vector<Row> rows = {
        {"CSS well formed or not",
         8,
         "var s = new TextField.StyleSheet();\n"
         "var css = ['p{color:#ff0000;}', 'p{color:#ff0000;', '{color:red}', 'p color:red}', 'p{a:b}}',\n"
         "  'p{a:b} junk', '', '/* c */ q{a:b}', 'p{a:b;;c}', 'p{a}', 'p,,q{a:b}', 'p{a:{b}', 'p { color: "
         "red'];\n"
         "var out = ''; for (var i = 0; i < css.length; i++) out += s.parseCSS(css[i]) ? 't' : 'f'; "
         "trace(out);\n"
         "trace(s.getStyleNames()); trace(s.getStyle('p').a);",
         {"tttfffttffttf", "q,p", "{b"}},
        {"the id map of an XML document",
         8,
         "var x = new XML(); trace(typeof x.idMap);\n"
         "x.parseXML(\"<r><a id='one'>1</a><b id='two'><c id='one'/></b><d ID='three'/></r>\");\n"
         "var s = ''; for (var k in x.idMap) s += k + '=' + x.idMap[k].nodeName + ' '; trace(s);\n"
         "trace(x.idMap.two == x.firstChild.childNodes[1]);\n"
         "x.parseXML(\"<z id='q'/>\"); trace(x.idMap.q.nodeName); trace(x.idMap.two.nodeName);\n"
         "var y = new XML(\"<s id='w'/>\"); trace(y.idMap.w.nodeName);\n"
         "var m = new XML(); m.idMap = {}; m.parseXML(\"<b id='p'/>\"); trace(m.idMap.p.nodeName);\n"
         "trace(typeof new XMLNode(1, 'm').idMap); trace(typeof XML.prototype.idMap);\n"
         "var z = new XML(); z.parseXML(\"<r><a id='k'>\"); trace(z.idMap.k.nodeName);",
         {"object", "two=b one=c ", "true", "z", "b", "s", "b", "undefined", "undefined", "a"}},
    };
    scripttable::RunTable(rows);
}

}  // namespace
