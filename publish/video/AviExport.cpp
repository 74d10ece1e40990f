/*
 * Exports a show as an AVI file, picture by picture, with the mixed sound track beside it when
 * there is one. ExportVideoAVI drives the work: FlashFrameCapture supplies frames and sound, and
 * AviFile encodes and muxes them into a temporary file. AviFile expects its calls in order:
 * AddVideo, AddAudio if wanted, Begin, the writes, then Finish, which gives the file its real
 * name. Failures travel as exceptions and are turned into message texts at the end of
 * ExportVideoAVI.
 */
#include "publish/video/AviExport.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswscale/swscale.h>
}

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

#include "audio/AudioFile.h"
#include "document/TrevoltDoc.h"
#include "moviebuilder/driver/BuildObserver.h"
#include "platform/LockedTemporary.h"
#include "platform/NewFileMode.h"
#include "publish/video/FrameCapture.h"
#include "support/PathName.h"
#include "support/StringConvert.h"

namespace {

// FFmpeg's free functions take a pointer to the pointer and null it; here that is the deleter's
// own parameter, which unique_ptr no longer needs.
struct ContextDeleter {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameDeleter {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketDeleter {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct SwsDeleter {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};

// Builds the error for the caller to throw. Without system text, AviError::Text leaves out the
// colon part.
AviError Failure(const wchar_t* function, std::int32_t code, const std::wstring& leading,
                 const std::wstring& system = {}) {
    return AviError{code, function, leading, system};
}

std::wstring SystemText(int error) {
    return Utf8ToWide(std::strerror(error));
}

std::wstring FFmpegText(int averror) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(averror, text, sizeof text);
    return Utf8ToWide(text);
}

// FFmpeg's failures as the nearest AVI result.
std::int32_t CodeOf(int averror, std::int32_t otherwise) {
    // Only lack of memory is told apart. An I/O error during a packet write, for instance, comes
    // back as the kAviErrFileWrite its caller passes in.
    return averror == AVERROR(ENOMEM) ? kAviErrMemory : otherwise;
}

// One AVI file written through FFmpeg's muxer under a temporary name next to the path; it
// takes the path's name in Finish and is removed otherwise.
class AviFile {
  public:
    explicit AviFile(const std::wstring& path) : path_(NativePath(path)) {
        const std::wstring opening = L"Error opening AVI file: " + Utf8ToWide(path_) + L"\n\n";
        tempLock_ = platform::CreateLockedTemporary(path_, temp_);
        if (tempLock_ < 0) {
            // Saved first, because the calls that follow may change errno.
            const int error = errno;
            temp_.clear();
            throw Failure(L"AVIFileOpen", kAviErrFileOpen, opening, SystemText(error));
        }
        // mkstemp makes the file private; the video takes the mode a plain create gives.
        ::fchmod(tempLock_, NewFileMode(0666));
        // From here on a temporary file exists, so each failure has to pass through Release.
        try {
            // The format is asked for by name, so the temporary's file name has no say in it. A
            // null result means this FFmpeg has no AVI muxer and ends as kAviErrUnsupported.
            const AVOutputFormat* format = av_guess_format("avi", nullptr, nullptr);
            int r = format ? avformat_alloc_output_context2(&output_, format, nullptr, temp_.c_str()) : -1;
            if (r < 0 || !output_) throw Failure(L"AVIFileOpen", kAviErrUnsupported, opening);
            r = avio_open(&output_->pb, temp_.c_str(), AVIO_FLAG_WRITE);
            if (r < 0) throw Failure(L"AVIFileOpen", CodeOf(r, kAviErrFileOpen), opening, FFmpegText(r));
        } catch (...) {
            Release();  // no destructor runs for a file that was never made
            throw;
        }
    }
    ~AviFile() { Release(); }
    // A copy would free the same muxer context and close the same descriptor twice.
    AviFile(const AviFile&) = delete;
    AviFile& operator=(const AviFile&) = delete;

    // Must run before Begin, because the header describes the streams that exist by then. rowBytes
    // is the distance between rows in the pictures later given to WriteVideo, padding included.
    void AddVideo(const AviCodecInfo& codec, int width, int height, int rate, std::size_t rowBytes) {
        width_ = width;
        height_ = height;
        rowBytes_ = rowBytes;
        rate_ = rate;
        video_ = avformat_new_stream(output_, nullptr);
        if (!video_)
            throw Failure(L"AVIFileCreateStream", kAviErrMemory, L"Error creating the AVI video stream\n");
        // One tick is one frame, so a frame's index serves as its timestamp.
        video_->time_base = {1, rate};
        video_->avg_frame_rate = {rate, 1};
        video_->r_frame_rate = {rate, 1};
        AVCodecParameters* par = video_->codecpar;
        // Returning without an encoder is also the mark by which WriteVideo and Finish recognise
        // uncompressed output.
        if (codec.Uncompressed()) {
            // 24-bit pictures as they are, rows padded to 4 bytes.
            par->codec_type = AVMEDIA_TYPE_VIDEO;
            par->codec_id = AV_CODEC_ID_RAWVIDEO;
            par->codec_tag = 0;
            par->format = AV_PIX_FMT_BGR24;
            par->bits_per_coded_sample = 24;
            par->width = width;
            par->height = height;
            return;
        }
        const AVCodec* encoder = avcodec_find_encoder_by_name(codec.encoder.c_str());
        if (!encoder || !encoder->pix_fmts)
            throw Failure(L"AVIMakeCompressedStream", kAviErrNoCompressor,
                          L"Error creating compressed stream\n");
        encoder_.reset(avcodec_alloc_context3(encoder));
        if (!encoder_)
            throw Failure(L"AVIMakeCompressedStream", kAviErrMemory, L"Error creating compressed stream\n");
        AVCodecContext* c = encoder_.get();
        c->width = width;
        c->height = height;
        // The encoder's first listed pixel format is taken, and the scaler below converts the BGR
        // pictures to it.
        c->pix_fmt = encoder->pix_fmts[0];
        c->time_base = {1, rate};
        c->framerate = {rate, 1};
        c->gop_size = 1;  // every frame a key frame
        // Without B-frames packets leave the encoder in display order.
        c->max_b_frames = 0;
        c->codec_tag = codec.handler;
        // Frame threads would hold packets back further in an encoder that already delays its
        // output.
        if (encoder->capabilities & AV_CODEC_CAP_DELAY) c->thread_count = 1;
        // These encoders run at a fixed quantiser instead of a bit rate: FF_QP2LAMBDA is 118, so
        // 118 * 3 = 354 stands for quantiser 3. File size then follows the content of the
        // pictures.
        if (codec.encoder == "mjpeg" || codec.encoder == "mpeg4" || codec.encoder.starts_with("msmpeg4")) {
            c->flags |= AV_CODEC_FLAG_QSCALE;
            c->global_quality = FF_QP2LAMBDA * 3;
        }
        // Has to be set before avcodec_open2, since the encoder decides while opening where its
        // headers go.
        if (output_->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        int r = avcodec_open2(c, encoder, nullptr);
        if (r < 0)
            throw Failure(L"AVIMakeCompressedStream", CodeOf(r, kAviErrNoCompressor),
                          L"Error creating compressed stream\n");
        r = avcodec_parameters_from_context(video_->codecpar, c);
        if (r < 0) throw Failure(L"AVIStreamSetFormat", CodeOf(r, kAviErrBadFormat), L"\n");
        // The copy above replaced the stream's parameters with the encoder's, so the tag is set
        // again to be codec.handler whatever the opened encoder holds.
        video_->codecpar->codec_tag = codec.handler;
        // Source and target sizes are equal, so this changes the pixel format only.
        scaler_.reset(sws_getContext(width, height, AV_PIX_FMT_BGR24, width, height, c->pix_fmt, SWS_POINT,
                                     nullptr, nullptr, nullptr));
        frame_.reset(av_frame_alloc());
        if (!scaler_ || !frame_) throw Failure(L"AVIStreamSetFormat", kAviErrMemory, L"\n");
        // av_frame_get_buffer works out its planes from format, width and height, so these three
        // come first.
        frame_->format = c->pix_fmt;
        frame_->width = width;
        frame_->height = height;
        r = av_frame_get_buffer(frame_.get(), 0);
        if (r < 0) throw Failure(L"AVIStreamSetFormat", kAviErrMemory, L"\n");
    }

    // Expects 16-bit PCM, which the codec id fixes. One tick is one sample per channel, so
    // positions from AudioSamplesBefore serve as timestamps. For 44.1 kHz stereo a block is 4
    // bytes and the bit rate 44100 * 4 * 8 = 1,411,200.
    void AddAudio(const WAVEFORMATEX& wave) {
        audio_ = avformat_new_stream(output_, nullptr);
        if (!audio_)
            throw Failure(L"AVIFileCreateStream", kAviErrMemory, L"Error creating the AVI audio stream\n");
        audio_->time_base = {1, int(wave.nSamplesPerSec)};
        AVCodecParameters* par = audio_->codecpar;
        par->codec_type = AVMEDIA_TYPE_AUDIO;
        par->codec_id = AV_CODEC_ID_PCM_S16LE;
        par->sample_rate = int(wave.nSamplesPerSec);
        av_channel_layout_default(&par->ch_layout, wave.nChannels);
        par->block_align = wave.nBlockAlign;
        par->bits_per_coded_sample = 16;
        par->bit_rate = std::int64_t(wave.nAvgBytesPerSec) * 8;
        blockAlign_ = wave.nBlockAlign;
    }

    // Comes after all streams are added and before the first packet. The muxer may replace the
    // streams' time bases here, which is why Write rescales each timestamp.
    void Begin() {
        const int r = avformat_write_header(output_, nullptr);
        if (r < 0) throw Failure(L"AVIStreamSetFormat", CodeOf(r, kAviErrBadFormat), L"\n");
        started_ = true;
    }

    // A frame of bottom-up blue-green-red rows.
    void WriteVideo(const BYTE* bits, std::int64_t index) {
        if (!encoder_) {
            Packet packet(av_packet_alloc());
            // Packet rows are packed while the source rows are padded: at width 5, 15 bytes are
            // copied out of each 16-byte row.
            const std::size_t rowBytes = std::size_t(width_) * 3;
            if (!packet || av_new_packet(packet.get(), int(rowBytes * std::size_t(height_))) < 0)
                throw Failure(L"AVIStreamWrite", kAviErrMemory, L"Video\n");
            // The muxer stores uncompressed pictures top-down.
            for (int y = 0; y < height_; ++y)
                std::memcpy(packet->data + std::size_t(y) * rowBytes,
                            bits + std::size_t(height_ - 1 - y) * rowBytes_, rowBytes);
            packet->pts = packet->dts = index;
            packet->duration = 1;
            // Each raw picture stands alone, so each is marked as a place to start playing from.
            packet->flags |= AV_PKT_FLAG_KEY;
            Write(packet.get(), video_, {1, rate_}, L"Video\n");
            return;
        }
        // The encoder may still hold a reference to the last picture's buffer; this gives the
        // frame a fresh one in that case, so the conversion does not overwrite it.
        int r = av_frame_make_writable(frame_.get());
        if (r < 0) throw Failure(L"AVIStreamWrite", CodeOf(r, kAviErrInternal), L"Video\n");
        // The top row lies last in memory, so reading starts there and steps backwards. With 60
        // rows of 240 bytes it starts at byte 14160 and ends at 0.
        const uint8_t* src[1] = {bits + std::ptrdiff_t(rowBytes_) * (height_ - 1)};
        const int srcStride[1] = {-int(rowBytes_)};
        sws_scale(scaler_.get(), src, srcStride, 0, height_, frame_->data, frame_->linesize);
        frame_->pts = index;
        frame_->pict_type = AV_PICTURE_TYPE_I;
        Encode(frame_.get());
    }

    // samplePosition counts samples per channel from the start of the show, not bytes.
    void WriteAudio(const BYTE* bytes, std::size_t size, std::int64_t samplePosition) {
        // When the mixer has nothing to give, no empty packet is written.
        if (size == 0) return;
        Packet packet(av_packet_alloc());
        if (!packet || av_new_packet(packet.get(), int(size)) < 0)
            throw Failure(L"AVIStreamWrite", kAviErrMemory, L"Audio\n");
        std::memcpy(packet->data, bytes, size);
        packet->pts = packet->dts = samplePosition;
        // Bytes become samples per channel: 5880 bytes at 4 bytes a block last 1470 ticks, one
        // frame's worth at 30 frames a second.
        packet->duration = std::int64_t(size / blockAlign_);
        packet->flags |= AV_PKT_FLAG_KEY;
        Write(packet.get(), audio_, audio_->time_base, L"Audio\n");
    }

    // The order matters: the encoder's last packets go in before the trailer, the trailer before
    // the close, and the rename comes last so that the real name never shows a partly written
    // file. If any step throws, temp_ is still set and the destructor removes the temporary.
    void Finish() {
        // A null frame tells the encoder that no more pictures follow, so it hands out what it
        // still holds.
        if (encoder_) Encode(nullptr);
        int r = av_write_trailer(output_);
        if (r < 0) throw Failure(L"AVIStreamWrite", CodeOf(r, kAviErrFileWrite), L"Video\n", FFmpegText(r));
        // Writes are buffered, so a full disk may show only now. The pointer is nulled as well,
        // which keeps Release from closing it again.
        r = avio_closep(&output_->pb);
        if (r < 0) throw Failure(L"AVIStreamWrite", kAviErrFileWrite, L"Video\n", FFmpegText(r));
        if (std::rename(temp_.c_str(), path_.c_str()) != 0)
            throw Failure(L"AVIFileOpen", kAviErrFileOpen,
                          L"Error opening AVI file: " + Utf8ToWide(path_) + L"\n\n", SystemText(errno));
        // Release must not unlink a name this object has given up.
        temp_.clear();
    }

  private:
    using Packet = std::unique_ptr<AVPacket, PacketDeleter>;

    // Serves both the destructor and a failed constructor; each field is reset, so a second call
    // does nothing. The I/O context is closed separately because avformat_free_context leaves it
    // open, and the file is unlinked before its lock is let go.
    void Release() {
        if (output_) {
            if (output_->pb) avio_closep(&output_->pb);
            avformat_free_context(output_);
            output_ = nullptr;
        }
        if (!temp_.empty()) ::unlink(temp_.c_str());
        temp_.clear();
        if (tempLock_ >= 0) ::close(tempLock_);
        tempLock_ = -1;
    }

    // Sends one picture, or null to flush, and then empties the encoder completely, so the next
    // send is not refused for lack of room.
    void Encode(AVFrame* frame) {
        int r = avcodec_send_frame(encoder_.get(), frame);
        if (r < 0) throw Failure(L"AVIStreamWrite", CodeOf(r, kAviErrInternal), L"Video\n");
        Packet packet(av_packet_alloc());
        if (!packet) throw Failure(L"AVIStreamWrite", kAviErrMemory, L"Video\n");
        for (;;) {
            r = avcodec_receive_packet(encoder_.get(), packet.get());
            // EAGAIN means the encoder wants another picture first, and EOF that a flush is
            // complete. Neither is a failure.
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return;
            if (r < 0) throw Failure(L"AVIStreamWrite", CodeOf(r, kAviErrInternal), L"Video\n");
            Write(packet.get(), video_, encoder_->time_base, L"Video\n");
        }
    }

    // Timestamps arrive in units of from and leave in the stream's own. The muxer takes over the
    // packet's data and leaves it blank, so Encode can receive into the same packet again.
    void Write(AVPacket* packet, AVStream* stream, AVRational from, const wchar_t* leading) {
        packet->stream_index = stream->index;
        av_packet_rescale_ts(packet, from, stream->time_base);
        const int r = av_interleaved_write_frame(output_, packet);
        if (r < 0) throw Failure(L"AVIStreamWrite", CodeOf(r, kAviErrFileWrite), leading, FFmpegText(r));
    }

    std::string path_;
    // Empty when there is no temporary left to remove.
    std::string temp_;
    int tempLock_ = -1;  // holds the temporary's lock until it is renamed or removed
    AVFormatContext* output_ = nullptr;
    // Both streams belong to output_ and go when it is freed.
    AVStream* video_ = nullptr;
    AVStream* audio_ = nullptr;
    std::unique_ptr<AVCodecContext, ContextDeleter> encoder_;
    std::unique_ptr<SwsContext, SwsDeleter> scaler_;
    std::unique_ptr<AVFrame, FrameDeleter> frame_;
    int width_ = 0, height_ = 0, rate_ = 30;
    std::size_t rowBytes_ = 0;
    std::size_t blockAlign_ = 4;
    bool started_ = false;
};

}  // namespace

// The switch works on the unsigned value because these codes are above the range of a positive
// int32_t.
std::wstring AviErrorText(std::int32_t code) {
    switch (std::uint32_t(code)) {
        case 0x80040154:
            return L"According to the registry, the type of file specified in AVIFileOpen does not have a "
                   L"handler to process it.";
        case 0x80044065:
            return L"An unsupported format or feature was attempted.";
        case 0x80044066:
            return L"An unrecognized format was requested.";
        case 0x80044067:
            return L"There is not enough memory to complete the operation.";
        case 0x80044068:
            return L"An internal system error occurred.";
        case 0x80044069:
            return L"AVIERR_BADFLAGS";
        case 0x8004406A:
            return L"AVIERR_BADPARAM";
        case 0x8004406B:
            return L"AVIERR_BADSIZE";
        case 0x8004406C:
            return L"AVIERR_BADHANDLE";
        case 0x8004406D:
            return L"A disk error occurred while reading the file.";
        case 0x8004406E:
            return L"AVIERR_FILEWRITE";
        case 0x8004406F:
            return L"A disk error occurred while opening the file.";
        case 0x80044070:
            return L"AVIERR_COMPRESSOR";
        case 0x80044071:
            return L"A suitable compressor cannot be found.";
        case 0x80044072:
            return L"AVIERR_READONLY";
        case 0x80044073:
            return L"AVIERR_NODATA";
        case 0x80044074:
            return L"AVIERR_BUFFERTOOSMALL";
        case 0x80044075:
            return L"AVIERR_CANTCOMPRESS";
        case 0x800440C6:
            return L"AVIERR_USERABORT";
        case 0x800440C7:
            return L"AVIERR_ERROR";
        default:
            return L"Unknown error";
    }
}

std::wstring AviError::Text() const {
    wchar_t hex[16];
    std::swprintf(hex, 16, L"%X", unsigned(code));
    return leading + AviErrorText(code) + L"\n(" + function + L" " + hex +
           (system.empty() ? L"" : L": " + system) + L")";
}

// Multiplying before dividing carries the fraction on from frame to frame. At 44100 Hz and 29
// frames a second the results are 0, 1520, 3041, so the first frame carries 1520 samples and the
// second 1521, and frame 29 starts exactly at 44100. frameRate must not be zero.
std::uint64_t AudioSamplesBefore(std::uint64_t frame, unsigned sampleRate, unsigned frameRate) {
    return frame * sampleRate / frameRate;
}

VideoResult ExportVideoAVI(CTrevoltDoc& document, const AviSettings& settings, const std::wstring& path,
                           bool titleSafe, BuildObserver& observer) {
    const int rate = settings.frameRate;
    bool sound = document.GetShowProperties().soundTrack.HasClips();
    FlashFrameCapture capture;
    try {
        // An audio error here costs only the sound: Create sets the mixer's format last, so the
        // picture buffers are ready and the export goes on silently.
        capture.Create(titleSafe, settings.width, settings.height);
    } catch (const AudioFile::Error& e) {
        observer.ShowMessage(e.FormatMessage(L""));
        sound = false;
    }
    bool cancelled = false;
    std::wstring failure;
    // Shows the text and keeps it for the result, for failures the user has not seen yet.
    const auto fail = [&](const std::wstring& text) {
        observer.ShowMessage(text);
        failure = text;
    };
    try {
        // The file is opened before the show is built, so an unwritable path is reported before
        // the long work starts.
        AviFile file(path);
        file.AddVideo(settings.codec, settings.width, settings.height, rate, capture.RowBytes());
        WAVEFORMATEX wave;
        capture.GetWaveFormat(wave);
        std::vector<BYTE> buffer;
        if (sound) {
            file.AddAudio(wave);
            // The extra block covers frames that receive the carried fraction: at 29 frames a
            // second 44100 / 29 gives 1520, and some frames need 1521.
            buffer.resize((std::size_t(wave.nSamplesPerSec) / std::size_t(rate) + 1) * wave.nBlockAlign);
        }
        file.Begin();
        // Ends the progress display and wait cursor on each way out. When an exception leaves the
        // block this runs before the handler, so messages appear with the normal cursor.
        struct Scope {
            BuildObserver& o;
            bool progress = false;
            explicit Scope(BuildObserver& observer) : o(observer) { o.BeginWaitCursor(); }
            ~Scope() {
                if (progress) o.EndProgress();
                o.EndWaitCursor();
            }
        } scope(observer);
        const std::uint32_t frames = capture.LoadShow(rate, document, observer);
        // Zero means only that no temporary movie file could be made; LoadShow reports a cancelled
        // or failed build by throwing.
        if (frames == 0) throw std::runtime_error("No temporary file could be made for the movie");
        observer.BeginProgress(frames);
        scope.progress = true;
        observer.SetStatusText(0, CreatingVideoText(settings.width, settings.height, rate));
        for (std::uint32_t i = 0; i < frames; ++i) {
            // The returned buffer is overwritten by the next capture, so it is written out
            // straight away.
            file.WriteVideo(capture.CaptureFrame(), i);
            if (sound) {
                const std::uint64_t start = AudioSamplesBefore(i, wave.nSamplesPerSec, unsigned(rate));
                // Counting from this frame's start to the next one's leaves no gap or overlap
                // between the pieces of sound.
                const std::uint64_t count =
                    AudioSamplesBefore(i + 1, wave.nSamplesPerSec, unsigned(rate)) - start;
                const std::size_t got =
                    capture.Mixer().Read(buffer.data(), std::size_t(count) * wave.nBlockAlign);
                file.WriteAudio(buffer.data(), got, std::int64_t(start));
            }
            // Leaving by exception destroys file before Finish has run, which removes the
            // temporary.
            if (observer.StepProgress()) throw VideoCancelled();
            if (i % 3 == 0) observer.SetStatusText(2, VideoPositionText(long(i), rate));
        }
        file.Finish();
    } catch (const VideoCancelled&) {
        cancelled = true;
    } catch (const VideoBuildFailed& e) {
        failure = Utf8ToWide(e.what());  // the builder has shown it
    } catch (const AviError& e) {
        // AviError does not derive from std::exception, so the last handler would not catch it.
        fail(e.Text());
    } catch (const AudioFile::Error& e) {
        fail(e.FormatMessage(L""));
    } catch (const std::exception& e) {
        fail(L"An unknown error occurred\n" + Utf8ToWide(e.what()));
    }
    // Every outcome ends here; a complete export is one with cancelled false and failure empty.
    return EndVideoExport(document, observer, cancelled, failure);
}
