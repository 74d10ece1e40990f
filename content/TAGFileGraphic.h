#pragma once
// The objects that show a media file: a picture and an embedded SWF movie, both holding
// the file's media path and its natural size.

#include <string>

#include "content/StoredThumbnail.h"
#include "content/TAGBackground.h"
#include "content/TandGObj.h"

namespace swf {
struct SWFHeader;
}
struct PictureInfo;

class TAGFileGraphic : public TAGGraphic {
  public:
    // True for a path of a file embedded in the show.
    bool IsEmbedded() const;
    // The path, when it is not embedded and no file exists there.
    void CollectMissingFiles(MissingFileList& paths) override;

    std::wstring path;  // media path
    // Pictures: pixels of the picture as shown (after its rotation code); movies: twips.
    std::int32_t width = 0;
    std::int32_t height = 0;

  protected:
    explicit TAGFileGraphic(Type type) : TAGGraphic(type) {}
    TAGFileGraphic(const TAGFileGraphic&) = default;
    TAGFileGraphic& operator=(const TAGFileGraphic&) = default;
    bool FileEquals(const TAGFileGraphic& other) const;
    // The graphic fields, the path (through the document's embedding when the archive
    // belongs to one that embeds files), i32 width, i32 height.
    void StorePart(CArchive& ar) const;
    // Files of builds 3643 to 3666 follow the size with an embedded-file id.
    void LoadPart(CArchive& ar, ShowArchiveContext& context);
};

class TAGPicture : public TAGFileGraphic {
  public:
    enum RotationCode : DWORD { kUpright = 0, kQuarter = 1, kHalf = 2, kThreeQuarters = 3 };

    TAGPicture();
    // Path, rotation code, size (exchanged for quarter turns) and the turned thumbnail of
    // a picture information record.
    explicit TAGPicture(const PictureInfo& info);
    // The same on this picture, keeping its other fields.
    void SetPicture(const PictureInfo& info);

    bool operator==(const TandGObj& other) const override;
    std::unique_ptr<TandGObj> Clone() const override;
    // u32 rotation code, drop-shadow byte, background, u32 border, the thumbnail.
    void Store(CArchive& ar) const override;
    // Before build 3348 the thumbnail comes from the picture information cache; before
    // 3401 there is no drop shadow, before 5250 no background and border.
    void Load(CArchive& ar, ShowArchiveContext& context) override;
    // The thumbnail resized into the rectangle less the border (and the shadow it gets),
    // over the background; a grey crossed frame when there is no thumbnail.
    void Draw(QPainter& painter, const RECT& area, const TextVariableSlide* slide) const override;

    const WinBitmap& GetThumbnail() const { return thumbnail_.Picture(); }
    // The editor's picture: at most 160 x 160, already turned by the rotation code.
    void SetThumbnail(const WinBitmap& thumbnail) { thumbnail_.SetPicture(thumbnail); }
    // The thumbnail with its stored form (for tools that write it out and back).
    StoredThumbnail& Thumbnail() { return thumbnail_; }
    const StoredThumbnail& Thumbnail() const { return thumbnail_; }

    DWORD rotationCode = kUpright;
    bool dropShadow = false;
    TAGBackground background;
    std::int32_t borderSize = 0;  // pixels between the background's edge and the picture

  private:
    StoredThumbnail thumbnail_;
};

class TAGSwfMovie : public TAGFileGraphic {
  public:
    enum Flags : DWORD { kTransparent = 1, kClip = 2 };

    TAGSwfMovie();
    // Frame size (twips), rate and frame count from the movie's header.
    TAGSwfMovie(const swf::SWFHeader& header, const std::wstring& path);

    bool operator==(const TandGObj& other) const override;
    std::unique_ptr<TandGObj> Clone() const override;
    // u32 flags, double frame rate, u32 frame count.
    void Store(CArchive& ar) const override;
    void Load(CArchive& ar, ShowArchiveContext& context) override;
    // A placeholder: a cyan frame and the program's movie symbol at the area's scale.
    void Draw(QPainter& painter, const RECT& area, const TextVariableSlide* slide) const override;

    DWORD flags = kTransparent;
    double frameRate = 0;  // frames per second
    DWORD frameCount = 0;
};

// Turns a picture as a picture object's rotation code says (1 a quarter turn clockwise,
// 2 a half turn, 3 a quarter turn counter-clockwise).
void TurnByRotationCode(WinBitmap& picture, DWORD rotationCode);
