#pragma once
// TIFF structure (also the structure of Exif data): the 8-byte header, image file
// directories of 12-byte entries chained by 32-bit offsets, and typed tag queries. Offsets
// are relative to the start of the stream, so an Exif block is read through a memory
// stream over the block itself. Values are brought into host order as they are read.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Libraries/ImageFile/ImageFileStream.h"
#include "platform/wintypes.h"

namespace tiff {

enum TagType : WORD {
    TypeByte = 1,
    TypeAscii = 2,
    TypeShort = 3,
    TypeLong = 4,
    TypeRational = 5,
    TypeSByte = 6,
    TypeUndefined = 7,
    TypeSShort = 8,
    TypeSLong = 9,
    TypeSRational = 10,
    TypeFloat = 11,
    TypeDouble = 12,
    TypeIfd = 13,
};

// Bytes per element of a tag type; 0 for types this model does not know (such entries
// hold no data and match no query).
int ElementSize(WORD type);

// The file header. Read returns the swap flag (true when the file is not little-endian);
// fewer than 4 bytes or a magic other than 42 raise ImageFile::Exception "not a tiff file".
class Signature {
  public:
    bool Read(ImageFileStream& stream);
    WORD byteOrder = 0;
    WORD magic = 0;
};

// Walks a directory chain at most once round: offsets already visited end the chain, as
// does reaching kMaxDirectories.
class ChainGuard {
  public:
    static constexpr size_t kMaxDirectories = 1024;
    // False when the offset was visited before or the chain is long enough.
    bool Visit(DWORD offset);

  private:
    std::vector<DWORD> visited_;
};

// Reads a u32 directory offset at the current position and seeks there; false when fewer
// than 4 bytes arrive or the offset is 0 (or, with a guard, revisits the chain).
bool SeekNextDirectory(ImageFileStream& stream, bool swap);
bool SeekNextDirectory(ImageFileStream& stream, bool swap, ChainGuard& guard);

// One image file directory: its entries in file order.
class Directory {
  public:
    struct Tag {
        WORD tag = 0;
        WORD type = 0;
        DWORD count = 0;
        BYTE value[4] = {};      // inline data, or the data's offset
        std::vector<BYTE> data;  // non-inline data once loaded

        // Element size x count in bytes (64-bit: counts come from the file).
        std::uint64_t DataSize() const { return std::uint64_t(ElementSize(type)) * count; }
        bool IsInline() const { return DataSize() <= 4; }
        DWORD Offset() const;
        // Brings a raw entry read with the swap flag into host order.
        void SwapBytes();
        // Loads non-inline data; data beyond the stream raise verbose_exception "garbled data".
        void ReadData(ImageFileStream& stream, bool swap);
        // Inline value or loaded data; verbose_exception "tag data not loaded" otherwise.
        const BYTE* GetDataPointer() const;
        void CopyData(void* destination) const;
    };

    Directory() = default;
    Directory(const Directory&) = default;
    Directory& operator=(const Directory&) = default;
    virtual ~Directory() = default;

    // Reads the entries at the current position (a count of 0 leaves the directory as it
    // was) and leaves the stream at the next-directory offset. A missing count raises
    // ImageFile::Exception "garbled data", entries cut short "broken directory".
    void Read(ImageFileStream& stream, bool swap);
    // Loads the data of every non-inline tag, or of those listed.
    void LoadData(ImageFileStream& stream, bool swap, const std::vector<WORD>* only = nullptr);

    bool FindTag(WORD tag, Tag& out) const;

    // Typed queries: false when the tag is absent; verbose_exception "garbled data" when it
    // has another type or count than the query takes.
    bool GetTag(WORD tag, DWORD& out, bool allowShort) const;
    bool GetTag(WORD tag, WORD& out) const;
    bool GetTag(WORD tag, std::string& out) const;
    bool GetTag(WORD tag, std::pair<DWORD, DWORD>& out) const;
    bool GetTag(WORD tag, double& out) const;
    bool GetTag(WORD tag, float& out) const;
    bool GetTag(WORD tag, std::vector<BYTE>& out) const;
    bool GetTag(WORD tag, std::vector<WORD>& out) const;
    bool GetTag(WORD tag, std::vector<DWORD>& out, bool allowShort) const;
    bool GetTag(WORD tag, std::vector<std::pair<DWORD, DWORD>>& out) const;

    std::vector<Tag> tags;

  private:
    const Tag* Find(WORD tag) const;
};

}  // namespace tiff
