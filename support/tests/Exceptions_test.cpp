/*
 * Checks the texts and codes carried by the exception classes, and when the reference-counted
 * pointer destroys its object. Messages are compared through what() as UTF-8 and the place of the
 * throw through GetDetail() as wide text. Internet exceptions built without a message take their
 * code from the last error, so those tests set it just before construction.
 */
#include "support/Exceptions.h"

#include <gtest/gtest.h>

#include "platform/Win32Error.h"

TEST(VerboseException, DetailNamesWhere) {
    // The folders of the source path are cut off at either kind of slash, and a name without a
    // folder stays whole. The wide message becomes UTF-8, so U+00E9 turns into the bytes C3 A9.
    verbose_exception plain(L"Bad \u00E9", "FTPConnection::PutFile", "C:\\src\\support\\ftp.cpp", 42);
    EXPECT_STREQ(plain.what(), "Bad \xC3\xA9");
    EXPECT_STREQ(plain.GetDetail(), L"FTPConnection::PutFile, ftp.cpp:42");
    verbose_exception noFolder(L"x", "F", "file.cpp", 1);
    EXPECT_STREQ(noFolder.GetDetail(), L"F, file.cpp:1");
    verbose_exception unixPath(L"x", "F", "/work/support/a.cpp", 3);
    EXPECT_STREQ(unixPath.GetDetail(), L"F, a.cpp:3");
}

TEST(VerboseException, NestedDetailAppendsCause) {
    verbose_exception inner(L"inner", "Inner::Do", "in.cpp", 1);
    verbose_exception outer(L"outer", inner, "Outer::Do", "out.cpp", 2);
    // After the outer detail come a line break, the cause's message and the cause's own detail,
    // the last two with nothing between them.
    EXPECT_STREQ(outer.GetDetail(), L"Outer::Do, out.cpp:2\ninnerInner::Do, in.cpp:1");
    file_exception fe(L"a.jpg", outer);
    EXPECT_STREQ(fe.what(), "outer");
    EXPECT_STREQ(fe.GetDetail(), outer.GetDetail());
    EXPECT_EQ(fe.GetFileName(), L"a.jpg");
}

TEST(Win32Exceptions, SystemErrorTextBuiltOnceAndShared) {
    win32::SystemError error("CreateFile: ", ERROR_FILE_NOT_FOUND);
    win32::SystemError copy = error;  // copied before the first what()
    const char* first = error.what();
    EXPECT_STREQ(first, "CreateFile: No such file or directory\n");
    // Equal pointers, not merely equal text: if each object cached its own string, the copy would
    // build a second one at another address.
    EXPECT_EQ(copy.what(), first);  // same cached text
    EXPECT_EQ(error.what(), first);
}

TEST(Win32Exceptions, InetErrorsReadAsSentencesAfterTheirLeadingText) {
    // The three leading texts show how the joint is made: one ending in ": " is used as it is, one
    // without a colon gets ": ", and one ending in ':' gets only the space.
    const struct {
        const wchar_t* leading;
        DWORD code;
        const char* message;
    } cases[] = {
        {L"FTP error: ", ERROR_INTERNET_CANNOT_CONNECT,
         "FTP error: A connection with the server could not be established.\n"},
        {L"Error listing ftp files", ERROR_INTERNET_CONNECTION_ABORTED,
         "Error listing ftp files: The server closed the connection.\n"},
        {L"Closing:", ERROR_INTERNET_TIMEOUT, "Closing: The operation timed out.\n"},
    };
    for (const auto& c : cases) {
        // Nothing that could change the last error may stand between this line and the
        // constructor.
        SetLastError(c.code);
        win32_inet_exception e(c.leading, VEX_WHERE("T::F"));
        EXPECT_STREQ(e.what(), c.message);
        EXPECT_EQ(e.GetErrorCode(), c.code);
    }
    // The network layer's own words keep the code callers test.
    win32_inet_exception own(L"Error listing ftp files", L"The server sent a listing of more than 64 MB.",
                             12171, VEX_WHERE("T::F"));
    EXPECT_STREQ(own.what(), "Error listing ftp files: The server sent a listing of more than 64 MB.");
    EXPECT_EQ(own.GetErrorCode(), 12171u);
}

TEST(Win32Exceptions, InetExtendedErrorCarriesServerReply) {
    // The extended error code sends the exception to the stored server reply, so the reply has to
    // be in place before construction. Its number is read through GetExtendedError().
    SetInternetLastResponse(530, L"530 Login incorrect.");
    SetLastError(ERROR_INTERNET_EXTENDED_ERROR);
    win32_inet_exception e(L"FTP error: ", VEX_WHERE("T::F"));
    EXPECT_STREQ(e.what(), "FTP error: The host returned the following response:\n530 Login incorrect.");
    EXPECT_EQ(e.GetExtendedError(), 530u);
}

TEST(MfcException, LeadingTextAndCause) {
    std::runtime_error cause("disk full");
    EXPECT_EQ(FormatMfcExceptionMessage(cause, L""), L"disk full");
    mfc_exception e(cause, L"Saving: ", VEX_WHERE("Doc::Save"));
    EXPECT_STREQ(e.what(), "Saving: disk full");
}

TEST(Shared, LastReleaseDeletesOnce) {
    // Static because a local class cannot use its function's automatic variables.
    static int destroyed = 0;
    struct Counted {
        ~Counted() { ++destroyed; }
    };
    {
        auto_shared<Counted> a;
        shared<Counted> b = a;
        // The counter holds the owners besides this one: two owners give 1, and Release() brings
        // it to 0 without deleting. The end of the block then releases the last owner, and the
        // object is destroyed there.
        EXPECT_EQ(a.AdditionalOwners(), 1);
        b.Release();
        EXPECT_EQ(destroyed, 0);
        EXPECT_EQ(a.AdditionalOwners(), 0);
    }
    EXPECT_EQ(destroyed, 1);
}
