#pragma once
// Tags of an imported movie, kept as the raw bytes read (header and body) and written back
// byte for byte, by reference. Only their character ids change: each class knows where its
// kind of tag keeps character references, and TranslateCharIDs renumbers them through an
// old-to-new table. Every offset found lies inside the tag; a tag whose fields run past its
// end throws ErrorSWF.

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "swf/Tag.h"
#include "swf/TagCodes.h"

namespace swf {

class SWFBitstream;

// Old character id -> new character id.
using CharIdMap = std::map<std::uint16_t, std::uint16_t>;

class AnonTag : public FTag {
  public:
    AnonTag(int code, std::vector<std::uint8_t> raw, int headerSize, int nesting = 0)
        : FTag(code), raw_(std::move(raw)), headerSize_(headerSize), nesting_(nesting) {}

    // Hands the raw bytes to the stream by reference: the tag must live until the movie has
    // been written.
    void Write(FOutputStream& stream) override;

    // Renumbers every character reference through the table. An id missing from the table
    // throws ErrorSWF "Character not defined" and leaves the tag unchanged.
    void TranslateCharIDs(const CharIdMap& ids);
    // The u16 at that offset of the raw bytes (from the first header byte) is a character
    // id: 0xFFFF stays, any other is replaced through the table or throws "Character not
    // defined".
    void TranslateCharID(const CharIdMap& ids, std::size_t offset);

    // Offsets of the u16 character references (the definition's own id excluded).
    virtual void FindCharRefs(std::vector<std::size_t>& offsets) const;
    // Offsets of the u16 display depths of a placement or removal (clip depths included).
    virtual void FindDepths(std::vector<std::size_t>& offsets) const;

    // The tag defines a character; its own id is then the u16 right after the header.
    bool IsDefinition() const { return IsDefinitionTag(code); }

    const std::vector<std::uint8_t>& RawBytes() const { return raw_; }
    int HeaderSize() const { return headerSize_; }
    std::size_t BodySize() const { return raw_.size() - static_cast<std::size_t>(headerSize_); }
    // u16 at an offset of the raw bytes; ErrorSWF when it is not inside the tag.
    std::uint16_t U16At(std::size_t offset) const;
    void SetU16At(std::size_t offset, std::uint16_t value);
    // Replaces code and body; the header is rebuilt (long form when it was long or must be).
    void Rebuild(int newCode, const std::vector<std::uint8_t>& body);

  protected:
    // A stream over the raw bytes, positioned after the header.
    void SkipHeader(SWFBitstream& stream) const;

    std::vector<std::uint8_t> raw_;
    int headerSize_;
    int nesting_;  // sprite depth the tag was read at
};

// Tags whose first u16 after the header is a character reference: PlaceObject and
// RemoveObject (character), DefineFontInfo/2 (font), VideoFrame (video stream), StartSound
// (sound), DefineButtonCxform (button), DoInitAction (sprite), DefineFontAlignZones and
// DefineFontName (font), CSMTextSettings (text), DefineScalingGrid (character).
class AnonTranslateTag : public AnonTag {
  public:
    using AnonTag::AnonTag;
    void FindCharRefs(std::vector<std::size_t>& offsets) const override;
};

class PlaceObjectTag : public AnonTranslateTag {
  public:
    using AnonTranslateTag::AnonTranslateTag;
    void FindDepths(std::vector<std::size_t>& offsets) const override;
};
class RemoveObjectTag : public AnonTranslateTag {
  public:
    using AnonTranslateTag::AnonTranslateTag;
    void FindDepths(std::vector<std::size_t>& offsets) const override;
};
class DefineFontInfoTag : public AnonTranslateTag {
  public:
    using AnonTranslateTag::AnonTranslateTag;
};
class DefineFontInfo2Tag : public AnonTranslateTag {
  public:
    using AnonTranslateTag::AnonTranslateTag;
};
class VideoFrameTag : public AnonTranslateTag {
  public:
    using AnonTranslateTag::AnonTranslateTag;
};

// RemoveObject2: no character, only a depth.
class RemoveObject2Tag : public AnonTag {
  public:
    using AnonTag::AnonTag;
    void FindDepths(std::vector<std::size_t>& offsets) const override;
};

// PlaceObject2 and PlaceObject3: the character id when the has-character flag is set.
class PlaceObject2Tag : public AnonTag {
  public:
    using AnonTag::AnonTag;
    void FindCharRefs(std::vector<std::size_t>& offsets) const override;
    void FindDepths(std::vector<std::size_t>& offsets) const override;
};
class PlaceObject3Tag : public PlaceObject2Tag {
  public:
    using PlaceObject2Tag::PlaceObject2Tag;
};

// The version of a shape, morph shape or text tag: 1 for the first code of its kind, 2 for
// the next, and so on.
int ShapeVersion(int code);
int MorphVersion(int code);
int TextVersion(int code);

// DefineShape 1-4: the bitmap ids of the bitmap fills in the fill and line style arrays.
class DefineShapeTag : public AnonTag {
  public:
    DefineShapeTag(int code, std::vector<std::uint8_t> raw, int headerSize, int nesting = 0)
        : AnonTag(code, std::move(raw), headerSize, nesting), version_(ShapeVersion(code)) {}
    void FindCharRefs(std::vector<std::size_t>& offsets) const override;
    int Version() const { return version_; }

  private:
    int version_;
};

// DefineMorphShape 1-2: the bitmap ids of the bitmap fills of the morph fill styles.
class DefineMorphShapeTag : public AnonTag {
  public:
    DefineMorphShapeTag(int code, std::vector<std::uint8_t> raw, int headerSize, int nesting = 0)
        : AnonTag(code, std::move(raw), headerSize, nesting), version_(MorphVersion(code)) {}
    void FindCharRefs(std::vector<std::size_t>& offsets) const override;

  private:
    int version_;
};

// DefineText 1-2: the font ids of every style record.
class DefineTextTag : public AnonTag {
  public:
    DefineTextTag(int code, std::vector<std::uint8_t> raw, int headerSize, int nesting = 0)
        : AnonTag(code, std::move(raw), headerSize, nesting), version_(TextVersion(code)) {}
    void FindCharRefs(std::vector<std::size_t>& offsets) const override;
    int Version() const { return version_; }

  private:
    int version_;
};

// DefineButton and DefineButton2: the character id of every button record.
class DefineButtonTag : public AnonTag {
  public:
    using AnonTag::AnonTag;
    void FindCharRefs(std::vector<std::size_t>& offsets) const override;
};
class DefineButton2Tag : public AnonTag {
  public:
    using AnonTag::AnonTag;
    void FindCharRefs(std::vector<std::size_t>& offsets) const override;
};

// DefineButtonSound: the button and its up to four sounds.
class DefineButtonSoundTag : public AnonTag {
  public:
    using AnonTag::AnonTag;
    void FindCharRefs(std::vector<std::size_t>& offsets) const override;
};

// DefineEditText: the font id when the has-font flag is set.
class DefineEditTextTag : public AnonTag {
  public:
    using AnonTag::AnonTag;
    void FindCharRefs(std::vector<std::size_t>& offsets) const override;
};

// ExportAssets: the id of every exported character.
class ExportAssetsTag : public AnonTag {
  public:
    using AnonTag::AnonTag;
    void FindCharRefs(std::vector<std::size_t>& offsets) const override;
};

// DefineSprite: the references of every tag inside the sprite.
class DefineSpriteTag : public AnonTag {
  public:
    using AnonTag::AnonTag;
    void FindCharRefs(std::vector<std::size_t>& offsets) const override;
};

}  // namespace swf
