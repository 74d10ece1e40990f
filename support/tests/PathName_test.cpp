/*
 * Fixes how paths are split, joined, converted and displayed. Inside the program a PathName holds
 * backslashes and wide characters, while the file system wants forward slashes and raw bytes;
 * NativePath and FromNativePath cross between the two, and DisplayPath makes the form a user
 * reads. Most tests run tables of paths through these functions, one works on real files in a
 * temporary folder, and the last temporarily replaces HOME.
 */
#include "support/PathName.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <QDir>

#include "support/AppPaths.h"
#include "support/FindFile.h"
#include "support/StringConvert.h"

namespace {

// One input path and what each PathName getter must return for it; stored is the path after its
// separators have been normalised.
struct SplitCase {
    const wchar_t* path;
    const wchar_t* stored;
    const wchar_t* folder;
    const wchar_t* fileName;
    const wchar_t* title;
    const wchar_t* extension;
    const wchar_t* withoutExtension;
};

// The extension starts after the last dot of the whole path, even when that dot is in a folder
// name: D:\a.b\file has extension b\file and becomes D:\a without it, while its title is still
// file. A trailing separator means an empty file name, and a trailing dot stays in the title but
// not in the path without extension.
const SplitCase splitCases[] = {
    {L"D:/a/b.txt", L"D:\\a\\b.txt", L"D:\\a", L"b.txt", L"b", L"txt", L"D:\\a\\b"},
    {L"readme", L"readme", L"", L"readme", L"readme", L"", L"readme"},
    {L"D:\\a.b\\file", L"D:\\a.b\\file", L"D:\\a.b", L"file", L"file", L"b\\file", L"D:\\a"},
    {L"notes.", L"notes.", L"", L"notes.", L"notes.", L"", L"notes"},
    {L"x\\photo.JPG", L"x\\photo.JPG", L"x", L"photo.JPG", L"photo", L"JPG", L"x\\photo"},
    {L"a\\archive.tar.gz", L"a\\archive.tar.gz", L"a", L"archive.tar.gz", L"archive.tar", L"gz",
     L"a\\archive.tar"},
    {L"\\tmp\\dir\\", L"\\tmp\\dir\\", L"\\tmp\\dir", L"", L"", L"", L"\\tmp\\dir\\"},
    {L"", L"", L"", L"", L"", L"", L""},
};

TEST(PathName, SplitsAsTheProgramExpects) {
    for (const SplitCase& c : splitCases) {
        SCOPED_TRACE(testing::Message() << "path " << testing::PrintToString(std::wstring(c.path)));
        PathName p(c.path);
        EXPECT_EQ(p.GetPath(), c.stored);
        EXPECT_EQ(p.GetFolder(), c.folder);
        EXPECT_EQ(p.GetFileName(), c.fileName);
        EXPECT_EQ(p.GetTitle(), c.title);
        EXPECT_EQ(p.GetExtension(), c.extension);
        EXPECT_EQ(p.GetPathWithoutExtension(), c.withoutExtension);
    }
    EXPECT_EQ(PathName(L"photo.JPG").GetExtensionLower(), L"jpg");
    // The parent is the folder of the folder: D:\a\b\c.txt lies in D:\a\b, whose parent is D:\a. A
    // bare name has none and gives an empty string.
    EXPECT_EQ(PathName(L"D:\\a\\b\\c.txt").GetParentFolder(), L"D:\\a");
    EXPECT_EQ(PathName(L"c.txt").GetParentFolder(), L"");
    // The two-part constructor supplies the separator between folder and name.
    EXPECT_EQ(PathName(L"D:\\x", L"y.swf").GetPath(), L"D:\\x\\y.swf");
}

TEST(PathName, SetExtensionAndReparse) {
    // Just the last extension is replaced, so a.b.c becomes a.b.swf, and a path without one gains
    // both the dot and the extension.
    struct {
        const wchar_t* path;
        const wchar_t* expected;
    } cases[] = {{L"D:\\x\\movie.mp3", L"D:\\x\\movie.swf"},
                 {L"movie", L"movie.swf"},
                 {L"D:/x/a.b.c", L"D:\\x\\a.b.swf"}};
    for (const auto& c : cases) {
        PathName p(c.path);
        p.SetExtension(L"swf");
        EXPECT_EQ(p.GetPath(), c.expected);
        EXPECT_EQ(p.GetExtension(), L"swf");
    }
    PathName p(L"a.txt");
    // Assignment has to split the new text afresh; parts left over from a.txt would give an empty
    // folder and the extension txt.
    p = L"b/c/d.png";
    EXPECT_EQ(p.GetFolder(), L"b\\c");
    EXPECT_EQ(p.GetExtensionLower(), L"png");
}

TEST(PathName, SplitPathAndTextHelpers) {
    // SplitPath has rules of its own. It leaves the separators as they came, gives notes. the
    // title notes without the dot, and for C:\a.b\file returns an empty title, because the last
    // dot comes before the name.
    struct {
        const wchar_t* path;
        const wchar_t* folder;
        const wchar_t* title;
        const wchar_t* extension;
    } cases[] = {{L"C:\\x\\file.name.txt", L"C:\\x", L"file.name", L"txt"},
                 {L"noext", L"", L"noext", L""},
                 {L"C:\\a.b\\file", L"C:\\a.b", L"", L"b\\file"},
                 {L"notes.", L"", L"notes", L""},
                 {L"/tmp/shows/circle.jpg", L"/tmp/shows", L"circle", L"jpg"},
                 {L"/tmp\\mixed/name.png", L"/tmp\\mixed", L"name", L"png"}};
    for (const auto& c : cases) {
        // The marks prove that each output is written, also when the result is empty.
        std::wstring folder = L"?", title = L"?", extension = L"?";
        SplitPath(c.path, folder, title, extension);
        EXPECT_EQ(folder, c.folder) << c.path;
        EXPECT_EQ(title, c.title) << c.path;
        EXPECT_EQ(extension, c.extension) << c.path;
    }
    EXPECT_EQ(ToForwardSlashes(L"a\\b\\c.swf"), L"a/b/c.swf");
    EXPECT_EQ(GetFirstPathComponent(L"host/folder\\x"), L"host");
    EXPECT_EQ(GetFirstPathComponent(L"host\\folder"), L"host");
    EXPECT_EQ(GetFirstPathComponent(L"host"), L"host");
    // Going out, separators become '/' and the text becomes UTF-8 bytes; coming back, both steps
    // are reversed.
    EXPECT_EQ(NativePath(L"\\tmp\\Caf\u00e9\\a.jpg"), "/tmp/Caf\xc3\xa9/a.jpg");
    EXPECT_EQ(FromNativePath("/tmp/Caf\xc3\xa9"), L"\\tmp\\Caf\u00e9");
    EXPECT_EQ(NativePath(L"/tmp\\mixed/a.jpg"), "/tmp/mixed/a.jpg");
}

// A file named in UTF-8 or in Latin-1 bytes is reached through the program's form of its
// path, listed under the same name, and named again by a show that keeps the path.
TEST(PathName, NamesInAnyBytesAreFoundAgain) {
    // mkdtemp writes the final name over the X characters, so the pattern must be a modifiable
    // string.
    std::string pattern = (std::filesystem::temp_directory_path() / "trevolt-names-XXXXXX").string();
    const std::filesystem::path folder = ::mkdtemp(pattern.data());
    // The second name holds the Latin-1 bytes E9 and FC, which are not valid UTF-8 here, so an
    // ordinary decoding would lose them and the file could not be opened again.
    for (const char* name : {"Caf\xc3\xa9 \xc3\xbc.jpg", "Caf\xe9 \xfc.jpg"}) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // it is looked up.
        std::ofstream(folder / name) << "x";
        const std::wstring path = FromNativePath((folder / name).string());
        EXPECT_TRUE(PathName(path).Exists()) << name;
        EXPECT_EQ(NativePath(path), (folder / name).string());
        // A path must also survive the trip through UTF-16, including the units that stand for
        // undecodable bytes.
        EXPECT_EQ(Utf16ToWide(WideToUtf16(path)), path) << name;
        win32::FindFile find;
        ASSERT_TRUE(find.First(FromNativePath(folder.string()) + L"\\*.jpg"));
        // First starts the search, and the name is read after Next has moved to a match.
        ASSERT_TRUE(find.Next());
        EXPECT_EQ(find.GetFileName(), PathName(path).GetFileName()) << name;
        // Removed in each round so that the pattern matches a single file next time, and so that
        // the folder is empty when it is removed below.
        std::filesystem::remove(folder / name);
    }
    std::filesystem::remove(folder);
}

// One path in each form the program meets: as a show file or the program stores it
// (backslashes), as trevolt-build and the file system write it ('/'), mixed, inside and
// outside the home folder, a blank slide's name and a bare file name.
TEST(PathName, ShownInTheDesktopsFormWithNamesSplitOnEitherSeparator) {
    const char* savedHome = std::getenv("HOME");
    // Copied because setenv may invalidate the text getenv returned; afterwards savedHome serves
    // just to tell whether HOME was set.
    const std::string previousHome = savedHome ? savedHome : "";
    setenv("HOME", "/home/ada", 1);
    // The expected ~ forms depend on Qt taking the home folder from HOME.
    ASSERT_EQ(QDir::homePath(), QStringLiteral("/home/ada"));
    // The home folder is shortened as a whole component: /home/ada itself is ~, but /home/adam
    // keeps its full path. An undecodable byte is held as 0xDC00 plus its value, so FC is stored
    // as DCFC.
    struct {
        const wchar_t* path;
        const wchar_t* shown;
        const wchar_t* fromHome;
        const wchar_t* fileName;
        const wchar_t* shownFolder;
    } cases[] = {
        {L"\\tmp\\x\\pics2swf-circle.jpg", L"/tmp/x/pics2swf-circle.jpg", L"/tmp/x/pics2swf-circle.jpg",
         L"pics2swf-circle.jpg", L"/tmp/x"},
        {L"/tmp/x/pics2swf-circle.jpg", L"/tmp/x/pics2swf-circle.jpg", L"/tmp/x/pics2swf-circle.jpg",
         L"pics2swf-circle.jpg", L"/tmp/x"},
        {L"/tmp\\x/a.b\\c.png", L"/tmp/x/a.b/c.png", L"/tmp/x/a.b/c.png", L"c.png", L"/tmp/x/a.b"},
        {L"\\home\\ada\\Pictures\\sea.jpg", L"/home/ada/Pictures/sea.jpg", L"~/Pictures/sea.jpg", L"sea.jpg",
         L"/home/ada/Pictures"},
        {L"/home/ada/show.trv", L"/home/ada/show.trv", L"~/show.trv", L"show.trv", L"/home/ada"},
        {L"\\home\\ada", L"/home/ada", L"~", L"ada", L"/home"},
        {L"/home/adam/y.jpg", L"/home/adam/y.jpg", L"/home/adam/y.jpg", L"y.jpg", L"/home/adam"},
        {L"<Slide #3>", L"<Slide #3>", L"<Slide #3>", L"<Slide #3>", L""},
        {L"photo.jpg", L"photo.jpg", L"photo.jpg", L"photo.jpg", L""},
        {L"D:\\Pictures\\old.jpg", L"D:/Pictures/old.jpg", L"D:/Pictures/old.jpg", L"old.jpg",
         L"D:/Pictures"},
        // Names that are not UTF-8 (here Latin-1 bytes).
        {L"\\tmp\\M\xDCFCsik\\Caf\xDCE9.jpg", L"/tmp/M\uFFFDsik/Caf\uFFFD.jpg",
         L"/tmp/M\uFFFDsik/Caf\uFFFD.jpg", L"Caf\xDCE9.jpg", L"/tmp/M\uFFFDsik"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "path " << testing::PrintToString(std::wstring(c.path)));
        // For display each undecodable byte turns into U+FFFD, which cannot be turned back;
        // GetFileName below keeps the original unit, so the name can still be used to open the
        // file.
        EXPECT_EQ(DisplayPath(c.path), c.shown);
        EXPECT_EQ(DisplayPathFromHome(c.path), c.fromHome);
        EXPECT_EQ(PathName(c.path).GetFileName(), c.fileName);
        EXPECT_EQ(DisplayPath(PathName(c.path).GetFolder()), c.shownFolder);
    }
    // An unset HOME is unset again rather than left as an empty string.
    if (savedHome)
        setenv("HOME", previousHome.c_str(), 1);
    else
        unsetenv("HOME");
}

}  // namespace
