#pragma once
// A movie under construction: one display list of owned tags (definitions numbered with
// the next character id when added, interleaved with the display-list tags of each
// frame), written once behind the uncompressed ("FWS") SWF header.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "swf/DisplayList.h"

namespace swf {

class FOutputStream;
class FTagDefineButton2;
class FTagDefineFont2;
class FTagDefineSoundMP3;
class FTagDefineBitsJPEG2;
class FTagDefineBitsJPEG3;
class SWFReader;
struct SWFHeader;

struct MovieWriteResult {
    int frames = 0;
    std::uint32_t length = 0;  // bytes of the whole file
};

class FMovie : public FDisplayList {
  public:
    explicit FMovie(int version);

    // Gives the tag the next character id (1, 2, 3 ...) and appends it. Throws ErrorSWF
    // (and destroys the tag) when the 65,535 ids are used up.
    FDefTag* AddDefTag(std::unique_ptr<FDefTag> tag);
    template <class T>
    T* AddDef(std::unique_ptr<T> tag) {
        T* raw = tag.get();
        AddDefTag(std::move(tag));
        return raw;
    }
    // Takes the next character id without adding a tag (for tags whose id lives in raw
    // bytes, such as imported definitions). Throws ErrorSWF past 65,535.
    std::uint16_t NextCharacterId();
    std::uint16_t LastId() const { return lastId_; }
    int Version() const { return version_; }

    // Bitmap definitions holding the caller's bytes by reference: they must stay valid
    // until the movie has been written.
    FTagDefineBitsJPEG2* AddDefineBitsJPEG2(const std::uint8_t* jpeg, std::size_t size);
    FTagDefineBitsJPEG3* AddDefineBitsJPEG3(const std::uint8_t* jpeg, std::size_t jpegSize,
                                            const std::uint8_t* alpha, std::size_t alphaSize);

    // An MP3 event sound (rate code 0-3, sample count per channel); data is MP3SOUNDDATA
    // (s16 seek samples, then the frames), held by reference until the movie is written.
    FTagDefineSoundMP3* AddDefineSoundMP3(int rate, bool stereo, std::uint32_t sampleCount,
                                          const std::uint8_t* data, std::size_t size);
    // A DefineFont3 font: the name converted to UTF-8; ascent, descent and leading in
    // 1,024-unit em coordinates (stored times 20).
    FTagDefineFont2* AddDefineFont2(const std::wstring& name, bool bold, bool italic, int ascent, int descent,
                                    int leading);
    // Takes the finished button over and gives it its character id.
    FTagDefineButton2* AddButton(std::unique_ptr<FTagDefineButton2> button);

    // Most bytes of SWF data one import reads (uncompressed, after the 8-byte file head):
    // far more than a movie placed on a slide needs, far less than a few bytes of
    // compressed input can inflate to.
    static constexpr std::int64_t kMaxImportBytes = std::int64_t{64} << 20;
    // Imports an open reader's movie as a new sprite added to this movie (the SWF reader
    // library defines it). A movie larger than kMaxImportBytes throws ErrorSWF "The movie
    // holds more than 64 MB of data" before its excess is read.
    FSprite* ImportSprite(SWFReader& reader, SWFHeader& header, int options);

    // The whole file image into the stream: header, FileAttributes from version 8, the tags
    // and End; the length field counts every byte (chunks included). width and height in
    // twips, rate in whole frames per second (0-255). Throws ErrorSWF when the movie is
    // longer than the 32-bit length field.
    MovieWriteResult WriteMovie(FOutputStream& stream, int width, int height, int rate);
    // The header WriteMovie starts with, into a fresh stream, with the length field 0 and
    // the frame count given; returns the frame count's offset. Throws ErrorSWF as WriteMovie.
    std::size_t WriteHeader(FOutputStream& stream, int width, int height, int rate, int frames);
    // Throw ErrorSWF beyond the format's limits: 65,535 frames, a 32-bit length field.
    static void CheckFrameCount(int frames);
    static void CheckMovieLength(std::uint64_t length);
    // Writes the movie to a temporary file beside path and renames it into place. Any
    // failure (folder not writable, disk full) throws ErrorSWF and leaves no file under
    // path, nor a temporary one.
    MovieWriteResult WriteFile(const std::wstring& path, int width, int height, int rate);

  private:
    std::uint16_t lastId_ = 0;
    int version_;
};

}  // namespace swf
