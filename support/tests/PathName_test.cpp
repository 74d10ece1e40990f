#include "support/PathName.h"

#include <gtest/gtest.h>

#include "support/AppPaths.h"

namespace {

struct SplitCase {
    const wchar_t* path;
    const wchar_t* stored;
    const wchar_t* folder;
    const wchar_t* fileName;
    const wchar_t* title;
    const wchar_t* extension;
    const wchar_t* withoutExtension;
};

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
    EXPECT_EQ(PathName(L"D:\\a\\b\\c.txt").GetParentFolder(), L"D:\\a");
    EXPECT_EQ(PathName(L"c.txt").GetParentFolder(), L"");
    EXPECT_EQ(PathName(L"D:\\x", L"y.swf").GetPath(), L"D:\\x\\y.swf");
}

TEST(PathName, SetExtensionAndReparse) {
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
    p = L"b/c/d.png";
    EXPECT_EQ(p.GetFolder(), L"b\\c");
    EXPECT_EQ(p.GetExtensionLower(), L"png");
}

TEST(PathName, SplitPathAndTextHelpers) {
    struct {
        const wchar_t* path;
        const wchar_t* folder;
        const wchar_t* title;
        const wchar_t* extension;
    } cases[] = {{L"C:\\x\\file.name.txt", L"C:\\x", L"file.name", L"txt"},
                 {L"noext", L"", L"noext", L""},
                 {L"C:\\a.b\\file", L"C:\\a.b", L"", L"b\\file"},
                 {L"notes.", L"", L"notes", L""}};
    for (const auto& c : cases) {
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
    EXPECT_EQ(NativePath(L"\\tmp\\Caf\u00e9\\a.jpg"), "/tmp/Caf\xc3\xa9/a.jpg");
    EXPECT_EQ(FromNativePath("/tmp/Caf\xc3\xa9"), L"\\tmp\\Caf\u00e9");
}

}  // namespace
