// Halvex, Sorbine and Trevolt started without a display, as from a text console or an ssh
// session: their help needs none, nor Sorbine's refusal of a window switch without a window
// number; anything else says in one line that a display is needed, or why the one named
// cannot be opened, and ends with status 1, never with Qt's abort.

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <filesystem>
#include <string>

namespace {

// A display number no server listens on.
QString UnusedDisplay() {
    int n = 4242;
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n))) ++n;
    return QStringLiteral(":%1").arg(n);
}

// What the program's --help prints.
QString Help(const char* program) {
    QProcess run;
    run.start(program, {"--help"});
    run.waitForFinished(120000);
    return QString::fromLocal8Bit(run.readAllStandardOutput());
}

TEST(WithoutDisplay, HelpNeedsNoneAndAnyOtherStartSaysWhatIsMissing) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString unused = UnusedDisplay();
    const QString cannot =
        QStringLiteral(": cannot open the display: could not connect to display %1\n").arg(unused);
    const QString needs = QStringLiteral(": needs a display: set DISPLAY or WAYLAND_DISPLAY\n");
    const QString sorbineUsage = Help(SORBINE);
    ASSERT_TRUE(sorbineUsage.startsWith("usage: sorbine")) << sorbineUsage.toStdString();
    struct Case {
        const char* program;
        QString name;
        QStringList args;
        QString display;  // empty: none
        int status;
        QString out;  // what stdout starts with
        QString err;  // all of stderr
    };
    const Case cases[] = {
        {HALVEX, "halvex", {"--help"}, {}, 0, "usage: halvex", ""},
        {HALVEX, "halvex", {"-h"}, {}, 0, "usage: halvex", ""},
        {HALVEX, "halvex", {}, {}, 1, "", "halvex" + needs},
        {HALVEX, "halvex", {"show.swf"}, unused, 1, "", "halvex" + cannot},
        {HALVEX, "halvex", {"--install-association"}, {}, 0, "Halvex now opens .swf files", ""},
        {SORBINE, "sorbine", {"--help"}, {}, 0, "usage: sorbine", ""},
        {SORBINE, "sorbine", {"-s"}, {}, 1, "", "sorbine" + needs},
        {SORBINE, "sorbine", {"-c"}, unused, 1, "", "sorbine" + cannot},
        // A window switch without a window number is refused with the usage, display or none.
        {SORBINE,
         "sorbine",
         {"-window-id", "abc"},
         {},
         1,
         "",
         "sorbine: -window-id: abc is not a window number\n" + sorbineUsage},
        {SORBINE,
         "sorbine",
         {"-window-id"},
         unused,
         1,
         "",
         "sorbine: -window-id needs a window number\n" + sorbineUsage},
        {SORBINE, "sorbine", {"/p:"}, {}, 1, "", "sorbine: /p: needs a window number\n" + sorbineUsage},
        {TREVOLT, "trevolt", {"--help"}, {}, 0, "usage: trevolt", ""},
        {TREVOLT, "trevolt", {}, {}, 1, "", "trevolt" + needs},
        {TREVOLT, "trevolt", {}, unused, 1, "", "trevolt" + cannot},
        {TREVOLT, "trevolt", {"--install-association"}, {}, 0, "Trevolt now opens .trv slide shows", ""},
    };
    for (const Case& c : cases) {
        const QString what =
            c.name + " " + c.args.join(' ') + " on " + (c.display.isEmpty() ? "none" : c.display);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
        if (!c.display.isEmpty()) env.insert("DISPLAY", c.display);
        // Whatever a program would write goes to a home of the test's own.
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"})
            env.insert(name, home.path());
        QProcess run;
        run.setProcessEnvironment(env);
        run.start(c.program, c.args);
        ASSERT_TRUE(run.waitForFinished(120000)) << what.toStdString();
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << what.toStdString();
        EXPECT_EQ(run.exitCode(), c.status) << what.toStdString();
        const QString out = QString::fromLocal8Bit(run.readAllStandardOutput());
        EXPECT_TRUE(c.out.isEmpty() ? out.isEmpty() : out.startsWith(c.out))
            << what.toStdString() << ": " << out.toStdString();
        EXPECT_EQ(QString::fromLocal8Bit(run.readAllStandardError()), c.err) << what.toStdString();
    }
}

}  // namespace
