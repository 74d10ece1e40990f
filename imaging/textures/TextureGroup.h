#pragma once
// Textures: small pictures tiled as fills, kept compact — colours as an abbreviated JPEG
// stream (premultiplied when the texture has alpha), alpha as an RCZ blob without checksum
// (empty when opaque). A texture group is an owning list of textures; its archive form is
// the content of a ".txtgrp" file: u32 0, u32 count, then per texture its name, its JPEG
// bitmap and its alpha bytes.

#include <memory>
#include <string>
#include <vector>

#include <QImage>

#include "Libraries/mfcgdi/Brushes.h"
#include "imaging/jpeg/JpegBmp.h"
#include "platform/archive/CArchive.h"

class Texture {
  public:
    Texture() : colours_(90) {}
    // Throws verbose_exception "Bad bit depth" for pictures other than 8, 24 or 32 bits.
    Texture(const WinBitmap& picture, int quality);

    void SetBitmap(const WinBitmap& picture, int quality);
    // Decodes the texture: 24-bit, or 32-bit premultiplied (mode 1) with its alpha. Throws
    // verbose_exception when the colours cannot be decoded or the alpha blob is damaged
    // (it must hold exactly width x height bytes).
    void GetBitmap(WinBitmap& picture) const;

    std::wstring name;

    const JpegBitmap& Colours() const { return colours_; }
    const std::vector<BYTE>& Alpha() const { return alpha_; }

    // A pattern brush of the texture, resized to width x height unless both are 0. A texture
    // that cannot be decoded gives a black 1 x 1 brush.
    class Brush : public CBrush {
      public:
        Brush(const Texture& texture, int width, int height);
        const WinBitmap& Picture() const { return picture_; }

      private:
        WinBitmap picture_;
    };

    friend void StoreTexture(CArchive& ar, const Texture& texture);
    friend void LoadTexture(CArchive& ar, Texture& texture);

  private:
    JpegBitmap colours_;
    std::vector<BYTE> alpha_;
};

// Images of one size cut from a strip, as the list views show them.
struct CImageList {
    int cx = 0;
    int cy = 0;
    std::vector<QImage> images;

    void Create(int width, int height) {
        cx = width;
        cy = height;
        images.clear();
    }
    // Cuts the strip into images of the list's size, left to right.
    void Add(const WinBitmap& strip);
};

class TextureGroup {
  public:
    TextureGroup() = default;
    virtual ~TextureGroup() = default;
    TextureGroup(const TextureGroup&) = delete;
    TextureGroup& operator=(const TextureGroup&) = delete;

    // A new texture from the picture, appended; the caller names it.
    Texture* AddTexture(const WinBitmap& picture, int quality);
    // Every texture at size x size in one 24-bit strip, cut into the image list.
    void MakeImageList(CImageList& list, int size) const;

    std::vector<std::unique_ptr<Texture>>& Textures() { return textures_; }
    const std::vector<std::unique_ptr<Texture>>& Textures() const { return textures_; }

  private:
    std::vector<std::unique_ptr<Texture>> textures_;
};

void StoreTextureGroup(CArchive& ar, const TextureGroup& group);
// Replaces the group's textures with the archive's. A count or size that the archive
// cannot hold throws CArchiveException before anything is allocated.
void LoadTextureGroup(CArchive& ar, TextureGroup& group);
