/*
 * Checks that website definitions survive storing and loading, that records of older builds end up
 * in the right fields, and how loading treats FTP passwords. Records are written to memory through
 * a storing archive and read through a loading archive whose object schema is set to the build
 * being imitated, because the loader chooses its layout by that number. The password test also
 * works on a store reached through static calls, so it sets that store up first and puts it back
 * at the end.
 */
#include "support/net/WebsiteDefinition.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/inet/PasswordStore.h"
#include "support/StringArchive.h"

namespace {

// Bytes written by the function, read back at the build.
std::vector<BYTE> Bytes(const std::function<void(CArchive&)>& write) {
    CMemFile file;
    CArchive ar(file, CArchive::store);
    write(ar);
    return file.Data();
}

// The schema has to be set before the load, as the layout depends on it. When left is given it
// receives the number of bytes the loader did not consume; 0 shows that the whole record was read.
WebsiteDefinition LoadAt(UINT build, const std::vector<BYTE>& bytes, std::uint64_t* left = nullptr) {
    CMemFile file(bytes);
    CArchive ar(file, CArchive::load);
    ar.SetObjectSchema(build);
    WebsiteDefinition definition;
    definition.publishFolder = L"stale";  // every load starts from a new definition
    LoadWebsiteDefinition(definition, ar);
    if (left) *left = ar.BytesLeft();
    return definition;
}

FTPLogin Login(const wchar_t* host) {
    FTPLogin login;
    login.host = host;
    return login;
}

// Each definition also fills a field that its kind does not store. That field must come back
// empty, holding neither the text given here nor the "stale" folder that LoadAt puts in before
// loading.
TEST(WebsiteDefinition, CurrentLayoutKeepsOnlyTheFieldsOfItsKind) {
    WebsiteDefinition local;
    local.name = L"Holiday folder";
    local.publishFolder = L"\\srv\\www";
    local.wwwAddress = L"not stored";
    WebsiteDefinition remote;
    remote.name = L"My site";
    remote.ftp = true;
    remote.login = Login(L"ftp.example.org/pages");
    remote.wwwAddress = L"www.example.org/pages";
    remote.publishFolder = L"not stored";

    for (const WebsiteDefinition& definition : {local, remote}) {
        // Starts at 1, so a 0 afterwards can only have come from LoadAt.
        std::uint64_t left = 1;
        WebsiteDefinition back =
            LoadAt(4455, Bytes([&](CArchive& ar) { SaveWebsiteDefinition(ar, definition); }), &left);
        EXPECT_EQ(left, 0u);
        EXPECT_EQ(back.name, definition.name);
        EXPECT_EQ(back.ftp, definition.ftp);
        EXPECT_EQ(back.publishFolder, definition.ftp ? L"" : definition.publishFolder);
        EXPECT_EQ(back.wwwAddress, definition.ftp ? definition.wwwAddress : L"");
        EXPECT_EQ(back.login.host, definition.ftp ? definition.login.host : L"");
    }
}

TEST(WebsiteDefinition, OlderLayoutsByBuild) {
    const FTPLogin login = Login(L"ftp.example.org");
    // One row per layout. At 4327 the record is the login alone. At 4330 one more string follows;
    // it is read and discarded, and the host serves as both name and address. At 4350 name and
    // address are stored, followed by a narrow string that must be consumed although no field
    // shows it. At 4357 that string is gone and the definition loads as an FTP site.
    struct {
        UINT build;
        std::function<void(CArchive&)> write;
        const wchar_t* name;
        const wchar_t* address;
        bool ftp;
    } cases[] = {
        {4327, [&](CArchive& ar) { ar << login; }, L"", L"", false},
        {4330, [&](CArchive& ar) { ar << login << std::wstring(L"dropped"); }, L"ftp.example.org",
         L"ftp.example.org", false},
        {4350,
         [&](CArchive& ar) {
             ar << login << std::wstring(L"Site") << std::wstring(L"www.x") << std::string("d");
         },
         L"Site", L"www.x", false},
        {4357, [&](CArchive& ar) { ar << login << std::wstring(L"Site") << std::wstring(L"www.x"); }, L"Site",
         L"www.x", true},
    };
    for (const auto& c : cases) {
        std::uint64_t left = 1;
        WebsiteDefinition back = LoadAt(c.build, Bytes(c.write), &left);
        EXPECT_EQ(left, 0u) << c.build;
        EXPECT_EQ(back.login.host, L"ftp.example.org") << c.build;
        EXPECT_EQ(back.name, c.name) << c.build;
        EXPECT_EQ(back.wwwAddress, c.address) << c.build;
        EXPECT_EQ(back.ftp, c.ftp) << c.build;
        EXPECT_EQ(back.publishFolder, L"") << c.build;
    }
}

TEST(WebsiteDefinition, ListCountIsCheckedAndNamesFoundExactly) {
    WebsiteList list(2);
    list[0].name = L"Site";
    list[1].name = L"Site";
    list[1].publishFolder = L"second";
    std::vector<BYTE> bytes = Bytes([&](CArchive& ar) { StoreWebsiteList(ar, list); });
    CMemFile file(bytes);
    CArchive ar(file, CArchive::load);
    ar.SetObjectSchema(4455);
    WebsiteList back;
    LoadWebsiteList(ar, back);
    EXPECT_EQ(back, list);

    // Neither the expected index nor the list size, so both results below must be written by the
    // search: 0 for the first of the two equal names, and 2, the size, when the case differs and
    // nothing is found.
    std::size_t position = 9;
    EXPECT_TRUE(FindWebsite(back, L"Site", position));
    EXPECT_EQ(position, 0u);
    EXPECT_FALSE(FindWebsite(back, L"site", position));
    EXPECT_EQ(position, back.size());

    // A count the bytes cannot hold, and a record cut short.
    for (std::vector<BYTE> damaged : {std::vector<BYTE>{0xFF, 0xFF, 0xFF, 0x0F, 0, 0, 0},
                                      std::vector<BYTE>(bytes.begin(), bytes.end() - 2)}) {
        CMemFile damagedFile(damaged);
        CArchive damagedAr(damagedFile, CArchive::load);
        damagedAr.SetObjectSchema(4455);
        // Filled before the load, so the comparison after the exception shows that a failed load
        // leaves the caller's list as it was.
        WebsiteList untouched = list;
        EXPECT_THROW(LoadWebsiteList(damagedAr, untouched), CArchiveException);
        EXPECT_EQ(untouched, list);
    }
}

TEST(WebsiteDefinition, DroppedPasswordNeitherReplacesNorFillsTheKeptOne) {
    // Set before the first password is remembered and set back at the end, since a static setting
    // reaches beyond this test.
    inet::PasswordStore::UseSecretService(false);
    // The user's own password for the site, and a record of an older build holding another.
    RememberFtpPassword(FTPLogin{L"ftp.example.org", L"me", L"users-own"});
    // Written string by string so that the record really holds a password: scrambled host, user
    // and password, then plain name and address, in the order the loader takes them at build 4357.
    const std::vector<BYTE> withPassword = Bytes([](CArchive& ar) {
        ar << ScrambleLoginText(L"ftp.example.org") << ScrambleLoginText(L"me")
           << ScrambleLoginText(L"from-file") << std::wstring(L"Site") << std::wstring(L"www.x");
    });
    const std::vector<BYTE> withoutPassword = Bytes([](CArchive& ar) {
        ar << FTPLogin{L"ftp.example.org", L"me", L""} << std::wstring(L"Site") << std::wstring(L"www.x");
    });
    // The rows share one store and run in order. With kDrop the login loads without a password and
    // the kept one stays; with kKeep an empty password is filled from the store. The last row
    // replaces users-own with from-file, so it has to stay last.
    const struct {
        const std::vector<BYTE>& bytes;
        LoginPassword handling;
        const wchar_t *loaded, *kept;
    } cases[] = {
        {withPassword, LoginPassword::kDrop, L"", L"users-own"},
        {withoutPassword, LoginPassword::kDrop, L"", L"users-own"},
        {withoutPassword, LoginPassword::kKeep, L"users-own", L"users-own"},
        {withPassword, LoginPassword::kKeep, L"from-file", L"from-file"},
    };
    for (const auto& c : cases) {
        CMemFile file(c.bytes);
        CArchive ar(file, CArchive::load);
        ar.SetObjectSchema(4357);
        WebsiteDefinition definition;
        LoadWebsiteDefinition(definition, ar, c.handling);
        EXPECT_EQ(definition.name, L"Site");
        EXPECT_EQ(definition.login.host, L"ftp.example.org");
        EXPECT_EQ(definition.login.password, c.loaded) << int(c.handling);
        // Host and user only, so the password compared below can come from nowhere but the store.
        FTPLogin kept{L"ftp.example.org", L"me", L""};
        EXPECT_TRUE(RecallFtpPassword(kept));
        EXPECT_EQ(kept.password, c.kept) << int(c.handling);
    }
    inet::PasswordStore::ForgetSession();
    inet::PasswordStore::UseSecretService(true);
}

}  // namespace
