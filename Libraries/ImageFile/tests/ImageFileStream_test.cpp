/*
 * Pins down how the two streams behave at their limits. The memory stream refuses a transfer that
 * does not fit and keeps its position, while the file stream returns what is left. Both map their
 * whole content wherever the position is. The file tests create their own files in the temporary
 * directory and remove them.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include "Libraries/ImageFile/ImageFile.h"

namespace {
// Returns "" when nothing is thrown. Only ImageFile::Exception is caught, so another type escapes
// and fails the test.
std::string StreamErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const ImageFile::Exception& e) {
        return e.what();
    }
    return "";
}
}  // namespace

TEST(IFMemoryStream, ReadsWithinTheBlockAndRefusesPastIt) {
    BYTE block[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    IFMemoryStream stream(block, 10);
    BYTE out[3] = {};
    stream.Seek(8, 0);
    // Two bytes are left and three are asked for: the read is refused as a whole, and the position
    // stays at 8 for the next read.
    EXPECT_EQ(StreamErrorOf([&] { stream.Read(out, 3); }), "attempt to read past the end of the file");
    EXPECT_EQ(stream.Tell(), 8u);
    EXPECT_EQ(stream.Read(out, 2), 2u);
    EXPECT_EQ(out[0], 8);
    EXPECT_EQ(stream.Tell(), 10u);
    EXPECT_EQ(stream.Read(out, 0), 0u);
}

TEST(IFMemoryStream, SeekIsNotValidatedButTheNextReadFails) {
    std::vector<BYTE> block(100, 7);
    IFMemoryStream stream(block.data(), 100);
    // The second argument is the origin: 2 counts from the end and gives 100, 1 from the current
    // position and gives 105, 0 from the start.
    stream.Seek(0, 2);
    EXPECT_EQ(stream.Tell(), 100u);
    stream.Seek(5, 1);
    EXPECT_EQ(stream.Tell(), 105u);
    BYTE b;
    EXPECT_EQ(StreamErrorOf([&] { stream.Read(&b, 1); }), "attempt to read past the end of the file");
    stream.Seek(40, 0);
    UINT size = 0;
    EXPECT_EQ(stream.MapRead(size), block.data());
    EXPECT_EQ(size, 100u);
    stream.Seek(-1, 0);
    EXPECT_EQ(StreamErrorOf([&] { stream.Read(&b, 1); }), "attempt to read past the end of the file");
}

TEST(IFMemoryStream, WritesWithinTheBlockOnly) {
    BYTE block[4] = {};
    IFMemoryStream stream(block, 4);
    stream.Write("ab", 2);
    EXPECT_EQ(StreamErrorOf([&] { stream.Write("abc", 3); }), "attempt to write past the end of the file");
    EXPECT_EQ(stream.Tell(), 2u);
    EXPECT_EQ(block[1], 'b');
    const BYTE* readOnly = block;
    IFMemoryStream constant(readOnly, 4);
    // Reached through a const pointer, the block refuses even a single byte that would fit.
    EXPECT_EQ(StreamErrorOf([&] { constant.Write("a", 1); }), "attempt to write past the end of the file");
    try {
        UINT size;
        stream.MapWrite(size);
        FAIL();
    } catch (const verbose_exception&) {
        FAIL() << "not a verbose_exception";
    } catch (const std::truntime_error& e) {
        EXPECT_STREQ(e.what(), "Write mapping not supported by this stream");
    }
}

TEST(IFCFileStream, ReadsShortAtTheEndAndMapsTheWholeFile) {
    auto path = std::filesystem::temp_directory_path() / "ifcfilestream_test.bin";
    {
        // The inner scope closes the file, so its bytes are written out before the stream opens
        // it.
        std::ofstream f(path, std::ios::binary);
        f << "0123456789";
    }
    IFCFileStream stream(path.string());
    char out[8] = {};
    stream.Seek(6, 0);
    EXPECT_EQ(stream.Read(out, 8), 4u);
    EXPECT_EQ(std::string(out, 4), "6789");
    EXPECT_EQ(stream.Read(out, 8), 0u);
    EXPECT_EQ(stream.Size(), 10u);
    UINT size = 0;
    const BYTE* bytes = stream.MapRead(size);
    ASSERT_EQ(size, 10u);
    EXPECT_EQ(bytes[0], '0');
    // Seeking and reading must still work after the file has been mapped.
    stream.Seek(2, 0);
    EXPECT_EQ(stream.Read(out, 2), 2u);
    EXPECT_EQ(out[0], '2');
    std::filesystem::remove(path);
    EXPECT_NE(StreamErrorOf([&] { IFCFileStream missing(path.string()); }), "");
}

TEST(IFCFileStream, RefusesWhatIsNotARegularFileWithoutWaiting) {
    // A show may name a FIFO or a device: opening must not wait for a writer.
    const std::filesystem::path fifo = std::filesystem::temp_directory_path() / "ifstream_test_fifo.jpg";
    // A FIFO left by an aborted run would make mkfifo fail.
    std::filesystem::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A plain blocking open for reading would hang here, since nothing opens the FIFO for writing.
    EXPECT_NE(StreamErrorOf([&] { IFCFileStream stream(fifo.string()); }), "");
    std::filesystem::remove(fifo);
    EXPECT_NE(StreamErrorOf([] { IFCFileStream stream("/dev/zero"); }), "");
    EXPECT_NE(StreamErrorOf([] { IFCFileStream stream(std::filesystem::temp_directory_path().string()); }),
              "");
}
