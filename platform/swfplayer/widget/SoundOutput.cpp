#include "platform/swfplayer/widget/SoundOutput.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

#include "platform/swfplayer/sound/Sound.h"

namespace swfplayer {

DeviceSoundOutput::DeviceSoundOutput() = default;

DeviceSoundOutput::~DeviceSoundOutput() {
    Close();
}

bool DeviceSoundOutput::Open() {
    if (device_) return true;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) return false;
    QAudioFormat format;
    format.setSampleRate(Mixer::kRate);
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format)) return false;
    sink_ = std::make_unique<QAudioSink>(device, format);
    sink_->setBufferSize(Mixer::kRate * 2 * 2 / 4);  // a quarter of a second
    device_ = sink_->start();
    if (!device_) sink_.reset();
    return device_ != nullptr;
}

std::int64_t DeviceSoundOutput::Room() const {
    return sink_ && device_ ? sink_->bytesFree() : 0;
}

void DeviceSoundOutput::Write(std::span<const std::int16_t> samples) {
    if (device_) device_->write(reinterpret_cast<const char*>(samples.data()), qint64(samples.size_bytes()));
}

void DeviceSoundOutput::Close() {
    if (sink_) sink_->stop();
    sink_.reset();
    device_ = nullptr;
}

}  // namespace swfplayer
