/*
 * Checks that file mappings show the file's bytes, that views stay valid after the mapping and the
 * descriptor are gone, and that a failure throws a system error whose text starts with the name of
 * the failing call. Each test works on a temporary file that is removed when its holder goes out
 * of scope.
 */
#include "support/FileMapping.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <cstring>
#include <string>

#include "support/Exceptions.h"

namespace {

// A temporary file with the given bytes, opened for reading.
struct TempFile {
    explicit TempFile(const std::string& content) {
        char pattern[] = "/tmp/mapping_testXXXXXX";
        fd = mkstemp(pattern);
        path = pattern;
        if (!content.empty()) {
            EXPECT_EQ(write(fd, content.data(), content.size()), ssize_t(content.size()));
        }
    }
    ~TempFile() {
        // A test that closes the descriptor itself sets fd to -1, so it is not closed twice; the
        // number might by then belong to another file.
        if (fd >= 0) close(fd);
        unlink(path.c_str());
    }
    int fd;
    std::string path;
};

// Returns 0 and leaves text unchanged when the body throws nothing; exceptions of other types pass
// through.
DWORD ErrorOf(const std::function<void()>& body, std::string& text) {
    try {
        body();
    } catch (const win32::SystemError& e) {
        text = e.what();
        return e.GetErrorCode();
    }
    return 0;
}

TEST(FileMapping, ViewsOutliveTheMappingAndTheDescriptor) {
    EXPECT_GT(win32::MappingGranularity, 0u);
    // The 17 extra bytes make the size no multiple of the granularity, so the last stretch is only
    // partly filled.
    std::string content(3 * win32::MappingGranularity + 17, '\0');
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = char(i * 31);
    TempFile file(content);
    win32::FileMapping::View view;
    win32::FileMapping::View tail;
    {
        win32::FileMapping mapping;
        mapping.Open(file.fd);
        close(file.fd);
        file.fd = -1;
        ASSERT_EQ(mapping.GetSize(), content.size());
        EXPECT_EQ(std::memcmp(mapping.GetData(), content.data(), content.size()), 0);
        view = mapping.GetView();
        EXPECT_EQ(view.AdditionalOwners(), 1);
        // A view away from a granularity boundary points at the byte asked for.
        QWORD offset = win32::MappingGranularity + 5;
        // Mappings can only begin at a multiple of the granularity, so the view has to map from
        // one granule in and step 5 bytes forward.
        tail = win32::FileMapping::View(mapping, 100, offset);
        EXPECT_EQ(std::memcmp(tail.data(), content.data() + offset, 100), 0);
    }
    // The mapping was the other owner; with it destroyed, the view alone keeps the bytes mapped.
    EXPECT_EQ(view.AdditionalOwners(), 0);
    EXPECT_EQ(std::memcmp(view.data(), content.data(), content.size()), 0);
    EXPECT_EQ(tail.data()[0], BYTE(content[win32::MappingGranularity + 5]));
}

TEST(FileMapping, FailuresNameTheCall) {
    TempFile empty("");
    TempFile small("abc");
    struct {
        std::function<void()> body;
        const char* prefix;
        DWORD code;
    } cases[] = {
        {[&] { win32::FileMapping().Open(-1); }, "CreateFileMapping: ", EBADF},
        {[&] { win32::FileMapping().Open(empty.fd); }, "CreateFileMapping: ", EINVAL},
        {[&] {
             win32::FileMapping m;
             // Create() succeeds on the file of 3 bytes; the failure comes from the view, which
             // asks for 4.
             m.Create(small.fd);
             win32::FileMapping::View(m, 4);
         },
         "MapViewOfFile: ", EINVAL},
        {[&] { win32::FileMapping::View(win32::FileMapping(), 1); }, "MapViewOfFile: ", EBADF},
    };
    for (const auto& c : cases) {
        std::string text;
        EXPECT_EQ(ErrorOf(c.body, text), c.code) << c.prefix;
        EXPECT_EQ(text.rfind(c.prefix, 0), 0u) << text;
    }
}

}  // namespace
