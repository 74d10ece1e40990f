/*
 * Stores a small record through the archive classes and loads it again, once over a byte vector
 * and once over a registry value. Storing collects the data and delivers it on close or
 * destruction, which is why the storing archives sit in their own scopes. Loading takes a
 * compressed blob or plain bytes, and failures arrive as archive exceptions with a cause. The
 * registry tests share a fixture that gives them a temporary configuration directory and an open
 * key.
 */
#include "support/VArchive.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>

#include "support/Exceptions.h"
#include "support/RegKey.h"
#include "support/StringArchive.h"
#include "support/ZLib.h"

namespace fs = std::filesystem;

namespace {

struct Record {
    DWORD number = 0;
    std::wstring text;
    double ratio = 0;
    friend bool operator==(const Record&, const Record&) = default;
    void Serialize(CArchive& ar) {
        // Both branches must name the fields in the same order, since loading takes them back by
        // position.
        if (ar.IsStoring())
            ar << number << text << ratio;
        else
            ar >> number >> text >> ratio;
    }
};

// 0.75 is exact in binary, so the defaulted comparison can be used on the value read back.
const Record sample{0x01020304, L"Program Options \u00e9", 0.75};

// Turns the outcome into a value: none when the body finishes, otherwise the cause. Exceptions of
// other types pass through and fail the test.
CArchiveException::Cause CauseOf(const std::function<void()>& body) {
    try {
        body();
    } catch (const CArchiveException& e) {
        return e.m_cause;
    }
    return CArchiveException::none;
}

TEST(VArchive, RecordsRoundTripThroughABlob) {
    std::vector<BYTE> blob;
    {
        VArchive ar(blob, CArchive::store);
        // Serialize is not const because it also loads, so the constant sample is copied first.
        Record(sample).Serialize(ar);
        EXPECT_TRUE(blob.empty()) << "written only on close";
    }
    ASSERT_GE(blob.size(), 8u);
    // The magic 0xDA5A is stored low byte first, and the two zero bytes after it are the flags.
    EXPECT_EQ((std::vector<BYTE>(blob.begin(), blob.begin() + 4)), (std::vector<BYTE>{0x5A, 0xDA, 0, 0}))
        << "magic, no checksum";
    Record back;
    VArchive in(blob, CArchive::load);
    back.Serialize(in);
    EXPECT_EQ(back, sample);
    // The three fields have used up the data, so a further read must report the end instead of
    // handing back leftovers.
    EXPECT_EQ(CauseOf([&] {
                  DWORD more;
                  in.GetArchive() >> more;
              }),
              CArchiveException::endOfFile);
}

TEST(VArchive, LoadingAcceptsPlainBytesAndRejectsDamagedBlobs) {
    CMemFile plainFile;
    CArchive plain(plainFile, CArchive::store);
    Record(sample).Serialize(plain);
    std::vector<BYTE> bytes = plainFile.Data();
    Record back;
    VArchive in(bytes, CArchive::load);
    back.Serialize(in);
    EXPECT_EQ(back, sample);

    std::vector<BYTE> good;
    ASSERT_TRUE(ZLib::Compress(bytes, good, false));
    std::vector<BYTE> corrupt = good;
    // Byte 10 lies behind the eight-byte head, so the head still looks right and only inflating
    // can reveal the damage.
    corrupt[10] ^= 0xFF;
    std::vector<BYTE> hugeClaim = good;
    // The size is stored low byte first in bytes 4 to 7, so 0x7F on top claims at least
    // 2,130,706,432 bytes.
    hugeClaim[7] = 0x7F;  // claims almost 2 GiB
    std::vector<BYTE> empty;
    struct {
        std::vector<BYTE>* data;
        CArchiveException::Cause cause;
    } cases[] = {{&corrupt, CArchiveException::genericException},
                 {&hugeClaim, CArchiveException::genericException},
                 {&empty, CArchiveException::endOfFile}};
    for (const auto& c : cases)
        EXPECT_EQ(CauseOf([&] {
                      VArchive ar(*c.data, CArchive::load);
                      DWORD v;
                      ar.GetArchive() >> v;
                  }),
                  c.cause);
}

class RegArchiveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to
        // a literal.
        char pattern[] = "/tmp/regarchive_testXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        setenv("XDG_CONFIG_HOME", root_.c_str(), 1);
        key_.CreateReadWrite(HKEY_CURRENT_USER, L"Software\\Quorvane\\Trevolt");
    }
    void TearDown() override { fs::remove_all(root_); }
    fs::path root_;
    RegKey key_;
};

TEST_F(RegArchiveTest, DestructionWritesTheValue) {
    {
        RegArchive ar(key_, CArchive::store, L"ProgramState");
        Record(sample).Serialize(ar);
    }
    std::vector<BYTE> value;
    ASSERT_TRUE(key_.QueryBinary(L"ProgramState", value));
    EXPECT_TRUE(ZLib::IsCompressed(value));
    Record back;
    RegArchive in(key_, CArchive::load, L"ProgramState");
    back.Serialize(in);
    EXPECT_EQ(back, sample);
}

TEST_F(RegArchiveTest, AMissingValueNamesItself) {
    try {
        RegArchive ar(key_, CArchive::load, L"Statistics");
        FAIL() << "no exception";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::genericException);
        EXPECT_NE(std::string(e.what()).find("Statistics"), std::string::npos) << e.what();
    }
}

TEST_F(RegArchiveTest, AFailedWriteNeverEscapesTheDestructor) {
    key_.SetBinary(L"ProgramState", {1, 2, 3});
    RegKey readOnly;
    // Opened with Open instead of CreateReadWrite, this key refuses the write on which the rest of
    // the test depends.
    readOnly.Open(HKEY_CURRENT_USER, L"Software\\Quorvane\\Trevolt");
    EXPECT_NO_THROW({
        RegArchive ar(readOnly, CArchive::store, L"ProgramState");
        Record(sample).Serialize(ar);
    });
    std::vector<BYTE> value;
    ASSERT_TRUE(key_.QueryBinary(L"ProgramState", value));
    EXPECT_EQ(value, (std::vector<BYTE>{1, 2, 3})) << "the old value stays";

    // Closing explicitly lets the caller see the failure (and fall back to a file).
    RegArchive ar(readOnly, CArchive::store, L"ProgramState");
    // The first Close reports the error and still counts as the closing, so neither the second
    // call nor the destructor tries again.
    EXPECT_THROW(ar.Close(), win32::SystemError);
    EXPECT_NO_THROW(ar.Close()) << "closing is done once";
}

}  // namespace
