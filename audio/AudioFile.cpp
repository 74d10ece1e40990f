/*
 * Picks a sound source by file extension and streams its PCM in the format the caller asked for.
 * Opening lets the derived class fill in the source format and count, after which the output
 * format is set, with a converter only where the two differ. Read takes raw data from the derived
 * class, applies the envelope and then converts, keeping any surplus for the next call. Failures
 * travel as Error values that receive the path on their way out.
 */
#include "audio/AudioFile.h"

#include "audio/wm/AFWma.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "audio/MP3ACMDecoder.h"
#include "audio/WaveFile.h"
#include "support/PathName.h"

namespace {

// Returns null for a code without a text; FormatMessage then leaves the reason out.
const wchar_t* ReasonText(int code) {
    switch (code) {
        case 2:
            return L"the file does not exist";
        case 3:
            return L"you do not have permission to access the file";
        case 4:
            return L"the file is being used by another program";
        case 5:
            return L"it is not a regular file (a folder, a FIFO or a device)";
        case 65:
            return L"there is no driver installed for this codec";
        case 66:
            return L"the file format is incorrect";
        case 67:
            return L"the file format is not supported";
        case 68:
            return L"the codec driver encountered an error";
        case 69:
            return L"the compressed data is corrupt";
        case 70:
            return L"the file is copy protected";
        default:
            return nullptr;
    }
}

}  // namespace

void AudioFile::Error::SetFileName(const std::wstring& name) {
    // The array holds 260 characters, so at most 259 are copied and the closing zero fits at index
    // n.
    const std::size_t n = std::min<std::size_t>(name.size(), 259);
    std::wmemcpy(fileName, name.data(), n);
    fileName[n] = L'\0';
}

std::wstring AudioFile::Error::GetMessage() const {
    return FormatMessage(fileName);
}

std::wstring AudioFile::Error::FormatMessage(const std::wstring& name) const {
    std::wstring text;
    const wchar_t* reason = ReasonText(code);
    const std::wstring shown = DisplayPath(name);
    // With code 2 and no name this gives "The sound file could not be opened because the file does
    // not exist." A kind other than 1, 2 or 3 gives an empty text.
    if (kind == 1 || kind == 2) {
        text = L"The sound file";
        text += shown.empty() ? L" " : L":\n" + shown + L"\n";
        text += L"could not be opened";
        if (reason) text += std::wstring(L" because ") + reason;
        text += L".";
    } else if (kind == 3) {
        text = L"An error occurred reading the sound file";
        if (!shown.empty()) text += L":\n" + shown;
        text += L"\n";
        // Only the codec and data reasons are added to a read error; with another code the text
        // ends after the line break.
        if (reason && (code == 65 || code == 68 || code == 69 || code == 70))
            text += std::wstring(reason) + L".";
    }
    return text;
}

AudioFile::~AudioFile() = default;

std::unique_ptr<AudioFile> AudioFile::Create(const std::wstring& path) {
    const std::size_t dot = path.rfind(L'.');
    // Without a dot the whole path is taken as the extension, so the bare name "waveform" also
    // selects a source. A dot in a folder name counts too: "a.b\song" yields "b\song", which
    // matches nothing and ends in the throw.
    std::wstring ext = dot == std::wstring::npos ? path : path.substr(dot + 1);
    for (auto& c : ext)
        if (c >= L'A' && c <= L'Z') c = wchar_t(c - L'A' + L'a');
    if (ext == L"mp3") return std::make_unique<MP3ACMDecoder>();
    if (ext == L"wav") return std::make_unique<WaveFile>();
    if (ext == L"waveform") return std::make_unique<AFWaveform>();
    if (ext == L"wma" && IsWindowsMediaAvailable()) return std::make_unique<AFWma>();
    throw Error(67, Error::kNotSupported);
}

double AudioFile::GetFileDuration(const std::wstring& path) {
    auto source = Create(path);
    source->OpenNative(path);
    // 88200 samples at 44100 Hz give 2.0 seconds; a rate of 0 gives 0.0 instead of a division by
    // zero.
    const double seconds = source->GetOutputFormat().sampleRate
                               ? double(source->GetOutputSampleCount()) / source->GetOutputFormat().sampleRate
                               : 0.0;
    source->Close();
    return seconds;
}

void AudioFile::OpenAs(const std::wstring& path, const PcmFormat& format) {
    // Read takes position 0 as the start of a sound and resets the envelope there, so a new open
    // has to begin from it.
    position_ = 0;
    try {
        Open(path);
        SetOutputFormat(format);
    } catch (Error& e) {
        // The error is caught by reference and rethrown with a bare throw, so the caller gets this
        // same object with the path in it.
        e.SetFileName(path);
        throw;
    }
}

void AudioFile::OpenNative(const std::wstring& path) {
    position_ = 0;
    try {
        Open(path);
    } catch (Error& e) {
        e.SetFileName(path);
        throw;
    }
    // Read chooses its route by whether a converter exists, so one left from an earlier open has
    // to go, along with the bytes it had ready.
    converter_.reset();
    pending_.Clear();
    outputFormat_ = sourceFormat_;
    outputSampleCount_ = sourceSampleCount_;
}

void AudioFile::SetOutputFormat(const PcmFormat& format) {
    pending_.Clear();
    // If this stayed true from an earlier sound, Read would take the new one as finished before
    // reading any of it.
    flushed_ = false;
    outputFormat_ = format;
    // Win32 MulDiv: rounded to nearest.
    const std::uint64_t count =
        sourceFormat_.sampleRate
            ? (std::uint64_t(sourceSampleCount_) * format.sampleRate + sourceFormat_.sampleRate / 2) /
                  sourceFormat_.sampleRate
            : 0;
    // Half the divisor was added before dividing: 3 samples from 44100 to 22050 Hz give (66150 +
    // 22050) / 44100 = 2. The cap keeps a larger count from wrapping in the DWORD.
    outputSampleCount_ = DWORD(std::min<std::uint64_t>(count, 0xFFFFFFFFu));
    converter_.reset();
    if (sourceFormat_.sampleRate == format.sampleRate &&
        sourceFormat_.bytesPerSample == format.bytesPerSample && sourceFormat_.channels == format.channels)
        return;
    try {
        converter_ = std::make_unique<Resampler>(sourceFormat_, format);
    } catch (const std::invalid_argument&) {
        // A format pair the resampler refuses becomes an Error, so callers have one type to catch;
        // within OpenAs it also gets the path.
        throw Error(66, Error::kOpenFailed);
    }
    inputBuffer_.assign(kRawBlock, 0);
    // A raw block of 16384 bytes is 8192 values of 16 bits. The converter answers in values too,
    // hence the doubling to bytes.
    outputBuffer_.assign(converter_->MaxOutputValues(kRawBlock / 2) * 2, 0);
}

std::size_t AudioFile::Read(void* buffer, std::size_t bytes) {
    if (position_ == 0 && envelope_) envelope_->Reset(sourceFormat_);
    auto* out = static_cast<BYTE*>(buffer);
    std::size_t result = 0;
    if (!converter_) {
        // With equal formats the data goes straight into the caller's buffer, and the envelope
        // works on it there.
        result = ReadRaw(out, bytes);
        if (envelope_) envelope_->Apply(out, result);
    } else {
        // The lambda makes one more converted block and returns false when there is none. A block
        // seldom matches the size asked for, so the bytes pass through pending_.
        result = pending_.Deliver(out, bytes, [&] {
            const std::size_t d = flushed_ ? 0 : ReadRaw(inputBuffer_.data(), kRawBlock);
            std::size_t values;
            if (d == 0) {
                // End of the data: the converter's look-ahead holds the last samples.
                if (flushed_) return false;
                // Marks the end before flushing, so the next refill neither reads the source nor
                // flushes again.
                flushed_ = true;
                values = converter_->Flush(reinterpret_cast<std::int16_t*>(outputBuffer_.data()));
                if (values == 0) return false;
            } else {
                if (envelope_) envelope_->Apply(inputBuffer_.data(), d);
                values = converter_->Process(reinterpret_cast<const std::int16_t*>(inputBuffer_.data()),
                                             reinterpret_cast<std::int16_t*>(outputBuffer_.data()), d / 2);
            }
            pending_.Set(outputBuffer_.data(), values * 2);
            return true;
        });
    }
    // Counts whole output frames: 4096 bytes at 4 bytes a frame advance the position by 1024.
    if (outputFormat_.blockAlign) position_ += DWORD(result / outputFormat_.blockAlign);
    return result;
}

std::wstring GetSoundFileFilter() {
    const bool wma = IsWindowsMediaAvailable();
    std::vector<const wchar_t*> items = {L"Sound Files",        wma ? L"*.wav;*.mp3;*.wma" : L"*.wav;*.mp3",
                                         L"Wave Files (*.wav)", L"*.wav",
                                         L"MP3 Files (*.mp3)",  L"*.mp3"};
    if (wma) items.insert(items.end(), {L"Windows Media Audio Files (*.wma)", L"*.wma"});
    std::wstring f;
    for (const wchar_t* s : items) {
        f += s;
        // Appending a C string stops before its zero, so each terminator is added by hand. The
        // extra one after the loop forms the empty string that ends the list.
        f.push_back(L'\0');
    }
    f.push_back(L'\0');
    return f;
}
