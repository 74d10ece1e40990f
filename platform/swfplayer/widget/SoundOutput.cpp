/*
 * Plays mixed samples through Qt's default audio output and keeps a readable reason when it cannot
 * start. Open runs its checks in order and stops at the first that fails, leaving the output
 * closed. The sink owns the device that samples are written to, so the two are set and cleared
 * together, and the device pointer alone tells whether the output is open.
 */
#include "platform/swfplayer/widget/SoundOutput.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

#include "platform/swfplayer/sound/Sound.h"

namespace swfplayer {

// Defaulted here, where QAudioSink is a complete type, because the unique_ptr member has to be
// able to delete it.
DeviceSoundOutput::DeviceSoundOutput() = default;

DeviceSoundOutput::~DeviceSoundOutput() {
    Close();
}

namespace {

std::wstring StartFailure(QAudio::Error error) {
    switch (error) {
        case QAudio::OpenError:
            return L"it could not be opened";
        case QAudio::IOError:
            return L"it takes no data";
        case QAudio::FatalError:
            return L"it failed for good";
        default:
            return L"error " + std::to_wstring(int(error));
    }
}

}  // namespace

bool DeviceSoundOutput::Open() {
    if (device_) return true;
    failure_.clear();
    // Without a sound server (or with no sound hardware) the system lists no device.
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        failure_ = L"no sound output device was found";
        return false;
    }
    const std::wstring name = L"the sound device \"" + device.description().toStdWString() + L"\"";
    QAudioFormat format;
    format.setSampleRate(Mixer::kRate);
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format)) {
        failure_ = name + L" does not play 16-bit stereo at " + std::to_wstring(Mixer::kRate) + L" Hz";
        return false;
    }
    sink_ = std::make_unique<QAudioSink>(device, format);
    // Has to be set before start to take effect. Two channels of two bytes over four leaves kRate
    // bytes: at 44100 Hz, 44100 bytes.
    sink_->setBufferSize(Mixer::kRate * 2 * 2 / 4);  // a quarter of a second
    device_ = sink_->start();
    if (!device_) {
        // The error is read before the sink that holds it is destroyed.
        failure_ = name + L" does not start: " + StartFailure(sink_->error());
        sink_.reset();
    }
    return device_ != nullptr;
}

std::int64_t DeviceSoundOutput::Room() const {
    return sink_ && device_ ? sink_->bytesFree() : 0;
}

void DeviceSoundOutput::Write(std::span<const std::int16_t> samples) {
    // The count that write returns is ignored, so samples beyond the free space are lost rather
    // than queued.
    if (device_) device_->write(reinterpret_cast<const char*>(samples.data()), qint64(samples.size_bytes()));
}

void DeviceSoundOutput::Close() {
    if (sink_) sink_->stop();
    sink_.reset();
    device_ = nullptr;
}

}  // namespace swfplayer
