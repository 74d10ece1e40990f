/*
 * Exercises a registry-like key class whose values live in a settings file under the user's
 * configuration folder. The fixture points XDG_CONFIG_HOME at a fresh temporary directory and
 * opens one key for reading and writing, so a test starts with no stored values. The tests cover
 * typed reads and writes, raw data written to the same file through a separate store, and the
 * access rights that each way of opening a key grants. Failures arrive as SystemError carrying an
 * errno value.
 */
#include "support/RegKey.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "support/Exceptions.h"

namespace fs = std::filesystem;

namespace {

class RegKeyTest : public ::testing::Test {
  protected:
    // The variable must be set before the key is created, or the key would use the real
    // configuration folder.
    void SetUp() override {
        char pattern[] = "/tmp/regkey_testXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        setenv("XDG_CONFIG_HOME", root_.c_str(), 1);
        key_.CreateReadWrite(HKEY_CURRENT_USER, L"Software\\Quorvane\\Trevolt\\Settings");
    }
    void TearDown() override {
        // The key is closed before its backing directory disappears.
        key_.Close();
        fs::remove_all(root_);
    }
    template <class Call>
    void ExpectError(Call call, const char* prefix, DWORD code) {
        try {
            call();
            ADD_FAILURE() << "no error for " << prefix;
        } catch (const win32::SystemError& e) {
            // rfind with position 0 can match at the start alone, which makes it a prefix test.
            EXPECT_EQ(std::string(e.what()).rfind(prefix, 0), 0u) << e.what();
            EXPECT_EQ(e.GetErrorCode(), code) << prefix;
        }
    }

    fs::path root_;
    RegKey key_;
};

TEST_F(RegKeyTest, TypedValuesWithRegistrySemantics) {
    key_.SetDWORD(L"Count", 0xDEADBEEF);
    key_.SetString(L"Name", L"Caf\u00e9 \U0001F600");
    key_.SetBinary(L"Blob", {1, 2, 3});
    key_.SetBinary(L"Nothing", {});
    // The file is there while the key is still open, so values do not wait for Close.
    EXPECT_TRUE(fs::exists(root_ / "Quorvane/Trevolt/settings.ini"));

    DWORD dword = 7;
    std::wstring text = L"unchanged";
    std::vector<BYTE> bytes{9};
    std::vector<std::wstring> list;
    // Value names ignore case: count finds Count.
    EXPECT_TRUE(key_.QueryDWORD(L"count", dword));
    EXPECT_EQ(dword, 0xDEADBEEFu);
    EXPECT_TRUE(key_.QueryString(L"Name", text));
    EXPECT_EQ(text, L"Caf\u00e9 \U0001F600") << "stored without terminator, read whole";
    EXPECT_TRUE(key_.QueryBinary(L"Blob", bytes));
    EXPECT_EQ(bytes, (std::vector<BYTE>{1, 2, 3}));
    // A plain string reads as a list of one element.
    EXPECT_TRUE(key_.QueryStringList(L"Name", list));
    EXPECT_EQ(list, (std::vector<std::wstring>{L"Caf\u00e9 \U0001F600"}));

    // Wrong type, empty data and absence all give false and leave the target alone.
    dword = 7;
    text = L"unchanged";
    bytes = {9};
    EXPECT_FALSE(key_.QueryDWORD(L"Name", dword));
    EXPECT_FALSE(key_.QueryString(L"Count", text));
    // Stored with zero bytes, this value exists but reads as if it were absent.
    EXPECT_FALSE(key_.QueryBinary(L"Nothing", bytes));
    EXPECT_FALSE(key_.QueryDWORD(L"Missing", dword));
    EXPECT_EQ(dword, 7u);
    EXPECT_EQ(text, L"unchanged");
    EXPECT_EQ(bytes, (std::vector<BYTE>{9}));

    key_.DeleteValue(L"Count");
    key_.DeleteValue(L"Count");  // absent: no error
    EXPECT_FALSE(key_.QueryDWORD(L"Count", dword));
}

TEST_F(RegKeyTest, StringListsAndStringsWithNuls) {
    // Makes registry string bytes: UTF-16 with the low byte first, so 'o' becomes 6F 00.
    auto bytesOf = [](const std::u16string& s) {
        std::vector<BYTE> out;
        for (char16_t c : s) out.insert(out.end(), {BYTE(c & 0xFF), BYTE(c >> 8)});
        return out;
    };
    // A second store on the same file can write raw data that the setters used above do not
    // produce. The key opened in SetUp must see these values, so its reads cannot rely on what it
    // loaded earlier.
    registry::Store store((root_ / "Quorvane/Trevolt/settings.ini").string());
    const std::wstring path = L"Software\\Quorvane\\Trevolt\\Settings";
    // The explicit length of 9 keeps the embedded zeros: two words of three units, a zero after
    // each, and one more zero to end the list.
    ASSERT_EQ(store.SetValue(path, L"Multi", {REG_MULTI_SZ, bytesOf(std::u16string(u"one\0two\0\0", 9))}), 0);
    ASSERT_EQ(store.SetValue(path, L"Terminated", {REG_SZ, bytesOf(std::u16string(u"ab\0junk", 7))}), 0);
    // Two bytes are too few for a DWORD, which takes four, so the query must return false and
    // leave its target alone.
    ASSERT_EQ(store.SetValue(path, L"Short", {REG_DWORD, {1, 2}}), 0);

    std::vector<std::wstring> list{L"old"};
    EXPECT_TRUE(key_.QueryStringList(L"Multi", list));
    // The old element is gone: a successful query replaces the list instead of adding to it.
    EXPECT_EQ(list, (std::vector<std::wstring>{L"one", L"two"}));
    std::wstring text;
    EXPECT_TRUE(key_.QueryString(L"Terminated", text));
    // Reading stops at the first zero, so the units after it are dropped.
    EXPECT_EQ(text, L"ab");
    EXPECT_FALSE(key_.QueryString(L"Multi", text)) << "REG_MULTI_SZ is not a string";
    DWORD dword = 5;
    EXPECT_FALSE(key_.QueryDWORD(L"Short", dword));
    EXPECT_EQ(dword, 5u);
}

TEST_F(RegKeyTest, OpeningAndAccessFailures) {
    RegKey key;
    ExpectError([&] { key.Open(HKEY_CURRENT_USER, L"Software\\Quorvane\\Trevolt\\Missing"); },
                "RegOpenKeyEx: ", ENOENT);
    // A failed Open leaves the key closed.
    EXPECT_FALSE(key.IsOpen());
    ExpectError([&] { key.Open(HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet"); },
                "RegOpenKeyEx: ", ENOENT);
    ExpectError([&] { key.Create(HKEY_CLASSES_ROOT, L".swf"); }, "RegCreateKeyEx: ", EACCES);

    // Open finds the key whatever the case of its path, but grants reading alone, so both changes
    // below are refused.
    key.Open(HKEY_CURRENT_USER, L"software\\quorvane\\TREVOLT\\settings");
    ExpectError([&] { key.SetDWORD(L"x", 1); }, "RegSetValueEx: ", EACCES);
    ExpectError([&] { key.DeleteValue(L"x"); }, "RegDeleteValue: ", EACCES);

    RegKey writeOnly;
    // Create grants writing alone, in contrast to CreateReadWrite in the fixture.
    writeOnly.Create(HKEY_CURRENT_USER, L"Software\\Quorvane\\Trevolt\\Statistics");
    writeOnly.SetDWORD(L"Hits", 3);
    DWORD hits = 0;
    ExpectError([&] { writeOnly.QueryDWORD(L"Hits", hits); }, "RegQueryValueEx: ", EACCES);

    // A key opened below an open key; the company level always exists.
    RegKey company, child;
    company.Open(HKEY_CURRENT_USER, L"Software\\Quorvane");
    child.Open(company, L"Trevolt\\Statistics");
    // The same value can be read through Open, so the refusal above came from the access of that
    // key object and not from the stored value.
    EXPECT_TRUE(child.QueryDWORD(L"Hits", hits));
    EXPECT_EQ(hits, 3u);
    // A path with .. parts is rejected as invalid instead of being followed above the company key.
    ExpectError([&] { child.Open(company, L"Trevolt\\..\\..\\x"); }, "RegOpenKeyEx: ", EINVAL);
}

}  // namespace
