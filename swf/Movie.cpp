#include "swf/Movie.h"

#include "platform/archive/CArchive.h"
#include "support/PathName.h"
#include "support/StringConvert.h"
#include "swf/Bitmaps.h"
#include "swf/Button.h"
#include "swf/ErrorSWF.h"
#include "swf/Font.h"
#include "swf/OutputStream.h"
#include "swf/Sound.h"

namespace swf {

FMovie::FMovie(int version) : version_(version) {
    tags_.reserve(8192);
}

std::uint16_t FMovie::NextCharacterId() {
    if (lastId_ == 0xFFFF)
        throw ErrorSWF(L"Too many characters: a movie holds at most 65,535",
                       VEX_WHERE("swf::FMovie::NextCharacterId"));
    return ++lastId_;
}

FDefTag* FMovie::AddDefTag(std::unique_ptr<FDefTag> tag) {
    tag->id = NextCharacterId();
    FDefTag* raw = tag.get();
    AddTag(std::move(tag));
    return raw;
}

FTagDefineBitsJPEG2* FMovie::AddDefineBitsJPEG2(const std::uint8_t* jpeg, std::size_t size) {
    return AddDef(std::make_unique<FTagDefineBitsJPEG2>(jpeg, size));
}

FTagDefineBitsJPEG3* FMovie::AddDefineBitsJPEG3(const std::uint8_t* jpeg, std::size_t jpegSize,
                                                const std::uint8_t* alpha, std::size_t alphaSize) {
    return AddDef(std::make_unique<FTagDefineBitsJPEG3>(jpeg, jpegSize, alpha, alphaSize));
}

FTagDefineSoundMP3* FMovie::AddDefineSoundMP3(int rate, bool stereo, std::uint32_t sampleCount,
                                              const std::uint8_t* data, std::size_t size) {
    return AddDef(std::make_unique<FTagDefineSoundMP3>(rate, stereo, sampleCount, data, size));
}

FTagDefineFont2* FMovie::AddDefineFont2(const std::wstring& name, bool bold, bool italic, int ascent,
                                        int descent, int leading) {
    return AddDef(
        std::make_unique<FTagDefineFont2>(WideToUtf8(name), bold, italic, ascent, descent, leading));
}

FTagDefineButton2* FMovie::AddButton(std::unique_ptr<FTagDefineButton2> button) {
    return AddDef(std::move(button));
}

void FMovie::CheckFrameCount(int frames) {
    if (frames > 0xFFFF)
        throw ErrorSWF(L"Too many frames: a movie holds at most 65,535", VEX_WHERE("swf::FMovie::WriteMovie"));
}

void FMovie::CheckMovieLength(std::uint64_t length) {
    if (length > 0xFFFFFFFFu)
        throw ErrorSWF(L"Movie too long for the SWF format", VEX_WHERE("swf::FMovie::WriteMovie"));
}

std::size_t FMovie::WriteHeader(FOutputStream& stream, int width, int height, int rate, int frames) {
    CheckFrameCount(frames);
    if (rate < 0 || rate > 255)
        throw ErrorSWF(L"Frame rate must be 0 to 255 frames per second",
                       VEX_WHERE("swf::FMovie::WriteMovie"));
    if (stream.GetLength() != 0 || stream.FreeBits() != 8)
        throw ErrorSWF(L"The movie must start a fresh stream", VEX_WHERE("swf::FMovie::WriteMovie"));
    stream.WriteU8('F');
    stream.WriteU8('W');
    stream.WriteU8('S');
    stream.WriteU8(version_);
    stream.WriteU32(0);
    FRect(0, 0, width, height).Write(stream);
    stream.FlushBits();
    stream.WriteU8(0);
    stream.WriteU8(rate);
    const std::size_t framesAt = stream.GetLength();
    stream.WriteU16(frames);
    if (version_ > 7) FTagFileAttributes().Write(stream);
    return framesAt;
}

MovieWriteResult FMovie::WriteMovie(FOutputStream& stream, int width, int height, int rate) {
    const int frames = CountFrames();
    WriteHeader(stream, width, height, rate, frames);
    WriteTags(stream);
    const std::size_t length = stream.GetLength();
    CheckMovieLength(length);
    stream.PatchU32(4, static_cast<std::uint32_t>(length));
    return {frames, static_cast<std::uint32_t>(length)};
}

MovieWriteResult FMovie::WriteFile(const std::wstring& path, int width, int height, int rate) {
    FOutputStream stream;
    const MovieWriteResult result = WriteMovie(stream, width, height, rate);
    try {
        CFileStream file(NativePath(path), CFileStream::modeWrite);
        stream.WriteToFile(file);
        file.Commit();
    } catch (const ErrorSWF&) {
        throw;
    } catch (const std::exception& e) {
        throw ErrorSWF(L"Cannot write the movie file: " + ExceptionMessage(e),
                       VEX_WHERE("swf::FMovie::WriteFile"));
    }
    return result;
}

}  // namespace swf
