/*
 * Checks that the last error is kept per thread, can be set from errno, and turns into text that
 * is empty for 0 and for an unknown code.
 */
#include "platform/Win32Error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

TEST(Win32Error, LastErrorIsPerThread) {
    SetLastError(5);
    // Starts at 1, so the 0 expected below must come from the new thread's own read.
    DWORD other = 1;
    std::thread([&] { other = GetLastError(); }).join();
    EXPECT_EQ(other, 0u);
    EXPECT_EQ(GetLastError(), 5u);
}

TEST(Win32Error, ErrnoIsStored) {
    errno = ENOENT;
    EXPECT_EQ(SetLastErrorFromErrno(), ERROR_FILE_NOT_FOUND);
}

TEST(Win32Error, SystemTextKnownAndUnknownCodes) {
    EXPECT_EQ(SystemErrorText(ERROR_FILE_NOT_FOUND), "No such file or directory");
    EXPECT_TRUE(SystemErrorText(0).empty());
    EXPECT_TRUE(SystemErrorText(99999).empty());
    // The network layer's codes say what the server did.
    EXPECT_EQ(SystemErrorText(ERROR_INTERNET_CONNECTION_ABORTED), "The server closed the connection.");
    EXPECT_EQ(SystemErrorText(ERROR_INTERNET_CANNOT_CONNECT),
              "A connection with the server could not be established.");
}
