#include "audio/wm/WMWrappers.h"

#include <cerrno>

#include "platform/ByteOrder.h"
#include "platform/ReadableFile.h"
#include "support/PathName.h"
#include "support/StringConvert.h"

namespace {

// Runs a runtime call; a failure becomes WMException with the context.
template <class F>
auto Call(const char* context, F&& call) -> decltype(call()) {
    try {
        return call();
    } catch (const wm::Failure& failure) {
        WMException e(failure.code, context);
        e.detail = failure.detail;
        throw e;
    }
}

void RequireRuntime(const char* context = "") {
    if (!IsWindowsMediaAvailable()) throw WMException(-1, context);
}

constexpr std::uintmax_t kMaxProfileBytes = 4 << 20;

}  // namespace

bool IsWindowsMediaAvailable() {
    static const bool available = wm::RuntimeAvailable();
    return available;
}

WMStreamConfig::WMStreamConfig(std::shared_ptr<wm::StreamConfig> config) : config_(std::move(config)) {
    if (!config_) throw WMException(0);
}

WORD WMStreamConfig::GetStreamNumber() const {
    return config_->streamNumber;
}

wm::GUID WMStreamConfig::GetStreamType() const {
    return config_->StreamType();
}

void WMStreamConfig::GetMediaType(wm::WM_MEDIA_TYPE& out) const {
    out = config_->mediaType;
}

const wm::Profile& WMProfile::Get() const {
    if (!profile_) throw WMException(0);
    return *profile_;
}

std::wstring WMProfile::GetName() const {
    return Get().name;
}

std::wstring WMProfile::GetDescription() const {
    return Get().description;
}

DWORD WMProfile::GetStreamCount() const {
    return DWORD(Get().streams.size());
}

WMStreamConfig WMProfile::GetStream(DWORD index) const {
    const wm::Profile& p = Get();
    if (index >= p.streams.size()) throw WMException(wm::E_INVALIDARG);
    // The configuration stays with the profile's copy that made it.
    return WMStreamConfig(std::make_shared<wm::StreamConfig>(p.streams[index]));
}

void WMProfile::RemoveStreamByNumber(WORD number) {
    if (!profile_) throw WMException(0);
    Call("", [&] { profile_->RemoveStreamByNumber(number); });
}

WMProfileManager::WMProfileManager(DWORD systemProfileVersion) {
    RequireRuntime();
    if (wm::HRESULT hr = manager_.SetSystemProfileVersion(systemProfileVersion); hr != wm::S_OK)
        throw WMException(hr);
}

DWORD WMProfileManager::GetSystemProfileCount() const {
    return manager_.GetSystemProfileCount();
}

WMProfile WMProfileManager::LoadSystemProfile(DWORD index) const {
    return WMProfile(Call("", [&] { return manager_.LoadSystemProfile(index); }));
}

WMProfile WMProfileManager::LoadProfile(const std::wstring& path) const {
    static const char* kContext = "WMProfileManager::LoadProfile";
    platform::ReadableFile file;
    if (file.Open(NativePath(path)) != 0 || file.Size() > kMaxProfileBytes) throw WMException(0, kContext);
    std::vector<char> bytes(std::size_t(file.Size()));
    if (const int error = file.ReadExactly(bytes.data(), bytes.size()))
        throw WMException(std::int32_t(0x80070000u | (unsigned(error) & 0xFFFF)), kContext);
    // UTF-16 text, ending at the first zero (a byte-order mark is skipped).
    std::u16string units;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const char16_t u = byteorder::LoadLE16(bytes.data() + i);
        if (u == 0) break;
        if (u == 0xFEFF && units.empty()) continue;
        units.push_back(u);
    }
    std::wstring text = Utf16ToWide(units);
    return WMProfile(Call(kContext, [&] { return manager_.LoadProfileByData(text); }));
}

WMSampleBuffer::WMSampleBuffer(wm::Sample sample) : sample_(std::move(sample)) {}

void WMSampleBuffer::GetBufferAndLength(BYTE*& bytes, DWORD& length) const {
    if (!sample_) throw WMException(0, "WMSampleBuffer::GetBufferAndLength");
    bytes = sample_->Buffer();
    length = DWORD(sample_->Length());
}

BYTE* WMSampleBuffer::GetBuffer() const {
    if (!sample_) throw WMException(0, "WMSampleBuffer::GetBuffer");
    return sample_->Buffer();
}

void WMSampleBuffer::SetLength(DWORD length) {
    if (!sample_) throw WMException(0, "WMSampleBuffer::SetLength");
    if (wm::HRESULT hr = sample_->SetLength(length); hr != wm::S_OK)
        throw WMException(hr, "WMSampleBuffer::SetLength");
}

WMWriter::WMWriter() {
    RequireRuntime();
    writer_ = std::make_unique<wm::Writer>();
}

void WMWriter::SetProfile(const WMProfile& profile) {
    Call("WMWriter::SetProfile", [&] { writer_->SetProfile(profile.Get()); });
}

void WMWriter::SetOutputFilename(const std::wstring& path) {
    Call("WMWriter::SetOutputFilename", [&] { writer_->SetOutputFilename(path); });
}

DWORD WMWriter::GetInputCount() const {
    return Call("WMWriter::GetInputCount", [&] { return writer_->GetInputCount(); });
}

WMInputProps WMWriter::GetInputProps(DWORD input) const {
    return WMInputProps(Call("WMWriter::GetInputProps", [&] { return writer_->GetInputProps(input); }));
}

void WMWriter::SetInputProps(DWORD input, const WMInputProps& props) {
    wm::WM_MEDIA_TYPE type;
    props.GetMediaType(type);
    Call("WMWriter::SetInputProps", [&] { writer_->SetInputProps(input, type); });
}

void WMWriter::BeginWriting() {
    Call("WMWriter::BeginWriting", [&] { writer_->BeginWriting(); });
}

WMSampleBuffer WMWriter::AllocateSample(DWORD size) {
    return WMSampleBuffer(Call("WMWriter::AllocateSample", [&] { return writer_->AllocateSample(size); }));
}

void WMWriter::WriteSample(DWORD input, std::int64_t time, DWORD flags, WMSampleBuffer& sample) {
    wm::Sample bytes = sample.Get();
    sample.Release();
    Call("WMWriter::WriteSample", [&] { writer_->WriteSample(input, time, flags, bytes); });
}

void WMWriter::EndWriting() {
    Call("WMWriter::EndWriting", [&] { writer_->EndWriting(); });
}

WMSyncReader::WMSyncReader() {
    RequireRuntime();
    reader_ = std::make_unique<wm::SyncReader>();
}

void WMSyncReader::Open(const std::wstring& path) {
    Call("WMSyncReader::Open", [&] { reader_->Open(path); });
}

void WMSyncReader::Close() {
    Call("WMSyncReader::Close", [&] { reader_->Close(); });
}

WMProfile WMSyncReader::GetProfile() const {
    return WMProfile(Call("WMSyncReader::GetProfile", [&] { return reader_->GetProfile(); }));
}

void WMSyncReader::SetStreamsSelected(WORD count, const WORD* streamNumbers, const int* selections) {
    Call("WMSyncReader::SetStreamsSelected", [&] {
        for (WORD i = 0; i < count; ++i) reader_->SetStreamSelected(streamNumbers[i], selections[i]);
    });
}

void WMSyncReader::SelectStream(WORD streamNumber, int selection) {
    SetStreamsSelected(1, &streamNumber, &selection);
}

void WMSyncReader::SetReadStreamSamples(WORD streamNumber, bool compressed) {
    Call("WMSyncReader::SetReadStreamSamples",
         [&] { reader_->SetReadStreamSamples(streamNumber, compressed); });
}

std::uint64_t WMSyncReader::GetDuration(WORD streamNumber) const {
    return Call("", [&] { return reader_->GetDuration(streamNumber); });
}

WMNextSample WMSyncReader::GetNextSample() {
    wm::ReadSample next = Call("WMSyncReader::GetNextSample", [&] { return reader_->GetNextSample(); });
    WMNextSample out;
    out.sample = WMSampleBuffer(next.sample);
    out.time = next.time;
    out.duration = next.duration;
    out.flags = next.flags;
    out.outputNumber = next.outputNumber;
    out.streamNumber = next.streamNumber;
    return out;
}
