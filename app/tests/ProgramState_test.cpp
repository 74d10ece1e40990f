/*
 * Saves the program state and loads it back, on a good store, a damaged one, one from a newer
 * build and one that cannot be written. The fixture gives each test its own settings folder and
 * records message boxes, so a test can tell a silent fallback from a reported one. Saving tries
 * the settings store first, then a fallback file, and its outcome value says which of them took
 * the state. An outside Python script reads the saved form as well, so a mistake shared by saving
 * and loading would still show.
 */
#include "app/ProgramState.h"
#include "moviebuilder/render/BitmapCacheStatistics.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "app/BuildNumber.h"
#include "controls/Profile.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "support/AppPaths.h"
#include "support/PathName.h"
#include "support/RegKey.h"
#include "support/StringConvert.h"

namespace fs = std::filesystem;

namespace {

// Each test has a program of its own name, so its settings file starts empty.
class ProgramStateTest : public ::testing::Test {
  protected:
    // The running test's name serves as the program name, in the registry key and in the folder
    // below XDG_CONFIG_HOME alike, so the two must be built from the same value. The handler holds
    // a pointer to this fixture, which is why TearDown has to put the old one back.
    void SetUp() override {
        program_ = Utf8ToWide(::testing::UnitTest::GetInstance()->current_test_info()->name());
        SetRegistryKey(L"Quorvane", program_);
        folder_ = fs::path(std::getenv("XDG_CONFIG_HOME")) / "Quorvane" / WideToUtf8(program_);
        previous_ = SetMessageBoxHandler([this](const std::wstring& text, UINT) {
            shown_.push_back(text);
            return IDOK;
        });
    }
    void TearDown() override { SetMessageBoxHandler(previous_); }

    std::wstring Fallback() const { return ProgramSettingsFolder(L"Quorvane", program_); }
    fs::path SettingsFile() const { return folder_ / "settings.ini"; }

    std::wstring program_;
    fs::path folder_;
    std::vector<std::wstring> shown_;
    MessageBoxHandler previous_;
};

// Runs the decoding script on the settings file and parses what it prints as JSON. Output that is
// not a JSON object gives an empty object, so callers check for that first. The quotes keep a path
// with spaces in one argument.
QJsonObject DecodeWithPython(const fs::path& settings) {
    const std::string command = std::string(TREVOLT_DEBIAN_PYTHON) + " " + TEST_SOURCE_DIR +
                                "/tests/decode_program_state.py '" + settings.string() + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    char buffer[4096];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe.get())) out.append(buffer, n);
    return QJsonDocument::fromJson(QByteArray::fromStdString(out)).object();
}

TEST_F(ProgramStateTest, FirstRunGivesDefaultsAndSavedStateIsReadByZlib) {
    TrevoltData data;
    const ProgramOptions options = LoadProgramOptions(data, GetProgramBuild());
    EXPECT_FALSE(options.stateRefused);
    EXPECT_EQ(options.setupNumber, 0);
    EXPECT_EQ(data.pictureFolder, PicturesFolder);
    EXPECT_EQ(data.updateCheck.kind, kUpdateNever);

    // These values differ from what the first load gave, so the comparison at the end cannot pass
    // on defaults alone. The folder name has a letter outside ASCII to test the text encoding too.
    data.thumbnailSize = 96;
    data.showFolder = L"\\home\\u\\Sh\u00f6ws";
    data.webSites.resize(1);
    data.webSites[0].name = L"Site";
    data.webSites[0].publishFolder = L"\\srv";
    ASSERT_EQ(SaveProgramState(data, GetProgramBuild(), Fallback()), SaveOutcome::kSaved);
    EXPECT_TRUE(shown_.empty());
    EXPECT_FALSE(fs::exists(folder_ / kFallbackFileName));
    RegKey statistics;
    statistics.Open(HKEY_CURRENT_USER, GetProgramRegistryKey() + L"\\" + kStatisticsKey);
    // One load and one save have happened by now, and the statistics key counts them as a single
    // run.
    EXPECT_EQ(ReadBitmapCacheStatistics(statistics).runs, 1u);

    const QJsonObject decoded = DecodeWithPython(SettingsFile());
    ASSERT_FALSE(decoded.isEmpty());
    EXPECT_TRUE(decoded["checksum"].toBool());
    EXPECT_EQ(decoded["build"].toInt(), int(GetProgramBuild()));
    EXPECT_EQ(decoded["thumbnailSize"].toInt(), 96);
    EXPECT_EQ(decoded["updateKind"].toInt(), 0);
    EXPECT_EQ(decoded["folders"].toArray()[2].toString().toStdWString(), data.showFolder);
    EXPECT_EQ(decoded["webSites"].toArray()[0].toObject()["name"].toString(), QStringLiteral("Site"));
    EXPECT_EQ(decoded["bytesLeft"].toInt(), 0);
    // The build number is also kept as a plain profile value beside the packed state.
    EXPECT_EQ(GetProfileInt(kProgramOptionsSection, L"Build", 0), GetProgramBuild());

    TrevoltData back;
    LoadProgramOptions(back, GetProgramBuild());
    EXPECT_EQ(back, data);
}

// The letter wins over the number when it is not empty. With 5 stored, an empty letter still gives
// 5, while "Cx" gives 2: C counted from A as 0, with the x ignored.
TEST_F(ProgramStateTest, SetupNumberFromTheLetterElseTheNumber) {
    TrevoltData data;
    WriteProfileInt(kProgramOptionsSection, L"Setup", 5);
    EXPECT_EQ(LoadProgramOptions(data, GetProgramBuild()).setupNumber, 5);
    WriteProfileString(kProgramOptionsSection, L"SetupLetter", L"");
    EXPECT_EQ(LoadProgramOptions(data, GetProgramBuild()).setupNumber, 5);
    WriteProfileString(kProgramOptionsSection, L"SetupLetter", L"Cx");
    EXPECT_EQ(LoadProgramOptions(data, GetProgramBuild()).setupNumber, 2);
}

// The state is saved as if by the next build, then loaded by this one. The result is neither the
// saved 64 nor the 99 set beforehand but the default 128, so a refused state still resets the
// field.
TEST_F(ProgramStateTest, StateOfANewerBuildIsNotRead) {
    TrevoltData data;
    data.thumbnailSize = 64;
    ASSERT_EQ(SaveProgramState(data, GetProgramBuild() + 1, Fallback()), SaveOutcome::kSaved);
    TrevoltData back;
    back.thumbnailSize = 99;
    EXPECT_TRUE(LoadProgramOptions(back, GetProgramBuild()).stateRefused);
    EXPECT_EQ(back.thumbnailSize, 128u);
}

TEST_F(ProgramStateTest, DamagedStateFallsBackToDefaultsSilently) {
    TrevoltData good;
    good.thumbnailSize = 64;
    ASSERT_EQ(SaveProgramState(good, GetProgramBuild(), Fallback()), SaveOutcome::kSaved);
    RegKey key;
    key.CreateReadWrite(HKEY_CURRENT_USER, GetProgramRegistryKey() + L"\\" + kProgramStateKey);
    std::vector<BYTE> blob;
    ASSERT_TRUE(key.QueryBinary(L"", blob));

    // Three kinds of damage follow: one flipped bit at index 9 with the length unchanged, the
    // first half only, and a blob of three bytes.
    std::vector<BYTE> badChecksum = blob;
    badChecksum[9] ^= 0x01;
    std::vector<BYTE> cut(blob.begin(), blob.begin() + std::ptrdiff_t(blob.size() / 2));
    for (const std::vector<BYTE>& damaged : {badChecksum, cut, std::vector<BYTE>{1, 2, 3}}) {
        key.SetBinary(L"", damaged);
        TrevoltData back;
        // Set to a value that is neither the default 128 nor the saved 64, so the check shows that
        // the load really wrote the default.
        back.thumbnailSize = 99;
        back.startChoice = 1;
        LoadProgramOptions(back, GetProgramBuild());
        EXPECT_EQ(back.thumbnailSize, 128u);
        EXPECT_EQ(back.startChoice, 1u);  // not a field the defaults cover
    }
    EXPECT_TRUE(shown_.empty());
}

TEST_F(ProgramStateTest, StoreThatCannotBeWrittenSendsTheStateToAPrivateFile) {
    // A folder where the settings file should be: the store cannot replace it.
    fs::create_directories(SettingsFile());
    TrevoltData data;
    data.thumbnailSize = 72;
    ASSERT_EQ(SaveProgramState(data, GetProgramBuild(), Fallback()), SaveOutcome::kSavedToFallbackFile);
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0],
              L"An error occurred saving the program state to the registry\n"
              L"The program state has been saved to a temporary file.");

    const fs::path file = folder_ / kFallbackFileName;
    struct stat st;
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The record, uncompressed, as the archive writes it.
    CMemFile expected;
    CArchive ar(expected, CArchive::store);
    data.Store(ar);
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, expected.Data());
    // A result of 0 would mean the name begins with that prefix, so the loop proves no such file
    // stayed behind in the folder.
    for (const auto& entry : fs::directory_iterator(folder_))
        EXPECT_NE(entry.path().filename().string().rfind(".RegFail", 0), 0u) << "temporary file left";
}

TEST_F(ProgramStateTest, NeitherStoreNorFileTellsTheUser) {
    fs::create_directories(SettingsFile());
    // The folder gets a child because an empty one could simply be removed to make room for the
    // file.
    fs::create_directories(folder_ / kFallbackFileName / "x");  // a folder in the file's place
    TrevoltData data;
    EXPECT_EQ(SaveProgramState(data, GetProgramBuild(), Fallback()), SaveOutcome::kFailed);
    ASSERT_EQ(shown_.size(), 1u);
    // The message has only its first sentence here, since no file was written that a second could
    // mention.
    EXPECT_EQ(shown_[0], L"An error occurred saving the program state to the registry");
}

}  // namespace
