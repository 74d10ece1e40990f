#pragma once
// Helpers for tests that compare with real peers (sox, lame, mpg123, ffprobe) at their
// Debian paths, on fixtures made at test time in a private temporary folder.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/AudioFile.h"

namespace peer {

// The tool at /usr/bin/<name>; throws with the package to install when it is missing.
std::string Tool(const std::string& name);
// Runs a shell command; returns its standard output; throws on a non-zero exit.
std::string Run(const std::string& command);
// A folder for this test program's files, removed at exit.
std::filesystem::path TempDir();
std::string Quote(const std::filesystem::path& p);

// A whole file's bytes (empty when it cannot be read), and a file written whole.
std::vector<std::uint8_t> FileBytes(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

std::vector<std::int16_t> ReadRaw16(const std::filesystem::path& path);
// Decodes with "sox IN -t raw -e signed -b 16 -D OUT" (no dither).
std::vector<std::int16_t> SoxDecode(const std::filesystem::path& in, const std::string& extra = "");
// Decodes with "mpg123 -s" (gapless, 16-bit, the stream's rate and channels).
std::vector<std::int16_t> Mpg123Decode(const std::filesystem::path& in);
// Duration in seconds from ffprobe's stream or format entry.
double FfprobeDuration(const std::filesystem::path& in);

// Every 16-bit value a source delivers, read in blocks of the given size.
std::vector<std::int16_t> ReadAll(AudioFile& source, std::size_t block = 10000);
void WriteWav(const std::filesystem::path& path, std::uint32_t rate, int channels,
              const std::vector<std::int16_t>& samples);

}  // namespace peer
