/*
 * Checks that address text is split into scheme, user, host, port, path and query and joined
 * again, and checks the host name rule and the first path component. Each row of the first table
 * goes through the constructor, then the six fields and the text from ToString() are compared, so
 * one row pins both directions.
 */
#include "support/net/URL.h"

#include <gtest/gtest.h>

TEST(URL, ParseAndWriteBack) {
    struct Case {
        std::wstring text;
        std::wstring scheme, user, host, port, path, query;
        std::wstring written;
    };
    const Case cases[] = {
        {L"ftp://user:pw@h:2121/dir/sub/?x=1", L"ftp", L"user:pw", L"h", L"2121", L"dir/sub", L"x=1",
         L"ftp://user@h:2121/dir/sub?x=1"},
        {L"host", L"", L"", L"host", L"", L"", L"", L"host"},
        {L"host/", L"", L"", L"host", L"", L"", L"", L"host"},
        {L"host\\pages\\", L"", L"", L"host", L"", L"pages", L"", L"host/pages"},
        {L"ftp://web-site.example.com:21/", L"ftp", L"", L"web-site.example.com", L"21", L"", L"",
         L"ftp://web-site.example.com:21"},
        // A user name that is itself an address: the last '@' ends it.
        {L"ftp://me@example.com:p@ss@ftp.example.com/www", L"ftp", L"me@example.com:p@ss", L"ftp.example.com",
         L"", L"www", L"", L"ftp://me@example.com@ftp.example.com/www"},
        {L"http://h/a?b?c", L"http", L"", L"h", L"", L"a", L"b?c", L"http://h/a?b?c"},
    };
    for (const Case& c : cases) {
        const URL url(c.text);
        EXPECT_EQ(url.scheme, c.scheme) << c.text;
        EXPECT_EQ(url.user, c.user) << c.text;
        EXPECT_EQ(url.host, c.host) << c.text;
        EXPECT_EQ(url.port, c.port) << c.text;
        EXPECT_EQ(url.path, c.path) << c.text;
        EXPECT_EQ(url.query, c.query) << c.text;
        EXPECT_EQ(url.ToString(), c.written) << c.text;
    }
}

TEST(URL, HostNames) {
    const std::pair<std::wstring, bool> cases[] = {
        {L"Ab.c_1.d", true},
        {L"a-b.c", true},
        {L"ftp.my-site.example", true},
        {L"_a.b", false},
        {L"a.b_", false},
        {L"-a.b", false},
        {L"a.b-", false},
        {L"", false},
        {L"a b", false},
        {L"a/b", false},
        {L"h\u00e9.example", false},
        {L"10.0.0.1", true},
    };
    for (const auto& [host, valid] : cases) EXPECT_EQ(IsValidHostName(host), valid) << host;
}

TEST(URL, FirstPathComponent) {
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"a/b/c", L"a"}, {L"a\\b", L"a"}, {L"a\\b/c", L"a\\b"}, {L"abc", L"abc"}, {L"/x", L""},
    };
    // A slash takes precedence over a backslash: a\b/c gives a\b, while a\b alone splits at the
    // backslash. A leading slash gives an empty component.
    for (const auto& [path, first] : cases) EXPECT_EQ(GetFirstPathComponent(path), first) << path;
}
