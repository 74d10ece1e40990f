/*
 * Encodes uncompressed pictures and 16-bit sound into an ASF file through FFmpeg. A caller sets a
 * profile and a file name, may change the input formats, then calls BeginWriting, WriteSample for
 * each sample and EndWriting. A picture is scaled and encoded at once; sound is resampled into a
 * FIFO and leaves it in encoder-sized frames, and both reach the file through Impl::Send. The
 * output goes to a locked temporary that EndWriting renames to the final path. A failure while
 * opening or finishing the file removes the temporary through Impl::Abort.
 */
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/LockedTemporary.h"
#include "platform/NewFileMode.h"
#include "platform/wm/FFmpegUtil.h"
#include "platform/wm/Media.h"
#include "platform/NativePath.h"

namespace wm {

HRESULT SampleBuffer::SetLength(std::size_t length) {
    if (length > bytes_.size()) return E_INVALIDARG;
    length_ = length;
    return S_OK;
}

namespace {

// FFmpeg reports errors as negative numbers; zero or more is success, often a count. Only code
// reaches the caller, the FFmpeg number is dropped.
void Check(int ffResult, HRESULT code = E_FAIL) {
    if (ffResult < 0) throw Failure{code};
}

// A failed write to the file (a full disk): the system's words for it, as the file's other
// failures give.
void CheckWrite(int ffResult, const std::string& path) {
    if (ffResult >= 0) return;
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(ffResult, text, sizeof text);
    throw Failure{E_FAIL, "Cannot write " + path + ": " + text};
}

// One profile stream with what encodes it. avStream belongs to Impl::output and is gone once that
// context is freed.
struct Input {
    StreamConfig stream;
    WM_MEDIA_TYPE type;
    AVStream* avStream = nullptr;
    ff::CodecContext encoder;
    // video
    ff::Sws scaler;
    int inWidth = 0, inHeight = 0;
    std::int64_t lastPts = -1;
    // audio
    ff::Swr resampler;
    ff::Fifo fifo;
    int inRate = 0, inChannels = 0;
    // Counts samples per channel at the encoder's rate, which is also the timestamp of the next
    // audio frame.
    std::int64_t samplesWritten = 0;
};

// Derives the uncompressed format an input expects until SetInputProps changes it: RGB24 of the
// stream's picture size, or 16-bit PCM at its rate and channel count.
WM_MEDIA_TYPE DefaultInputType(const StreamConfig& s) {
    WM_MEDIA_TYPE t;
    t.majortype = s.mediaType.majortype;
    if (s.mediaType.IsVideo()) {
        VIDEOINFOHEADER v{};
        s.mediaType.GetVideoInfo(v);
        VIDEOINFOHEADER in = v;
        in.bmiHeader.biCompression = 0;
        in.bmiHeader.biBitCount = 24;
        in.bmiHeader.biPlanes = 1;
        // Rows are padded to a multiple of four bytes: a width of 318 needs 954 bytes and takes
        // 956, so 240 rows make 229440.
        in.bmiHeader.biSizeImage =
            DWORD(((in.bmiHeader.biWidth * 3 + 3) & ~3) * std::abs(in.bmiHeader.biHeight));
        t.subtype = WMMEDIASUBTYPE_RGB24;
        t.bFixedSizeSamples = true;
        t.lSampleSize = in.bmiHeader.biSizeImage;
        t.SetVideoInfo(in);
    } else {
        WAVEFORMATEX w{};
        s.mediaType.GetWaveFormat(w);
        t.subtype = WMMEDIASUBTYPE_PCM;
        t.bFixedSizeSamples = true;
        t.SetWaveFormat(MakePcm16Format(w.nSamplesPerSec, w.nChannels));
        t.lSampleSize = WORD(2 * w.nChannels);
    }
    return t;
}

}  // namespace

struct Writer::Impl {
    bool haveProfile = false;
    Profile profile;
    std::vector<Input> inputs;
    std::string path;
    std::string tempPath;
    int tempLock = -1;  // holds the temporary's lock until it is renamed or removed
    AVFormatContext* output = nullptr;
    bool writing = false;

    ~Impl() { Abort(); }

    // Drops an unfinished file and returns to the idle state. It clears what it releases, so a
    // repeated call, or the destructor's after EndWriting, finds nothing to do.
    void Abort() {
        if (output) {
            // avformat_free_context does not close pb, so the file is closed first.
            if (output->pb) avio_closep(&output->pb);
            avformat_free_context(output);
            output = nullptr;
        }
        if (!tempPath.empty()) {
            ::unlink(tempPath.c_str());
            tempPath.clear();
        }
        ReleaseTemporary();
        writing = false;
    }

    void ReleaseTemporary() {
        if (tempLock >= 0) ::close(tempLock);
        tempLock = -1;
    }

    // Hands one frame to the encoder and writes every packet that is ready. One frame may give no
    // packet or several; a null frame ends the stream and brings out those the encoder still
    // holds.
    void Send(Input& in, AVFrame* frame) {
        Check(avcodec_send_frame(in.encoder.get(), frame));
        ff::Packet packet(av_packet_alloc());
        for (;;) {
            int r = avcodec_receive_packet(in.encoder.get(), packet.get());
            // EAGAIN means the encoder wants another frame, AVERROR_EOF that a flush is complete;
            // neither is an error.
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) break;
            Check(r);
            // The muxer may replace the requested time base when the header is written, so
            // timestamps are converted. With a stream base of 1/1000, picture 30 at 333333 units a
            // frame becomes 1000.
            av_packet_rescale_ts(packet.get(), in.encoder->time_base, in.avStream->time_base);
            packet->stream_index = in.avStream->index;
            CheckWrite(av_interleaved_write_frame(output, packet.get()), path);
        }
    }

    void OpenVideo(Input& in) {
        VIDEOINFOHEADER v{};
        in.stream.mediaType.GetVideoInfo(v);
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_WMV2);
        if (!codec) throw Failure{E_FAIL};
        in.encoder.reset(avcodec_alloc_context3(codec));
        AVCodecContext* c = in.encoder.get();
        // YUV420P halves the colour planes in both directions, so odd sizes are rounded down to
        // even: 321 becomes 320.
        c->width = v.bmiHeader.biWidth & ~1;
        c->height = std::abs(v.bmiHeader.biHeight) & ~1;
        c->pix_fmt = AV_PIX_FMT_YUV420P;
        // One tick is one frame, with AvgTimePerFrame in 100 ns units: 333333 gives about 30
        // frames a second.
        c->time_base = AVRational{int(v.AvgTimePerFrame), 10000000};
        c->framerate = AVRational{10000000, int(v.AvgTimePerFrame)};
        c->bit_rate = in.stream.bitrate ? in.stream.bitrate : v.dwBitRate;
        // The longest key frame distance is 8 seconds, or 80000000 units: 666667 a frame gives 120
        // frames.
        c->gop_size = std::max(1, int(std::lround(80000000.0 / double(v.AvgTimePerFrame))));
        // The encoder reads this flag when it opens, so it is set before avcodec_open2; the codec
        // parameters are copied afterwards because opening fills in the extradata.
        if (output->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        Check(avcodec_open2(c, codec, nullptr));
        in.avStream = avformat_new_stream(output, nullptr);
        if (!in.avStream) throw Failure{E_OUTOFMEMORY};
        in.avStream->time_base = c->time_base;
        Check(avcodec_parameters_from_context(in.avStream->codecpar, c));
        VIDEOINFOHEADER inFormat{};
        in.type.GetVideoInfo(inFormat);
        in.inWidth = inFormat.bmiHeader.biWidth;
        in.inHeight = std::abs(inFormat.bmiHeader.biHeight);
        // RGB24 bitmaps store blue first, hence BGR24. The scaler also bridges any difference
        // between the input's size and the encoder's.
        in.scaler.reset(sws_getContext(in.inWidth, in.inHeight, AV_PIX_FMT_BGR24, c->width, c->height,
                                       AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr));
        if (!in.scaler) throw Failure{NS_E_INVALID_INPUT_FORMAT};
    }

    void OpenAudio(Input& in) {
        WAVEFORMATEX w{};
        in.stream.mediaType.GetWaveFormat(w);
        const AVCodec* codec =
            avcodec_find_encoder(w.wFormatTag == 0x160 ? AV_CODEC_ID_WMAV1 : AV_CODEC_ID_WMAV2);
        if (!codec) throw Failure{E_FAIL};
        in.encoder.reset(avcodec_alloc_context3(codec));
        AVCodecContext* c = in.encoder.get();
        c->sample_fmt = AV_SAMPLE_FMT_FLTP;
        c->sample_rate = int(w.nSamplesPerSec);
        av_channel_layout_default(&c->ch_layout, w.nChannels);
        c->bit_rate = in.stream.bitrate ? in.stream.bitrate : w.nAvgBytesPerSec * 8;
        c->time_base = AVRational{1, c->sample_rate};
        if (output->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        Check(avcodec_open2(c, codec, nullptr));
        in.avStream = avformat_new_stream(output, nullptr);
        if (!in.avStream) throw Failure{E_OUTOFMEMORY};
        in.avStream->time_base = c->time_base;
        Check(avcodec_parameters_from_context(in.avStream->codecpar, c));

        WAVEFORMATEX pcm{};
        in.type.GetWaveFormat(pcm);
        in.inRate = int(pcm.nSamplesPerSec);
        in.inChannels = pcm.nChannels;
        AVChannelLayout inLayout;
        av_channel_layout_default(&inLayout, in.inChannels);
        SwrContext* swr = nullptr;
        Check(swr_alloc_set_opts2(&swr, &c->ch_layout, AV_SAMPLE_FMT_FLTP, c->sample_rate, &inLayout,
                                  AV_SAMPLE_FMT_S16, in.inRate, 0, nullptr));
        in.resampler.reset(swr);
        Check(swr_init(swr));
        in.fifo.reset(av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, c->ch_layout.nb_channels, 4096));
        if (!in.fifo) throw Failure{E_OUTOFMEMORY};
    }

    // Encodes whole frames from the FIFO; at the end also the last, padded one.
    void DrainAudio(Input& in, bool final) {
        AVCodecContext* c = in.encoder.get();
        int frameSize = c->frame_size > 0 ? c->frame_size : 2048;
        // With 2048-sample frames, 5000 queued samples give two frames and leave 904. Those wait
        // for the next call, or with final set go out followed by 1144 samples of silence.
        while (av_audio_fifo_size(in.fifo.get()) >= frameSize ||
               (final && av_audio_fifo_size(in.fifo.get()) > 0)) {
            ff::Frame frame(av_frame_alloc());
            frame->nb_samples = frameSize;
            frame->format = c->sample_fmt;
            frame->sample_rate = c->sample_rate;
            Check(av_channel_layout_copy(&frame->ch_layout, &c->ch_layout));
            Check(av_frame_get_buffer(frame.get(), 0));
            Check(av_samples_set_silence(frame->data, 0, frameSize, c->ch_layout.nb_channels, c->sample_fmt));
            int got = av_audio_fifo_read(in.fifo.get(), reinterpret_cast<void**>(frame->data), frameSize);
            Check(got);
            frame->pts = in.samplesWritten;
            in.samplesWritten += frameSize;
            Send(in, frame.get());
        }
    }
};

Writer::Writer() : impl_(std::make_unique<Impl>()) {}
Writer::~Writer() = default;

void Writer::SetProfile(const Profile& profile) {
    if (impl_->writing) throw Failure{NS_E_INVALID_REQUEST};
    // All streams are checked before anything changes, so a refused profile leaves the previous
    // one in place.
    for (const auto& s : profile.streams)
        if (!s.mediaType.IsAudio() && !s.mediaType.IsVideo()) throw Failure{NS_E_INVALID_PROFILE};
    impl_->profile = profile;
    impl_->haveProfile = true;
    // Input formats set for an earlier profile are lost here, so SetInputProps has to come after
    // SetProfile.
    impl_->inputs.clear();
    for (const auto& s : profile.streams) {
        Input in;
        in.stream = s;
        in.type = DefaultInputType(s);
        impl_->inputs.push_back(std::move(in));
    }
}

void Writer::SetOutputFilename(const std::wstring& path) {
    if (impl_->writing) throw Failure{NS_E_INVALID_REQUEST};
    // A null inside the name would cut it short once it is passed on as a C string.
    if (path.empty() || path.find(L'\0') != std::wstring::npos) throw Failure{E_INVALIDARG};
    impl_->path = NativePath(path);
}

DWORD Writer::GetInputCount() const {
    if (!impl_->haveProfile) throw Failure{NS_E_INVALID_REQUEST};
    return DWORD(impl_->inputs.size());
}

WM_MEDIA_TYPE Writer::GetInputProps(DWORD input) const {
    if (input >= impl_->inputs.size()) throw Failure{E_INVALIDARG};
    return impl_->inputs[input].type;
}

// Changes only what the caller delivers, not what is encoded. Size, rate and channel count may
// differ from the stream's, since the scaler and resampler built in BeginWriting convert them.
void Writer::SetInputProps(DWORD input, const WM_MEDIA_TYPE& type) {
    if (impl_->writing) throw Failure{NS_E_INVALID_REQUEST};
    if (input >= impl_->inputs.size()) throw Failure{E_INVALIDARG};
    Input& in = impl_->inputs[input];
    if (!(type.majortype == in.stream.mediaType.majortype)) throw Failure{NS_E_INVALID_INPUT_FORMAT};
    if (type.IsVideo()) {
        VIDEOINFOHEADER v{};
        if (!(type.subtype == WMMEDIASUBTYPE_RGB24) || !type.GetVideoInfo(v) ||
            v.bmiHeader.biBitCount != 24 || v.bmiHeader.biWidth < 2 || v.bmiHeader.biWidth > 4096 ||
            std::abs(v.bmiHeader.biHeight) < 2 || std::abs(v.bmiHeader.biHeight) > 4096)
            throw Failure{NS_E_INVALID_INPUT_FORMAT};
    } else {
        WAVEFORMATEX w{};
        if (!(type.subtype == WMMEDIASUBTYPE_PCM) || !type.GetWaveFormat(w) || w.wBitsPerSample != 16 ||
            w.nChannels < 1 || w.nChannels > 2 || w.nSamplesPerSec < 1000 || w.nSamplesPerSec > 192000)
            throw Failure{NS_E_INVALID_INPUT_FORMAT};
    }
    in.type = type;
}

void Writer::BeginWriting() {
    Impl& d = *impl_;
    if (d.writing || !d.haveProfile || d.path.empty() || d.inputs.empty())
        throw Failure{NS_E_INVALID_REQUEST};
    try {
        d.tempLock = platform::CreateLockedTemporary(d.path, d.tempPath);
        if (d.tempLock < 0) {
            const int error = errno;
            // With the name cleared, Abort has nothing to unlink.
            d.tempPath.clear();
            throw Failure{NS_E_FILE_OPEN_FAILED, "Cannot create " + d.path + ": " + std::strerror(error)};
        }
        ::fchmod(d.tempLock, NewFileMode(0666));  // a video is a document: the mode a plain create gives
        Check(avformat_alloc_output_context2(&d.output, nullptr, "asf", d.tempPath.c_str()));
        for (auto& in : d.inputs) {
            if (in.stream.mediaType.IsVideo())
                d.OpenVideo(in);
            else
                d.OpenAudio(in);
        }
        // The file is opened after the streams are set up, and the header comes last because it
        // describes all of them.
        const int opened = avio_open(&d.output->pb, d.tempPath.c_str(), AVIO_FLAG_WRITE);
        if (opened < 0) {
            char text[AV_ERROR_MAX_STRING_SIZE] = {};
            av_strerror(opened, text, sizeof text);
            throw Failure{NS_E_FILE_OPEN_FAILED, "Cannot create " + d.path + ": " + text};
        }
        Check(avformat_write_header(d.output, nullptr));
        // Set only once the header is out; WriteSample and EndWriting refuse to run before.
        d.writing = true;
    } catch (...) {
        d.Abort();
        throw;
    }
}

Sample Writer::AllocateSample(std::size_t size) {
    if (size > (std::size_t(1) << 28)) throw Failure{E_OUTOFMEMORY};
    return std::make_shared<SampleBuffer>(size);
}

// Encodes one sample. Only pictures use time; sound is stamped by the running sample count, so its
// chunks follow one another without gaps.
void Writer::WriteSample(DWORD input, std::int64_t time, DWORD, const Sample& sample) {
    Impl& d = *impl_;
    if (!d.writing) throw Failure{NS_E_INVALID_REQUEST};
    if (input >= d.inputs.size() || !sample) throw Failure{E_INVALIDARG};
    Input& in = d.inputs[input];
    AVCodecContext* c = in.encoder.get();
    if (in.stream.mediaType.IsVideo()) {
        int stride = (in.inWidth * 3 + 3) & ~3;
        if (sample->Length() < std::size_t(stride) * std::size_t(in.inHeight)) throw Failure{E_INVALIDARG};
        ff::Frame frame(av_frame_alloc());
        frame->format = c->pix_fmt;
        frame->width = c->width;
        frame->height = c->height;
        Check(av_frame_get_buffer(frame.get(), 0));
        // Rows are bottom-up: start at the last row and step backwards.
        const uint8_t* src[1] = {sample->Buffer() + std::ptrdiff_t(stride) * (in.inHeight - 1)};
        int srcStride[1] = {-stride};
        sws_scale(in.scaler.get(), src, srcStride, 0, in.inHeight, frame->data, frame->linesize);
        // The frame's index in the encoder's time base (one frame per tick).
        std::int64_t pts =
            std::llround(double(time) / double(c->time_base.num) * double(c->time_base.den) / 10000000.0);
        // The encoder needs rising timestamps. At 333333 units a frame, time 666666 gives tick 2;
        // a second picture with the same time moves to 3.
        if (pts <= in.lastPts) pts = in.lastPts + 1;
        in.lastPts = pts;
        frame->pts = pts;
        d.Send(in, frame.get());
    } else {
        std::size_t frames = sample->Length() / std::size_t(2 * in.inChannels);
        if (frames == 0) return;
        const uint8_t* src[1] = {sample->Buffer()};
        // An upper bound that includes samples the resampler still holds; swr_convert returns the
        // real count, and only that many enter the FIFO.
        int outCount = swr_get_out_samples(in.resampler.get(), int(frames));
        Check(outCount);
        ff::Frame converted(av_frame_alloc());
        converted->nb_samples = std::max(outCount, 1);
        converted->format = c->sample_fmt;
        Check(av_channel_layout_copy(&converted->ch_layout, &c->ch_layout));
        Check(av_frame_get_buffer(converted.get(), 0));
        int got = swr_convert(in.resampler.get(), converted->data, converted->nb_samples, src, int(frames));
        Check(got);
        Check(av_audio_fifo_write(in.fifo.get(), reinterpret_cast<void**>(converted->data), got));
        d.DrainAudio(in, false);
    }
}

void Writer::EndWriting() {
    Impl& d = *impl_;
    if (!d.writing) throw Failure{NS_E_INVALID_REQUEST};
    try {
        for (auto& in : d.inputs) {
            // The padded frame must go in before the flush, after which the encoder takes no more
            // frames.
            if (in.stream.mediaType.IsAudio()) d.DrainAudio(in, true);
            d.Send(in, nullptr);
        }
        CheckWrite(av_write_trailer(d.output), d.path);
        // Closing writes out buffered bytes, so a full disk may show only here.
        CheckWrite(avio_closep(&d.output->pb), d.path);
        avformat_free_context(d.output);
        d.output = nullptr;
        // Only now does the finished file take its final name; until then a file already there
        // keeps its content.
        if (std::rename(d.tempPath.c_str(), d.path.c_str()) != 0)
            throw Failure{NS_E_FILE_OPEN_FAILED, "Cannot replace " + d.path + ": " + std::strerror(errno)};
        // The name is no longer this writer's, so a later Abort must not unlink it.
        d.tempPath.clear();
        d.ReleaseTemporary();
        d.writing = false;
    } catch (...) {
        d.Abort();
        throw;
    }
}

// Reports whether the linked FFmpeg has the ASF muxer and the codecs looked up here; a build can
// leave any of them out, and the lookup then gives null.
bool RuntimeAvailable() {
    return av_guess_format("asf", nullptr, nullptr) && avcodec_find_encoder(AV_CODEC_ID_WMV2) &&
           avcodec_find_encoder(AV_CODEC_ID_WMAV2) && avcodec_find_decoder(AV_CODEC_ID_WMAV2);
}

}  // namespace wm
