#pragma once
// Tags: the base of every tag (FTag, with its SWF tag code) and of every character
// definition (FDefTag, with the 16-bit character id that FMovie::AddDefTag assigns), and
// the simple control tags. A tag writes its body into a local stream and then header and
// body into the parent, so the header carries the exact length.

#include <cstdint>
#include <string>

#include "swf/ActionList.h"
#include "swf/TagCodes.h"

namespace swf {

class FOutputStream;

class FTag {
  public:
    explicit FTag(int code) : code(code) {}
    virtual ~FTag() = default;
    FTag(const FTag&) = delete;
    FTag& operator=(const FTag&) = delete;

    // The base writes an empty tag (ShowFrame is a plain FTag).
    virtual void Write(FOutputStream& stream);

    int code;

  protected:
    // Header (short below 63 bytes, else long) and body.
    void WriteTag(FOutputStream& stream, FOutputStream& body) const;
    // Always the long header.
    void WriteLongTag(FOutputStream& stream, FOutputStream& body) const;
};

class FDefTag : public FTag {
  public:
    explicit FDefTag(int code) : FTag(code) {}

    std::uint16_t id = 0;  // 0 until the movie assigns one

  protected:
    // Header for body length + 2, the id, the body.
    void WriteTag(FOutputStream& stream, FOutputStream& body) const;
    void WriteLongTag(FOutputStream& stream, FOutputStream& body) const;
};

// DoAction: a copy of an action list, then ActionEnd.
class FTagDoAction : public FTag {
  public:
    explicit FTagDoAction(const FActionList& actions) : FTag(kTagDoAction), actions(actions) {}
    void Write(FOutputStream& stream) override;
    FActionList actions;
};

// RemoveObject2.
class FTagRemoveObject : public FTag {
  public:
    explicit FTagRemoveObject(std::uint16_t depth) : FTag(kTagRemoveObject2), depth(depth) {}
    void Write(FOutputStream& stream) override;
    std::uint16_t depth;
};

class FTagFrameLabel : public FTag {
  public:
    FTagFrameLabel(std::string label, bool namedAnchor)
        : FTag(kTagFrameLabel), label(std::move(label)), namedAnchor(namedAnchor) {}
    void Write(FOutputStream& stream) override;
    std::string label;  // UTF-8
    bool namedAnchor;
};

// FileAttributes with only UseNetwork set.
class FTagFileAttributes : public FTag {
  public:
    FTagFileAttributes() : FTag(kTagFileAttributes) {}
    void Write(FOutputStream& stream) override;
    std::uint32_t flags = 0x01000000;
};

}  // namespace swf
