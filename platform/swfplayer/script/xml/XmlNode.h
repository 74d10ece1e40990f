#pragma once
// The node of Flash Player 8's XMLNode and XML classes: an element (type 1, with its name
// and attributes object) or a text node (type 3, with its value), its parent and children.
// The document an XML object is counts as an element without a name. Scripts see the tree
// through the accessors of XMLNode.prototype; the children array they read is kept in step.
// A document's own settings (status, ignoreWhite...) live here too, behind accessors.

#include <vector>

#include "platform/swfplayer/avm1/Array.h"
#include "platform/swfplayer/avm1/Object.h"

namespace swfplayer::script {

class XmlNode final : public avm1::Object {
  public:
    explicit XmlNode(avm1::Object* proto) : Object(proto, avm1::ObjectKind::Host) {}

    int type = 1;
    bool document = false;
    avm1::String* name = nullptr;   // elements; null for the document
    avm1::String* value = nullptr;  // text nodes
    XmlNode* parent = nullptr;
    std::vector<XmlNode*> children;
    avm1::Object* attributes = nullptr;
    avm1::ArrayObject* childArray = nullptr;  // handed to scripts as childNodes
    // new XMLNode() without a type and a value makes no node: scripts read nothing from it.
    bool initialized = true;
    // A document's settings, which XML.prototype's accessors read and write.
    avm1::Value contentType, docTypeDecl, xmlDecl, loaded;
    avm1::Value ignoreWhite{false}, status{0};  // a flag and a whole number

    void Trace(avm1::Tracer& tracer) const override;
    std::size_t Bytes() const override { return sizeof(*this) + children.capacity() * sizeof(XmlNode*); }
};

XmlNode* AsXmlNode(const avm1::Value& v);

}  // namespace swfplayer::script
