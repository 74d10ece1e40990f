/*
 * Holds the objects that show a file, a picture or an SWF movie, and their records in a show.
 * StorePart and LoadPart handle the common head (graphic, path, width, height), and each kind
 * appends its own fields after it. Store writes just the current layout, while Load uses the build
 * number in the context to skip fields that older shows lack or to read one that only some builds
 * wrote. Pictures also carry a thumbnail, which is turned to match the rotation code.
 */
#include "content/TAGFileGraphic.h"

#include "content/PictureInfoCache.h"
#include "showcore/MediaPath.h"
#include "showcore/ShowDocumentLink.h"
#include "support/Exceptions.h"
#include "support/StringArchive.h"
#include "swf/reader/SWFReader.h"

namespace {
constexpr UINT kFirstEmbeddedIdBuild = 3643;
constexpr UINT kLastEmbeddedIdBuild = 3666;
constexpr UINT kFirstStoredThumbnailBuild = 3348;
constexpr UINT kFirstDropShadowBuild = 3401;
constexpr UINT kFirstPictureBackgroundBuild = 5250;

DWORD ReadDword(CArchive& ar) {
    DWORD value = 0;
    ar >> value;
    return value;
}
}  // namespace

// Turns the pixels in place. The two quarter turns exchange width and height, and an unknown code
// leaves the picture as it is.
void TurnByRotationCode(WinBitmap& picture, DWORD rotationCode) {
    switch (rotationCode) {
        case TAGPicture::kQuarter:
            picture.Landscape(false);
            break;
        case TAGPicture::kHalf:
            picture.Rotate180();
            break;
        case TAGPicture::kThreeQuarters:
            picture.Landscape(true);
            break;
        default:
            break;
    }
}

bool TAGFileGraphic::IsEmbedded() const {
    return EmbeddedFileId(path) != 0;
}

void TAGFileGraphic::CollectMissingFiles(MissingFileList& paths) {
    CollectMissingFile(path, paths);
}

bool TAGFileGraphic::FileEquals(const TAGFileGraphic& other) const {
    return GraphicEquals(other) && path == other.path && width == other.width && height == other.height;
}

void TAGFileGraphic::StorePart(CArchive& ar) const {
    StoreGraphic(ar);
    ar << StoredMediaPath(ar, path) << std::int32_t(width) << std::int32_t(height);
}

void TAGFileGraphic::LoadPart(CArchive& ar, ShowArchiveContext& context) {
    LoadGraphic(ar, context);
    ar >> path >> width >> height;
    // Builds 3643 to 3666, both included, have one more DWORD after the height. It must be read
    // even when it is 0, or each later field would start four bytes too early.
    if (context.build >= kFirstEmbeddedIdBuild && context.build <= kLastEmbeddedIdBuild) {
        const DWORD id = ReadDword(ar);
        if (id != 0) path = EmbeddedFilePath(id, path);
    }
}

TAGPicture::TAGPicture() : TAGFileGraphic(kPicture) {}

TAGPicture::TAGPicture(const PictureInfo& info) : TAGFileGraphic(kPicture) {
    SetPicture(info);
}

void TAGPicture::SetPicture(const PictureInfo& info) {
    path = info.path;
    rotationCode = DWORD(info.rotation);
    // The object keeps its size as seen after turning: a 4000 x 3000 file with a quarter turn
    // becomes 3000 wide and 4000 high. The rotation code must be set before this test.
    const bool quarter = rotationCode == kQuarter || rotationCode == kThreeQuarters;
    width = quarter ? info.height : info.width;
    height = quarter ? info.width : info.height;
    WinBitmap thumbnail = info.thumbnail;
    // The thumbnail gets the same turn as the size above, so the two agree in shape.
    TurnByRotationCode(thumbnail, rotationCode);
    thumbnail_.SetPicture(std::move(thumbnail));
}

bool TAGPicture::operator==(const TandGObj& other) const {
    const auto* o = dynamic_cast<const TAGPicture*>(&other);
    return o && FileEquals(*o) && rotationCode == o->rotationCode && dropShadow == o->dropShadow &&
           background == o->background && borderSize == o->borderSize;
}

std::unique_ptr<TandGObj> TAGPicture::Clone() const {
    return std::make_unique<TAGPicture>(*this);
}

void TAGPicture::Store(CArchive& ar) const {
    StorePart(ar);
    ar << rotationCode;
    WriteArchiveBool(ar, dropShadow);
    background.Store(ar);
    ar << DWORD(borderSize);
    thumbnail_.Store(ar);
}

void TAGPicture::Load(CArchive& ar, ShowArchiveContext& context) {
    LoadPart(ar, context);
    // Shows older than build 3348 hold no thumbnail, so it is made from the file named by the
    // path.
    if (context.build < kFirstStoredThumbnailBuild) {
        try {
            WinBitmap thumbnail = PictureInfoCache::Lookup(path).thumbnail;
            TurnByRotationCode(thumbnail, rotationCode);
            thumbnail_.SetPicture(std::move(thumbnail));
        } catch (const verbose_exception&) {
            // A file that cannot be looked up costs only the thumbnail; the show still loads.
            thumbnail_.SetPicture(WinBitmap());
        }
        // The record of these builds ends with the common part, so reading on would take bytes of
        // whatever follows.
        return;
    }
    rotationCode = ReadDword(ar);
    // Each field is read only from the build that introduced it, and otherwise keeps the value the
    // object already has. Build 4000, for example, has the drop shadow but no background or
    // border, and its thumbnail comes right after the flag.
    if (context.build >= kFirstDropShadowBuild) {
        BYTE flag = 0;
        ar >> flag;
        dropShadow = flag != 0;
    }
    if (context.build >= kFirstPictureBackgroundBuild) {
        background.Load(ar, context);
        borderSize = std::int32_t(ReadDword(ar));
    }
    thumbnail_.Load(ar);
}

TAGSwfMovie::TAGSwfMovie() : TAGFileGraphic(kSwfMovie) {}

TAGSwfMovie::TAGSwfMovie(const swf::SWFHeader& header, const std::wstring& moviePath)
    : TAGFileGraphic(kSwfMovie) {
    path = moviePath;
    width = header.frameSize.xmax - header.frameSize.xmin;
    height = header.frameSize.ymax - header.frameSize.ymin;
    // The rate is 8.8 fixed point, whole frames in the high byte and 256ths in the low one: 0x1880
    // gives 24 + 128 / 256 = 24.5.
    frameRate = (header.frameRate & 0xFF) / 256.0 + (header.frameRate >> 8);
    frameCount = header.frameCount;
}

bool TAGSwfMovie::operator==(const TandGObj& other) const {
    const auto* o = dynamic_cast<const TAGSwfMovie*>(&other);
    return o && FileEquals(*o) && flags == o->flags && frameRate == o->frameRate &&
           frameCount == o->frameCount;
}

std::unique_ptr<TandGObj> TAGSwfMovie::Clone() const {
    return std::make_unique<TAGSwfMovie>(*this);
}

void TAGSwfMovie::Store(CArchive& ar) const {
    StorePart(ar);
    ar << flags << frameRate << frameCount;
}

void TAGSwfMovie::Load(CArchive& ar, ShowArchiveContext& context) {
    LoadPart(ar, context);
    ar >> flags >> frameRate >> frameCount;
}
