#include "support/net/FTPLogin.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "platform/inet/PasswordStore.h"
#include "support/StringArchive.h"

namespace {
std::vector<BYTE> Store(const FTPLogin& login) {
    CMemFile file;
    CArchive ar(file, CArchive::store);
    ar << login;
    return file.Data();
}

FTPLogin Load(std::vector<BYTE> bytes) {
    CMemFile file(std::move(bytes));
    CArchive ar(file, CArchive::load);
    FTPLogin login;
    ar >> login;
    return login;
}

bool Contains(const std::vector<BYTE>& bytes, const std::wstring& text) {
    // As UTF-16LE, the archive's wide form.
    std::vector<BYTE> needle;
    for (wchar_t c : text) {
        needle.push_back(BYTE(c));
        needle.push_back(BYTE(c >> 8));
    }
    return std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end()) != bytes.end();
}

class FTPLoginTest : public ::testing::Test {
  protected:
    void SetUp() override { inet::PasswordStore::UseSecretService(false); }
    void TearDown() override { inet::PasswordStore::UseSecretService(true); }
};
}  // namespace

TEST_F(FTPLoginTest, ScramblerIsSymmetricAndKeepsLength) {
    const std::wstring texts[] = {L"", L"ftp://example.com", L"p\u00e4ss w\u00f6rd \U0001F600", L"aaaaaaaa"};
    for (const std::wstring& text : texts) {
        const std::wstring scrambled = ScrambleLoginText(text);
        EXPECT_EQ(scrambled.size(), text.size());
        if (!text.empty()) {
            EXPECT_NE(scrambled, text);
        }
        EXPECT_EQ(ScrambleLoginText(scrambled), text);
    }
}

TEST_F(FTPLoginTest, PasswordNeverReachesTheArchive) {
    const FTPLogin login{L"ftp://site-one.example:2121/www", L"webmaster", L"s3cret-Pa55"};
    const std::vector<BYTE> bytes = Store(login);
    EXPECT_FALSE(Contains(bytes, login.password));
    EXPECT_FALSE(Contains(bytes, ScrambleLoginText(login.password)));
    EXPECT_FALSE(Contains(bytes, login.host));  // scrambled

    // Read back in the same session: the password comes from the session's store.
    const FTPLogin back = Load(bytes);
    EXPECT_EQ(back.host, login.host);
    EXPECT_EQ(back.user, login.user);
    EXPECT_EQ(back.password, login.password);

    // A different site with the same user knows nothing of it.
    FTPLogin other{L"ftp://site-two.example", L"webmaster", L""};
    EXPECT_FALSE(RecallFtpPassword(other));
    EXPECT_TRUE(other.password.empty());
}

TEST_F(FTPLoginTest, OlderArchiveWithPasswordStillReads) {
    CMemFile file;
    {
        CArchive ar(file, CArchive::store);
        ar << ScrambleLoginText(L"old.example") << ScrambleLoginText(L"me") << ScrambleLoginText(L"old-pw");
    }
    const FTPLogin back = Load(file.Data());
    EXPECT_EQ(back.host, L"old.example");
    EXPECT_EQ(back.user, L"me");
    EXPECT_EQ(back.password, L"old-pw");
    // Saving it again leaves the password out.
    EXPECT_FALSE(Contains(Store(back), ScrambleLoginText(L"old-pw")));
}

TEST_F(FTPLoginTest, TruncatedArchiveFails) {
    std::vector<BYTE> bytes = Store(FTPLogin{L"h", L"u", L"p"});
    bytes.resize(bytes.size() - 1);
    EXPECT_THROW(Load(bytes), CArchiveException);
}
