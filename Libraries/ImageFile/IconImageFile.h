#pragma once
// Reads Windows icon files: chooses the deepest image, then the largest, and delivers it
// as a 32-bit picture with alpha, from the classic bitmap with its transparency mask
// (8, 24 and 32 bits) or through the PNG reader for images stored as PNG. Writing is not
// offered.

#include <memory>
#include <vector>

#include "Libraries/ImageFile/ImageFile.h"
#include "Libraries/ImageFile/PNGImageFile.h"

class IconImageFile : public ImageFile {
  public:
    struct DirectoryHeader {
        WORD reserved = 0;
        WORD type = 0;
        WORD count = 0;
    };
    struct DirectoryEntry {
        BYTE width = 0;  // 0 means 256
        BYTE height = 0;
        BYTE colorCount = 0;
        BYTE reserved = 0;
        WORD planes = 0;
        WORD bitCount = 0;
        DWORD bytesInRes = 0;
        DWORD imageOffset = 0;
    };
    static constexpr int kMaxImages = 30;

    explicit IconImageFile(ImageFileStream* stream) : ImageFile(stream) {}

    void OpenRead(CameraInfo* camera, std::vector<BYTE>* extra) override;
    void OpenWrite(bool append) override;
    void ReadImage(ImageOut& out) override;
    void WriteImage(ImageIn&) override {}
    bool GetThumbnailInfo(ThumbnailInfo&) override { return false; }

    // The directory entries in the order of choice (the first one is read).
    static void OrderEntries(std::vector<DirectoryEntry>& entries);

    DirectoryHeader directory;
    std::vector<DirectoryEntry> entries;
    std::unique_ptr<PNGImageFile> png;
    bool isPng = false;
    BYTE bitmapHeader[40] = {};
    std::vector<BYTE> palette;  // blue, green, red, reserved

  private:
    int imageBits_ = 0;
};
