/*
 * Gives the audio tests independent references by running command-line audio tools and loading
 * what they produce. Commands are put together from Tool and Quote and passed to Run, and the
 * decoders leave raw samples in the shared temporary folder for ReadRaw16 to load. A missing tool
 * or failed command throws, so a test stops there and does not compare against empty output.
 */
#include "audio/tests/PeerTools.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

#include "platform/ByteOrder.h"

namespace peer {

// Looks only in /usr/bin and ignores PATH, so a different build installed elsewhere is not picked
// up.
std::string Tool(const std::string& name) {
    static const std::map<std::string, std::string> packages = {
        {"sox", "sox"}, {"lame", "lame"}, {"mpg123", "mpg123"}, {"ffprobe", "ffmpeg"}, {"ffmpeg", "ffmpeg"}};
    const std::string path = "/usr/bin/" + name;
    if (access(path.c_str(), X_OK) != 0) {
        auto it = packages.find(name);
        throw std::runtime_error("peer tool " + path + " is missing: install the Debian package " +
                                 (it == packages.end() ? name : it->second) + " (scripts/deps/audio.txt)");
    }
    return path;
}

// The command goes through the shell, which is what makes quoting and redirection work. Only
// standard output is collected.
std::string Run(const std::string& command) {
    std::FILE* p = popen(command.c_str(), "r");
    if (!p) throw std::runtime_error("cannot run: " + command);
    std::string out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // pclose waits for the command to end, and reading to the end first keeps the command from
    // writing into a closed pipe. Death by a signal counts as a failure, like a nonzero exit
    // status.
    const int status = pclose(p);
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("command failed: " + command);
    return out;
}

namespace {
struct Folder {
    std::filesystem::path path;
    Folder() {
        // mkdtemp replaces the six X characters in place, so it needs a writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "audio-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    ~Folder() {
        // The error_code form does not throw for file system errors, which must not escape a
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};
}  // namespace

std::vector<std::uint8_t> FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::filesystem::path TempDir() {
    // Created on the first call and removed when the static is destroyed at normal exit. All tests
    // in the process share it, so equal file names overwrite each other.
    static Folder folder;
    return folder.path;
}

// The path itself must not contain a single quote, which would end the quoting early.
std::string Quote(const std::filesystem::path& p) {
    return "'" + p.string() + "'";
}

std::vector<std::int16_t> ReadRaw16(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this line from being parsed as a function declaration.
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> v(bytes.size() / 2);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = std::int16_t(byteorder::LoadLE16(bytes.data() + 2 * i));
    return v;
}

// The extra arguments come after the output file, where sox expects effects.
std::vector<std::int16_t> SoxDecode(const std::filesystem::path& in, const std::string& extra) {
    const auto out = TempDir() / (in.filename().string() + ".sox.raw");
    Run(Tool("sox") + " -D " + Quote(in) + " -t raw -e signed -b 16 -L " + Quote(out) + " " + extra);
    return ReadRaw16(out);
}

std::vector<std::int16_t> Mpg123Decode(const std::filesystem::path& in) {
    const auto out = TempDir() / (in.filename().string() + ".mpg123.raw");
    Run(Tool("mpg123") + " -q -s " + Quote(in) + " > " + Quote(out));
    return ReadRaw16(out);
}

double FfprobeDuration(const std::filesystem::path& in) {
    return std::stod(
        Run(Tool("ffprobe") + " -v error -show_entries format=duration -of csv=p=0 " + Quote(in)));
}

// A read shorter than the block marks the end; a sound that fills its last block exactly takes one
// more read, returning 0. The block must be above zero, or no read would ever be short.
std::vector<std::int16_t> ReadAll(AudioFile& source, std::size_t block) {
    std::vector<BYTE> bytes;
    std::vector<BYTE> buf(block);
    for (;;) {
        const std::size_t n = source.Read(buf.data(), buf.size());
        bytes.insert(bytes.end(), buf.begin(), buf.begin() + std::ptrdiff_t(n));
        if (n < buf.size()) break;
    }
    std::vector<std::int16_t> all(bytes.size() / 2);
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = std::int16_t(byteorder::LoadLE16(bytes.data() + 2 * i));
    return all;
}

void WriteWav(const std::filesystem::path& path, std::uint32_t rate, int channels,
              const std::vector<std::int16_t>& samples) {
    using namespace byteorder;
    std::string b;
    const std::uint32_t data = std::uint32_t(samples.size() * 2);
    // The RIFF size is the data plus 36: 4 for "WAVE", 24 for the format chunk and 8 for the data
    // chunk's header. 22,050 mono samples give 44,100 and 44,136.
    b += "RIFF", AppendLE32(b, 36 + data), b += "WAVEfmt ", AppendLE32(b, 16), AppendLE16(b, 1),
        AppendLE16(b, std::uint16_t(channels));
    AppendLE32(b, rate), AppendLE32(b, rate * 2 * std::uint32_t(channels)),
        AppendLE16(b, std::uint16_t(2 * channels)), AppendLE16(b, 16);
    b += "data", AppendLE32(b, data);
    for (auto s : samples) AppendLE16(b, std::uint16_t(s));
    std::ofstream(path, std::ios::binary).write(b.data(), std::streamsize(b.size()));
}

}  // namespace peer
