/*
 * Installs two associations into temporary folders and reads back the files that result. One has
 * no glob and must leave the MIME database alone; the other declares its own type and needs the
 * real update-mime-database, without which its test is skipped. Data and config folders are passed
 * in explicitly, so the user's own settings are not touched.
 */
#include "platform/shell/FileAssociation.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as empty text, so a missing file shows up as a failed
// comparison.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The empty glob is what makes the installation skip the MIME database.
const shell::FileAssociation kSwf{"quorvane-halvex.desktop", "Halvex", "Plays Flash movies and slide shows",
                                  "application/x-shockwave-flash", "", ""};
const shell::FileAssociation kShow{"quorvane-trevolt.desktop", "Trevolt", "Makes slide shows",
                                   "application/x-trevolt-show", "*.trv", "Brisklume Document"};

TEST(FileAssociation, WritesTheEntryAndKeepsTheUsersOtherDefaults) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folders.
    const fs::path root = fs::temp_directory_path() / ("shell_assoc_" + std::to_string(getpid()));
    fs::create_directories(root / "config");
    std::ofstream(root / "config" / "mimeapps.list")
        << "[Added Associations]\ntext/plain=gedit.desktop;\n[Default Applications]\n"
           "application/x-shockwave-flash=other.desktop;\nimage/png=viewer.desktop;\n";
    std::string error;
    // The path holds a space, a '$' and a double quote. The space needs only the surrounding
    // quotes; the other two each appear in the entry behind two backslashes, which the literal
    // below spells as four.
    const std::string program = "/opt/my $show/hal\"vex";
    ASSERT_TRUE(
        shell::InstallFileAssociation(kSwf, program, (root / "data").string(), (root / "config").string(), error))
        << error;
    const std::string entry = ReadText(root / "data" / "applications" / kSwf.desktopFileName);
    EXPECT_NE(entry.find("Exec=\"/opt/my \\\\$show/hal\\\\\"vex\" %f\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("MimeType=application/x-shockwave-flash;\n"), std::string::npos);
    // Only the Flash line changes, and it keeps its place; the other group and the image/png
    // default come back as they were.
    EXPECT_EQ(ReadText(root / "config" / "mimeapps.list"),
              "[Added Associations]\ntext/plain=gedit.desktop;\n[Default Applications]\n"
              "application/x-shockwave-flash=quorvane-halvex.desktop;\nimage/png=viewer.desktop;\n");
    EXPECT_FALSE(fs::exists(root / "data" / "mime"));  // the desktop knows Flash movies
    // Without a list the second installation has to create the file and its group header itself.
    fs::remove(root / "config" / "mimeapps.list");
    ASSERT_TRUE(
        shell::InstallFileAssociation(kSwf, program, (root / "data").string(), (root / "config").string(), error));
    EXPECT_EQ(ReadText(root / "config" / "mimeapps.list"),
              "[Default Applications]\napplication/x-shockwave-flash=quorvane-halvex.desktop;\n");
    fs::remove_all(root);
}

// A type of the program's own is declared in the user's MIME database, which the desktop's
// own tool rebuilds: afterwards it maps the file-name pattern to the type.
TEST(FileAssociation, AnOwnTypeJoinsTheUsersMimeDatabase) {
    if (!fs::exists("/usr/bin/update-mime-database")) GTEST_SKIP() << "shared-mime-info is not installed";
    const fs::path root = fs::temp_directory_path() / ("shell_mime_" + std::to_string(getpid()));
    std::string error;
    // Neither folder exists at this point, so this also shows that the installation makes the
    // folders it writes to.
    ASSERT_TRUE(shell::InstallFileAssociation(kShow, "/usr/bin/trevolt", (root / "data").string(),
                                              (root / "config").string(), error))
        << error;
    EXPECT_EQ(ReadText(root / "data" / "mime" / "packages" / "quorvane-trevolt.xml"), shell::MimePackage(kShow));
    EXPECT_NE(shell::MimePackage(kShow).find("<comment>Brisklume Document</comment>"), std::string::npos);
    // Lines in globs2 start with a weight before the type, hence a search for the rest and not for
    // a whole line.
    EXPECT_NE(ReadText(root / "data" / "mime" / "globs2").find("application/x-trevolt-show:*.trv"),
              std::string::npos);
    EXPECT_EQ(ReadText(root / "config" / "mimeapps.list"),
              "[Default Applications]\napplication/x-trevolt-show=quorvane-trevolt.desktop;\n");
    fs::remove_all(root);
}

}  // namespace
