#pragma once
// The XML parser of Flash Player 8's XML class: lenient as Flash is (no check of names or of
// one root), entities decoded in text and attribute values, comments and processing
// instructions dropped, CDATA as text, the XML and DOCTYPE declarations kept as text. It
// stops at the first fault with Flash's status code; what it read before stays. Bounded:
// nesting and nodes past the bounds stop it with the out-of-memory status.

#include <cstdint>
#include <string>
#include <string_view>

namespace swfplayer::script {

namespace xmlstatus {
constexpr int kOk = 0, kCdata = -2, kXmlDecl = -3, kDocType = -4, kComment = -5, kElement = -6, kMemory = -7,
              kAttribute = -8, kUnclosed = -9, kUnopened = -10;
}

// What the parser reads, as it reads it. An element comes as Open, then each of its
// attributes in order (entities decoded; a name may come again, and its first value is the
// one that counts), then Opened. Any call may end the parse by throwing (the caller's budget
// spent): what came before stays. Reading the text is linear in its length.
class XmlEvents {
  public:
    virtual ~XmlEvents() = default;
    virtual void Open(std::u16string name) = 0;
    virtual void Attribute(std::u16string_view name, std::u16string value) = 0;
    virtual void Opened() = 0;
    virtual void Close() = 0;
    virtual void Text(std::u16string text) = 0;
};

struct XmlParseResult {
    int status = xmlstatus::kOk;
    std::u16string xmlDecl, docTypeDecl;  // empty when the text has none
    bool hasXmlDecl = false, hasDocType = false;
};

struct XmlBounds {
    int depth = 256;
    std::size_t nodes = 1u << 20;
};

XmlParseResult ParseXml(std::u16string_view text, bool ignoreWhite, XmlEvents& events, XmlBounds bounds = {});

// Text with & < > " ' written as entities, as Flash writes text and attribute values.
std::u16string XmlEscape(std::u16string_view text);

}  // namespace swfplayer::script
