#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/TrevoltApp.h"
#include "document/TrevoltDoc.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "support/PathName.h"
#include "support/StringConvert.h"

namespace fs = std::filesystem;

TEST(OpenDocument, AShowOpensAndADamagedFileIsReportedLeavingTheDocument) {
    const fs::path folder = fs::path(std::getenv("TMPDIR")) / "open_document";
    fs::create_directories(folder);
    const fs::path show = folder / "holiday show.trv";
    const fs::path damaged = folder / "damaged.trv";
    {
        CTrevoltDoc written;
        written.SaveShow(FromNativePath(show.string()));
    }
    std::ofstream(damaged) << "not a show at all";

    std::vector<std::wstring> shown;
    const MessageBoxHandler previous = SetMessageBoxHandler([&](const std::wstring& text, UINT) {
        shown.push_back(text);
        return IDOK;
    });
    CTrevoltApp app;
    EXPECT_EQ(app.OpenDocumentFile(Utf8ToWide(show.string())), app.GetDocument());
    EXPECT_EQ(app.GetDocument()->GetPathName(), FromNativePath(show.string()));
    EXPECT_TRUE(shown.empty());

    EXPECT_EQ(app.OpenDocumentFile(Utf8ToWide(damaged.string())), nullptr);
    EXPECT_FALSE(shown.empty());  // the user is told
    EXPECT_EQ(app.GetDocument()->GetPathName(), FromNativePath(show.string()));
    SetMessageBoxHandler(previous);
}
