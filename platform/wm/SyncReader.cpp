/*
 * Opens a media file through its own descriptor and hands out the sound of the selected streams as
 * 16-bit PCM. Open probes the container and creates one unselected state per stream, so a caller
 * must select streams before samples can arrive. GetNextSample then reads packets, sends those of
 * selected audio streams through decoder and resampler, and takes results from a queue. Decoders
 * and resamplers are created when first needed and live until the file is closed.
 */
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>

#include "platform/wm/FFmpegUtil.h"
#include "platform/wm/Media.h"
#include "platform/ReadableFile.h"
#include "platform/NativePath.h"

namespace wm {
namespace {

// The cause of a file that cannot be opened: missing, forbidden, or a folder, a FIFO or a
// device, which is no media file.
HRESULT OpenFailure(int error) {
    // ENOTDIR means that a parent in the path is not a folder, so the named file cannot exist
    // either.
    if (error == ENOENT || error == ENOTDIR) return E_FILE_NOT_FOUND;
    if (error == EISDIR || error == platform::kNotRegularFile) return E_BAD_FILE_TYPE;
    if (error == EACCES || error == EPERM) return E_ACCESSDENIED;
    return NS_E_FILE_OPEN_FAILED;
}

// FFmpeg reads the file we opened, through our own I/O: it never opens a name itself (a
// FIFO would hold it, and a name like "http:x" would reach its network protocols).
class FileInput {
  public:
    // FFmpeg keeps `this` as the callback argument, so the object must stay at one address while
    // the context is in use. If the context cannot be made, the buffer is freed here and Io()
    // gives null, which Open reports as E_OUTOFMEMORY.
    explicit FileInput(platform::ReadableFile file) : file_(std::move(file)) {
        constexpr int kBufferBytes = 64 * 1024;
        auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferBytes));
        if (buffer)
            io_ = avio_alloc_context(buffer, kBufferBytes, 0, this, &FileInput::Read, nullptr,
                                     &FileInput::Seek);
        if (!io_) av_free(buffer);
    }
    ~FileInput() {
        // FFmpeg may have replaced the buffer since the constructor, so the current one is freed
        // through the context. avio_context_free does not free it, and it accepts a null context.
        if (io_) av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
    FileInput(const FileInput&) = delete;
    FileInput& operator=(const FileInput&) = delete;

    AVIOContext* Io() const { return io_; }

  private:
    static int Read(void* opaque, uint8_t* buffer, int size) {
        const int fd = static_cast<FileInput*>(opaque)->file_.Descriptor();
        ssize_t got;
        // A read broken off by a signal is tried again, so it is not mistaken for a damaged file.
        do got = ::read(fd, buffer, std::size_t(size));
        while (got < 0 && errno == EINTR);
        if (got < 0) return AVERROR(errno);
        // FFmpeg expects AVERROR_EOF at the end of the data, not a count of 0.
        return got == 0 ? AVERROR_EOF : int(got);
    }
    static int64_t Seek(void* opaque, int64_t offset, int whence) {
        const platform::ReadableFile& file = static_cast<FileInput*>(opaque)->file_;
        // AVSEEK_SIZE is a question about the file's size, so the position must not move.
        if (whence & AVSEEK_SIZE) return int64_t(file.Size());
        // AVSEEK_FORCE is an FFmpeg hint that lseek does not know, so it is masked out of whence.
        const off_t at = ::lseek(file.Descriptor(), off_t(offset), whence & ~AVSEEK_FORCE);
        return at < 0 ? AVERROR(errno) : int64_t(at);
    }

    platform::ReadableFile file_;
    AVIOContext* io_ = nullptr;
};

// The state of one stream, at the same index as in the container. The decoder is made at the first
// packet wanted and the resampler at the first decoded frame; outChannels has a meaning only once
// the resampler exists.
struct StreamState {
    bool selected = false;
    bool compressed = false;
    ff::CodecContext decoder;
    ff::Swr resampler;
    int outChannels = 0;
};

// Used both for the format GetProfile announces and for the samples ToPcm makes, so the two agree:
// 6 channels become 2, and 1 stays 1.
int OutputChannels(int channels) {
    return channels >= 2 ? 2 : 1;
}

}  // namespace

struct SyncReader::Impl {
    std::unique_ptr<FileInput> source;  // what `input` reads; outlives it
    AVFormatContext* input = nullptr;
    std::vector<StreamState> streams;
    // One packet may decode to several frames or to none, so finished samples wait here in
    // decoding order.
    std::deque<ReadSample> ready;
    bool ended = false;

    ~Impl() { Close(); }

    // Works on a half-opened state and may be called twice. The order matters: the container reads
    // through the source's I/O context, so it is closed before the source goes.
    void Close() {
        streams.clear();
        ready.clear();
        ended = false;
        if (input) avformat_close_input(&input);
        source.reset();
    }

    void OpenDecoder(int index) {
        StreamState& s = streams[std::size_t(index)];
        AVStream* st = input->streams[index];
        const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
        if (!codec) throw Failure{NS_E_INVALID_INPUT_FORMAT};
        s.decoder.reset(avcodec_alloc_context3(codec));
        // Copies what the container knows, such as sample rate, channels and codec extra data,
        // which many decoders need before they can open.
        if (avcodec_parameters_to_context(s.decoder.get(), st->codecpar) < 0 ||
            avcodec_open2(s.decoder.get(), codec, nullptr) < 0)
            throw Failure{NS_E_INVALID_INPUT_FORMAT};
    }

    // Converts a decoded frame to interleaved 16-bit PCM at the stream's own rate.
    Sample ToPcm(StreamState& s, AVFrame* frame) {
        // Set up from the first frame because the decoder's real sample format is known by then.
        // The rate is the same on both sides, so only the sample format and the channels are
        // converted.
        if (!s.resampler) {
            s.outChannels = OutputChannels(frame->ch_layout.nb_channels);
            AVChannelLayout outLayout;
            av_channel_layout_default(&outLayout, s.outChannels);
            SwrContext* swr = nullptr;
            if (swr_alloc_set_opts2(&swr, &outLayout, AV_SAMPLE_FMT_S16, frame->sample_rate,
                                    &frame->ch_layout, AVSampleFormat(frame->format), frame->sample_rate, 0,
                                    nullptr) < 0 ||
                swr_init(swr) < 0) {
                // swr_free accepts a null context, so this serves a failed allocation as well as a
                // failed init.
                swr_free(&swr);
                throw Failure{E_FAIL};
            }
            s.resampler.reset(swr);
        }
        int capacity = swr_get_out_samples(s.resampler.get(), frame->nb_samples);
        if (capacity < 0) throw Failure{E_FAIL};
        // The capacity is an upper bound in samples per channel, at 2 bytes each: 1024 samples in
        // stereo need 4096 bytes. SetLength below cuts the length to what was really converted.
        auto sample = std::make_shared<SampleBuffer>(std::size_t(capacity) * 2 * std::size_t(s.outChannels));
        uint8_t* out[1] = {sample->Buffer()};
        int got = swr_convert(s.resampler.get(), out, capacity,
                              const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
        if (got < 0) throw Failure{E_FAIL};
        sample->SetLength(std::size_t(got) * 2 * std::size_t(s.outChannels));
        return sample;
    }

    // Sends one packet and queues every sound frame it yields. A null packet tells the decoder
    // that the input is over, so it gives up the frames it still holds. Receiving until the
    // decoder has no more also makes room for the next packet.
    void Decode(int index, AVPacket* packet) {
        StreamState& s = streams[std::size_t(index)];
        AVStream* st = input->streams[index];
        if (avcodec_send_packet(s.decoder.get(), packet) < 0 && packet) return;  // skip a damaged packet
        ff::Frame frame(av_frame_alloc());
        while (avcodec_receive_frame(s.decoder.get(), frame.get()) >= 0) {
            ReadSample r;
            // Streams count from 1 and outputs from 0, so index 1 is stream 2 and output 1.
            r.streamNumber = WORD(index + 1);
            r.outputNumber = DWORD(index);
            if (frame->pts != AV_NOPTS_VALUE)
                r.time = av_rescale_q(frame->pts, st->time_base, AVRational{1, 10000000});
            if (st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
                r.sample = ToPcm(s, frame.get());
                // Multiplied in 64 bits before the division: 2048 samples at 44100 Hz give 464399
                // units, about 46 ms.
                if (frame->sample_rate > 0)
                    r.duration = std::int64_t(frame->nb_samples) * 10000000 / frame->sample_rate;
            } else {
                // Video frames are handed out undecoded here: this reader serves sound.
                continue;
            }
            ready.push_back(std::move(r));
            av_frame_unref(frame.get());
        }
    }
};

SyncReader::SyncReader() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
SyncReader::~SyncReader() = default;

// Closes the earlier file first, so even a refused path leaves the reader without a file, and
// selections never carry over to the next one.
void SyncReader::Open(const std::wstring& path) {
    Impl& d = *impl_;
    d.Close();
    // No file name holds a NUL: such a path names no file (and must not open a shorter one).
    if (path.find(L'\0') != std::wstring::npos) throw Failure{E_FILE_NOT_FOUND};
    const std::string native = NativePath(path);
    platform::ReadableFile file;
    if (const int error = file.Open(native)) throw Failure{OpenFailure(error)};
    d.source = std::make_unique<FileInput>(std::move(file));
    // Allocated by hand because pb has to be set before avformat_open_input; otherwise FFmpeg
    // would open the name itself.
    d.input = avformat_alloc_context();
    if (!d.source->Io() || !d.input) {
        d.Close();
        throw Failure{E_OUTOFMEMORY};
    }
    d.input->pb = d.source->Io();
    // The name still tells the format by its extension, as it would were FFmpeg to open it.
    if (avformat_open_input(&d.input, native.c_str(), nullptr, nullptr) < 0) {
        d.input = nullptr;  // freed by the failed open
        d.Close();
        throw Failure{NS_E_INVALID_DATA};
    }
    // A format guessed from scraps (a few bytes that happen to look like an MPEG frame) is
    // no media file.
    if (d.input->probe_score <= AVPROBE_SCORE_RETRY || avformat_find_stream_info(d.input, nullptr) < 0) {
        d.Close();
        throw Failure{NS_E_INVALID_DATA};
    }
    // The states start unselected. If none is selected, GetNextSample reads through to the end and
    // reports no more samples.
    d.streams.resize(d.input->nb_streams);
}

// Unlike Impl::Close, this refuses a reader with no open file.
void SyncReader::Close() {
    if (!impl_->input) throw Failure{NS_E_INVALID_REQUEST};
    impl_->Close();
}

Profile SyncReader::GetProfile() const {
    const Impl& d = *impl_;
    if (!d.input) throw Failure{NS_E_INVALID_REQUEST};
    Profile p;
    for (unsigned i = 0; i < d.input->nb_streams; ++i) {
        const AVCodecParameters* par = d.input->streams[i]->codecpar;
        StreamConfig s;
        // Streams of other kinds are listed too, with little more than number and bit rate, so a
        // number always means container index plus one.
        s.streamNumber = WORD(i + 1);
        s.bitrate = DWORD(std::max<int64_t>(0, par->bit_rate));
        if (par->codec_type == AVMEDIA_TYPE_AUDIO) {
            s.mediaType.majortype = WMMEDIATYPE_Audio;
            s.mediaType.subtype = WMMEDIASUBTYPE_PCM;
            int channels = OutputChannels(par->ch_layout.nb_channels);
            s.mediaType.SetWaveFormat(MakePcm16Format(DWORD(std::max(0, par->sample_rate)), WORD(channels)));
        } else if (par->codec_type == AVMEDIA_TYPE_VIDEO) {
            s.mediaType.majortype = WMMEDIATYPE_Video;
            VIDEOINFOHEADER v{};
            v.bmiHeader.biSize = 40;
            v.bmiHeader.biWidth = par->width;
            v.bmiHeader.biHeight = par->height;
            v.bmiHeader.biPlanes = 1;
            v.bmiHeader.biBitCount = 24;
            AVRational rate = d.input->streams[i]->avg_frame_rate;
            // An unknown rate leaves the frame time at 0. A rate of 30000/1001 gives 333666, as
            // the cast drops the fraction.
            if (rate.num > 0 && rate.den > 0)
                v.AvgTimePerFrame = std::int64_t(10000000.0 * rate.den / rate.num);
            s.mediaType.SetVideoInfo(v);
        }
        p.streams.push_back(std::move(s));
    }
    return p;
}

void SyncReader::SetStreamSelected(WORD streamNumber, int selection) {
    Impl& d = *impl_;
    // Zero is tested before 1 is subtracted, since the result would otherwise wrap to a huge
    // index.
    if (!d.input || streamNumber == 0 || streamNumber > d.streams.size()) throw Failure{E_INVALIDARG};
    d.streams[streamNumber - 1u].selected = selection != 0;
}

void SyncReader::SetReadStreamSamples(WORD streamNumber, bool compressed) {
    Impl& d = *impl_;
    if (!d.input || streamNumber == 0 || streamNumber > d.streams.size()) throw Failure{E_INVALIDARG};
    if (compressed) throw Failure{E_INVALIDARG};  // only decoded samples are offered
    d.streams[streamNumber - 1u].compressed = false;
}

std::uint64_t SyncReader::GetDuration(WORD streamNumber) const {
    const Impl& d = *impl_;
    if (!d.input) throw Failure{NS_E_INVALID_REQUEST};
    if (streamNumber == 0) {
        // FFmpeg counts the file's duration in microseconds, hence the factor 10: 2500000 becomes
        // 25000000, or 2.5 seconds. Without it, the longest known stream counts, and 0 means that
        // no duration is known.
        if (d.input->duration != AV_NOPTS_VALUE && d.input->duration > 0)
            return std::uint64_t(d.input->duration) * 10;
        std::uint64_t longest = 0;
        for (unsigned i = 0; i < d.input->nb_streams; ++i) {
            AVStream* st = d.input->streams[i];
            if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
                longest = std::max<std::uint64_t>(
                    longest, std::uint64_t(av_rescale_q(st->duration, st->time_base, {1, 10000000})));
        }
        return longest;
    }
    if (streamNumber > d.streams.size()) throw Failure{E_INVALIDARG};
    AVStream* st = d.input->streams[streamNumber - 1];
    // A stream without a duration of its own answers with the file's; that call takes the zero
    // branch and goes no deeper.
    if (st->duration == AV_NOPTS_VALUE || st->duration <= 0) return GetDuration(0);
    return std::uint64_t(av_rescale_q(st->duration, st->time_base, {1, 10000000}));
}

ReadSample SyncReader::GetNextSample() {
    Impl& d = *impl_;
    if (!d.input) throw Failure{NS_E_INVALID_REQUEST};
    ff::Packet packet(av_packet_alloc());
    while (d.ready.empty()) {
        // Tested only when the queue is empty, so samples drained from the decoders are still
        // delivered before the end is reported, and later calls report it again.
        if (d.ended) throw Failure{NS_E_NO_MORE_SAMPLES};
        int r = av_read_frame(d.input, packet.get());
        // A read error counts as the end as well, so what was decoded before it is kept.
        if (r < 0) {
            // The end: drain every open decoder.
            d.ended = true;
            for (std::size_t i = 0; i < d.streams.size(); ++i)
                if (d.streams[i].decoder) d.Decode(int(i), nullptr);
            continue;
        }
        int index = packet->stream_index;
        // The container may reveal further streams while it is read; the bound check skips those
        // that had no state made in Open.
        if (index >= 0 && std::size_t(index) < d.streams.size() && d.streams[std::size_t(index)].selected &&
            d.input->streams[index]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            if (!d.streams[std::size_t(index)].decoder) d.OpenDecoder(index);
            d.Decode(index, packet.get());
        }
        // Lets go of the packet's data so the same packet can be filled again. If decoding throws,
        // the owner frees it instead.
        av_packet_unref(packet.get());
    }
    ReadSample next = std::move(d.ready.front());
    d.ready.pop_front();
    return next;
}

}  // namespace wm
