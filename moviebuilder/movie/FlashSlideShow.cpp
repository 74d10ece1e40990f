/*
 * Assembles the slide show movie frame by frame and writes it to disk. Pictures are encoded, their
 * bytes parked in buffers_ and a definition tag added for each, while ShowFrame closes a frame by
 * running the sound stream, the animators and the frame hook in that order. Finished tags can be
 * spooled to the file as the movie grows; Save then completes that file, or writes everything
 * afresh if the spool is missing, has another path or fonts are in use. The buffers must outlive
 * the writing of the tags, so Save releases them last.
 */
#include "moviebuilder/movie/FlashSlideShow.h"

#include <algorithm>

#include "imaging/jpeg/WinBitmapSpoil.h"
#include "moviebuilder/fonts/MovieFonts.h"
#include "moviebuilder/movie/FlashDance.h"
#include "moviebuilder/movie/MovieDepths.h"
#include "moviebuilder/movie/MovieSoundStream.h"
#include "support/Format.h"
#include "support/TextUtils.h"
#include "support/ZLib.h"
#include "platform/ByteOrder.h"
#include "support/PathName.h"
#include "swf/Bitmaps.h"
#include "swf/ErrorSWF.h"
#include "swf/OutputStream.h"
#include "swf/Tag.h"
#include "swf/Styles.h"

// Until SetRects is called, the frame and the picture both cover the whole stage.
FlashSlideShow::FlashSlideShow(int frameRate, int widthTwips, int heightTwips)
    : swf::FMovie(kSwfVersion),
      width_(widthTwips),
      height_(heightTwips),
      frameRect_{0, 0, widthTwips, heightTwips},
      pictureRect_{0, 0, widthTwips, heightTwips},
      frameRate_(frameRate) {}

FlashSlideShow::~FlashSlideShow() = default;

void FlashSlideShow::SetRects(const RECT& frameRect, const RECT& pictureRect) {
    frameRect_ = frameRect;
    pictureRect_ = pictureRect;
}

void FlashSlideShow::ShowFrame() {
    // The sound block belongs to the frame being built, so it must be added before the tag that
    // ends the frame. The sound object may exist without streaming, hence both tests.
    if (sound_ && sound_->IsStreaming()) sound_->AddBlock(*this);
    // Finished animators leave the list before the hook of the same frame runs.
    for (std::size_t i = 0; i < animators_.size();) {
        // Erasing moves the next animator into place i, so the index advances only when nothing
        // was removed.
        if (animators_[i]->Step(*this))
            animators_.erase(animators_.begin() + std::ptrdiff_t(i));
        else
            ++i;
    }
    OnFrame();
    swf::FDisplayList::ShowFrame();
    ++framesEnded_;
}

void FlashSlideShow::AddAnimator(std::unique_ptr<FlashDance> animator) {
    animators_.push_back(std::move(animator));
}

// The font object is made on first use. Its mere existence does not rule out spooling; having a
// face in it does.
MovieFonts& FlashSlideShow::Fonts() {
    if (!fonts_) fonts_ = std::make_unique<MovieFonts>(*this);
    return *fonts_;
}

std::uint32_t FlashSlideShow::Save(const std::wstring& path) {
    // Fonts are finished before either way of writing, so that what this adds to the movie is
    // included.
    if (fonts_) fonts_->FinishFonts();
    std::uint32_t frames = 0;
    if (spool_ && path == spoolPath_ && (!fonts_ || fonts_->Faces().empty())) {
        frames = SaveSpooled();
    } else {
        // Dropping the spool first discards the partial file before the whole movie is written,
        // possibly to the same path.
        spool_.reset();
        const swf::MovieWriteResult written = WriteFile(path, width_, height_, frameRate_);
        totalBytes = written.length;
        frames = std::uint32_t(written.frames);
    }
    // Reached only after a successful write; an exception above leaves the buffers in place.
    buffers_.clear();
    if (sound_) sound_->ReleaseBuffers();
    return frames;
}

void FlashSlideShow::SpoolTo(const std::wstring& path) {
    spool_.reset();
    spooledBytes_ = 0;
    spooledTags_ = 0;
    try {
        swf::FOutputStream head;
        // The header goes out with a frame count of 0, as the real one is not known yet. The
        // returned position is where SaveSpooled later fills it in.
        spoolFramesAt_ = WriteHeader(head, width_, height_, frameRate_, 0);
        spooledBytes_ = head.GetLength();
        spool_ = std::make_unique<CFileStream>(NativePath(path), CFileStream::modeWrite);
        spoolPath_ = path;
        head.WriteToFile(*spool_);
    } catch (const std::exception&) {
        // Save writes the whole movie then, and reports what fails.
        spool_.reset();
    }
}

// Writes the tags added since the last call: with 40 spooled and 55 present, tags 40 to 54 go out.
// A tag must not change after this, because its bytes are already in the file. Once a font face
// exists nothing more is spooled, and Save will write the whole movie.
void FlashSlideShow::WriteFinishedTags() {
    if (!spool_ || (fonts_ && !fonts_->Faces().empty())) return;
    try {
        swf::FOutputStream stream;
        for (std::size_t i = spooledTags_; i < tags_.size(); ++i) tags_[i]->Write(stream);
        spooledBytes_ += stream.GetLength();
        stream.WriteToFile(*spool_);
        // The tags stay in tags_ after spooling, which is what lets Save fall back to a full
        // write.
        spooledTags_ = tags_.size();
    } catch (const std::exception&) {
        spool_.reset();  // the temporary file goes; Save writes the whole movie
    }
}

std::uint32_t FlashSlideShow::SaveSpooled() {
    const int frames = CountFrames();
    try {
        CheckFrameCount(frames);
        swf::FOutputStream rest;
        for (std::size_t i = spooledTags_; i < tags_.size(); ++i) tags_[i]->Write(rest);
        // A zero 16-bit word is the end tag that closes an SWF file.
        rest.WriteU16(0);
        // The sum is kept in 64 bits so that CheckMovieLength sees the true length before it is
        // narrowed to the 32-bit field.
        const std::uint64_t length = spooledBytes_ + rest.GetLength();
        CheckMovieLength(length);
        rest.WriteToFile(*spool_);
        BYTE field[4];
        byteorder::StoreLE32(field, std::uint32_t(length));
        // The SWF file length sits at byte 4, after the three signature bytes and the version, in
        // little-endian order.
        spool_->Seek(4);
        spool_->Write(field, 4);
        byteorder::StoreLE16(field, std::uint16_t(frames));
        spool_->Seek(spoolFramesAt_);
        spool_->Write(field, 2);
        // Commit comes after both header fields are filled in. Each failure before it drops the
        // spool uncommitted.
        spool_->Commit();
        spool_.reset();
        totalBytes = std::uint32_t(length);
        return std::uint32_t(frames);
    } catch (const swf::ErrorSWF&) {
        spool_.reset();
        throw;
    } catch (const std::exception& e) {
        spool_.reset();
        throw swf::ErrorSWF(L"Cannot write the movie file: " + ExceptionMessage(e),
                            VEX_WHERE("FlashSlideShow::Save"));
    }
}

void FlashSlideShow::AddFailedFile(const verbose_exception& e, const std::wstring& path) {
    failedFiles_.emplace_back(path.c_str(), e);
}

// Moves the sound's collected errors into the same list as other failed files. Without a sound
// object there is nothing to collect.
void FlashSlideShow::AddAudioFailedFiles() {
    if (!sound_) return;
    for (const auto& error : sound_->CollectErrors()) {
        const verbose_exception cause(error.message, VEX_WHERE("FlashSlideShow::AddAudioFailedFiles"));
        failedFiles_.emplace_back(error.path.c_str(), cause);
    }
}

std::wstring FlashSlideShow::GetSizeReport() const {
    // Rounds to the nearest KB: 511 bytes give 0 and 512 give 1. The 64-bit sum keeps the added
    // 512 from wrapping for sizes near the 32-bit limit.
    auto kb = [](std::uint32_t bytes) { return int((std::uint64_t(bytes) + 512) / 1024); };
    std::wstring report = FormatString(L"SWF File: Total %s KB", FormatThousands(kb(totalBytes)).c_str());
    const std::pair<const wchar_t*, std::uint32_t> parts[] = {
        {L" | Pictures: %s KB", pictureBytes},
        {L" | Audio: %s KB", audioBytes},
        {L" | Imported SWF Files: %s KB", importedBytes},
    };
    // A part that rounds to 0 KB is left out, so 300 bytes of audio do not appear.
    for (const auto& [format, bytes] : parts)
        if (kb(bytes) != 0) report += FormatString(format, FormatThousands(kb(bytes)).c_str());
    return report;
}

// Each vector has its own heap object, so the returned reference stays valid while buffers_ grows.
// It ends when Save clears the list.
std::vector<BYTE>& FlashSlideShow::KeepBuffer(std::vector<BYTE> bytes) {
    buffers_.push_back(std::make_unique<std::vector<BYTE>>(std::move(bytes)));
    return *buffers_.back();
}

// ---- pictures ---------------------------------------------------------------------------------

EncodedPicture EncodePicture(JpegBitmap& encoder, const WinBitmap& picture) {
    EncodedPicture out;
    // JPEG has no alpha channel, so a 32-bit picture is split into a compressed alpha plane and a
    // 24-bit colour picture.
    if (picture.BitsPerPixel() == 32) {
        std::vector<BYTE> alpha;
        picture.ExtractAlpha(alpha, true);  // rows from the top, as the bitmap tag wants them
        std::vector<BYTE> blob;
        // A blob shorter than its 8-byte head cannot hold a stream. The flag tells
        // DefineEncodedPicture to define nothing.
        if (!ZLib::Compress(alpha, blob, false) || blob.size() < 8) {
            out.alphaFailed = true;
            return out;
        }
        out.alpha.assign(blob.begin() + 8, blob.end());  // the zlib stream after the blob's head
        WinBitmap colours(picture);
        // This must precede the conversion to 24 bits, which drops the alpha values needed to undo
        // the premultiplication. It works on a copy, as the caller's picture is const.
        if (colours.GetAlphaMode() != 0) colours.UnpremultiplyAlpha();
        colours.ConvertDepthInPlace(24);
        encoder.Encode(colours);
    } else if (picture.BitsPerPixel() < 24) {
        WinBitmap colours;
        picture.ConvertDepth(colours, 24);
        encoder.Encode(colours);
    } else {
        encoder.Encode(picture);
    }
    out.jpeg = encoder.Bytes();
    out.width = picture.Width();
    out.height = picture.Height();
    return out;
}

BitmapDefinition FlashSlideShow::DefineEncodedPicture(EncodedPicture picture) {
    BitmapDefinition def;
    // The definition goes back with its default id, which DefinePicture tests as -1.
    if (picture.alphaFailed) return def;
    def.width = picture.width;
    def.height = picture.height;
    const std::vector<BYTE>& jpeg = KeepBuffer(std::move(picture.jpeg));
    pictureBytes += std::uint32_t(jpeg.size());
    // An empty alpha plane selects the plain JPEG tag; otherwise colours and alpha go into one tag
    // and both count towards pictureBytes.
    if (picture.alpha.empty()) {
        def.id = AddDefineBitsJPEG2(jpeg.data(), jpeg.size())->id;
    } else {
        const std::vector<BYTE>& alpha = KeepBuffer(std::move(picture.alpha));
        pictureBytes += std::uint32_t(alpha.size());
        def.id = AddDefineBitsJPEG3(jpeg.data(), jpeg.size(), alpha.data(), alpha.size())->id;
    }
    return def;
}

BitmapDefinition FlashSlideShow::DefineJpegPicture(JpegBitmap& encoder, const WinBitmap& picture) {
    return DefineEncodedPicture(EncodePicture(encoder, picture));
}

BitmapDefinition FlashSlideShow::DefineJpegBitmap(const JpegBitmap& jpeg) {
    const std::vector<BYTE>& bytes = KeepBuffer(jpeg.Bytes());
    pictureBytes += std::uint32_t(bytes.size());
    return BitmapDefinition{jpeg.Width(), jpeg.Height(), AddDefineBitsJPEG2(bytes.data(), bytes.size())->id};
}

MovieCharacter FlashSlideShow::DefinePicture(const WinBitmap& picture, bool lossless) {
    // The lossless request is honoured for 32-bit pictures alone; others fall through to JPEG at
    // quality 90.
    if (lossless && picture.BitsPerPixel() == 32) {
        // Lossless bitmaps hold premultiplied colours, rows from the top, alpha first.
        WinBitmap argb(picture);
        if (argb.GetAlphaMode() != 1) argb.SetAlphaMode(false);
        argb.SwapBytes();
        // Format 5 is the 32-bit ARGB layout of this tag, which is why the bytes were swapped
        // above.
        auto tag = std::make_unique<swf::FTagDefineBitsLossless2>(5, argb.Width(), argb.Height(), 0, nullptr,
                                                                  argb.Bits());
        const int id = AddDefTag(std::move(tag))->id;
        return DefinePictureCharacter(picture.Width(), picture.Height(), id);
    }
    JpegBitmapSpoil encoder(90);
    return DefinePicture(encoder, picture);
}

MovieCharacter FlashSlideShow::DefinePicture(const JpegBitmap& jpeg) {
    const BitmapDefinition def = DefineJpegBitmap(jpeg);
    return DefinePictureCharacter(def.width, def.height, def.id);
}

MovieCharacter FlashSlideShow::DefinePicture(JpegBitmap& encoder, const WinBitmap& picture) {
    const BitmapDefinition def = DefineJpegPicture(encoder, picture);
    // Without a bitmap no shape is made; the caller gets a default MovieCharacter.
    if (def.id == -1) return MovieCharacter{};
    return DefinePictureCharacter(def.width, def.height, def.id);
}

MovieCharacter FlashSlideShow::DefinePictureCharacter(int width, int height, int bitmapId) {
    // Shapes are measured in twips, 20 to a pixel, so 640 pixels become 12800. The fill matrix
    // scales by 20 to match, making one bitmap pixel cover one stage pixel.
    const int w = width * swf::kTwipsPerPixel, h = height * swf::kTwipsPerPixel;
    auto shape = std::make_unique<swf::FTagDefineShape3>(swf::FRect(0, 0, w, h));
    const int fill = shape->AddFillStyle(std::make_unique<swf::FFillStyleBitmap>(
        std::uint16_t(bitmapId), swf::FMatrix(20.0, 20.0, 0, 0), !noSmoothing_));
    shape->AddRectangle(0, 0, w, h, std::uint16_t(fill), 0, 0);
    MovieCharacter c;
    c.width = w;
    c.height = h;
    c.id = AddDefTag(std::move(shape))->id;
    return c;
}

void FlashSlideShow::SetBackgroundPicture(const JpegBitmap& jpeg, bool large) {
    const BitmapDefinition def = DefineJpegBitmap(jpeg);
    const int w = large ? 64000 : width_, h = large ? 48000 : height_;
    // The large area is centred on the stage: for a width of 12800 it runs from -25600 to 38400.
    // The tiling still starts at the stage's top left corner, as the fill matrix has no offset.
    const int left = (width_ - w) / 2, top = (height_ - h) / 2;
    auto fill = std::make_unique<swf::FFillStyleTiledBitmap>(std::uint16_t(def.id),
                                                             swf::FMatrix(20.0, 20.0, 0, 0), !noSmoothing_);
    swf::FTagDefineShape* shape = DefineRectShape(std::move(fill), left, top, left + w, top + h);
    mattePicture_ = MovieCharacter{};
    mattePicture_.width = w;
    mattePicture_.height = h;
    mattePicture_.id = shape->id;
}

int FlashSlideShow::FindFillBitmapByKey(int key, const std::wstring& name) const {
    for (const auto& f : fillBitmaps_)
        if (f.key == key && f.name == name) return f.id;
    return -1;
}

// Adds without looking for an existing entry, so call FindFillBitmapByKey first; among duplicates
// that search returns the earliest.
int FlashSlideShow::AddFillBitmapByKey(int key, const std::wstring& name, const WinBitmap& picture) {
    JpegBitmapSpoil encoder(90);
    const int id = DefineJpegPicture(encoder, picture).id;
    fillBitmaps_.push_back(FillBitmap{key, name, id});
    return id;
}

// Finds or creates: all four values form the key, so one slide at two sizes has two entries. A new
// entry has just its key set, and the reference survives growth of the list because entries are
// held by pointer.
ThumbnailEntry& FlashSlideShow::FindThumbnail(int slideId, bool crop, int width, int height) {
    for (auto& t : thumbnails_)
        if (t->slideId == slideId && t->crop == crop && t->width == width && t->height == height) return *t;
    auto entry = std::make_unique<ThumbnailEntry>();
    entry->slideId = slideId;
    entry->crop = crop;
    entry->width = width;
    entry->height = height;
    thumbnails_.push_back(std::move(entry));
    return *thumbnails_.back();
}

// The rectangle is used as a clip shape, so its black is not seen. A mask at depth 10 with clip
// depth 20 limits what stands at depths 11 to 20.
void FlashSlideShow::PlaceRectMask(int atDepth, int clipDepth, const RECT& rect) {
    const swf::FTagDefineShape* mask = DefineBlackRect(rect.left, rect.top, rect.right, rect.bottom);
    PlaceClipObject(*mask, std::uint16_t(atDepth), std::uint16_t(clipDepth));
}

// ---- the sound -------------------------------------------------------------------------------------

void FlashSlideShow::StartSoundStream(int rateIndex, int bitRateIndex, bool mono, int quality,
                                      std::uint64_t minimumSamples) {
    // The sound object is created by whichever sound call comes first, so the mixer can be filled
    // before the stream starts.
    if (!sound_) sound_ = std::make_unique<MovieSoundStream>();
    sound_->Start(*this, rateIndex, bitRateIndex, mono, quality, minimumSamples);
}

bool FlashSlideShow::IsStreaming() const {
    // Asking does not create the sound object; a movie without one is simply not streaming.
    return sound_ && sound_->IsStreaming();
}

AudioFileMixer& FlashSlideShow::GetStreamMixer() {
    if (!sound_) sound_ = std::make_unique<MovieSoundStream>();
    return sound_->Mixer();
}

void FlashSlideShow::AddEventSound(AudioFileMixer& mixer, int rateIndex, int bitRateIndex, bool mono,
                                   int loops) {
    if (!sound_) sound_ = std::make_unique<MovieSoundStream>();
    sound_->AddEventSound(*this, mixer, rateIndex, bitRateIndex, mono, loops);
}

void FlashSlideShow::AddSoundFileError(const std::wstring& path, const std::wstring& message) {
    // Created here too, so that an error is kept even if no sound was ever started.
    if (!sound_) sound_ = std::make_unique<MovieSoundStream>();
    sound_->NoteError(path, message);
}
