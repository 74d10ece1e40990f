/*
 * Turns the first argument into a SaverArgs, trying the XScreenSaver options as whole words before
 * the one-letter switches. The order matters: "-root" would otherwise be read by its "r" and end
 * in Exit. Switches that need a window go through WithWindow, which gives either the wanted mode
 * or Refused with a reason.
 */
#include "player/sorbine/SaverArgs.h"

namespace sorbine {

namespace {

// A window number: decimal, or hexadecimal after "0x" (as XScreenSaver writes it).
bool ParseWindow(const QString& text, std::uint64_t& window) {
    // "0x1A" gives 26. Zero is refused like text that is no number, and window is left untouched
    // on failure.
    bool ok = false;
    const QString t = text.trimmed();
    const qulonglong value = t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)
                                 ? t.mid(2).toULongLong(&ok, 16)
                                 : t.toULongLong(&ok, 10);
    if (!ok || value == 0) return false;
    window = value;
    return true;
}

SaverArgs Only(SaverMode mode) {
    SaverArgs result;
    result.mode = mode;
    return result;
}

// The switch's window number in mode, or the switch refused naming what was given.
SaverArgs WithWindow(SaverMode mode, const QString& text, const QString& source) {
    SaverArgs result;
    if (ParseWindow(text, result.window)) {
        result.mode = mode;
        return result;
    }
    result.mode = SaverMode::Refused;
    result.why = text.isEmpty()
                     ? source + QStringLiteral(" needs a window number")
                     : source + QStringLiteral(": ") + text + QStringLiteral(" is not a window number");
    return result;
}

}  // namespace

SaverArgs ParseSaverArgs(const QStringList& args, const char* xscreensaverWindow) {
    if (args.isEmpty()) return Only(SaverMode::InstallAsking);
    const QString& first = args.front();

    if (first == QLatin1String("-root") || first == QLatin1String("--root")) {
        // An empty variable counts as unset.
        if (xscreensaverWindow && *xscreensaverWindow)
            return WithWindow(SaverMode::InWindow, QString::fromLocal8Bit(xscreensaverWindow),
                              QStringLiteral("XSCREENSAVER_WINDOW"));
        return Only(SaverMode::FullScreen);
    }
    // value(1) is an empty string when no argument follows, which WithWindow reports as a missing
    // number.
    if (first == QLatin1String("-window-id") || first == QLatin1String("--window-id"))
        return WithWindow(SaverMode::InWindow, args.value(1), first);
    for (const char* option : {"-window-id=", "--window-id="})
        if (first.startsWith(QLatin1String(option)))
            return WithWindow(SaverMode::InWindow, first.mid(int(qstrlen(option))),
                              first.left(int(qstrlen(option)) - 1));

    QString rest = first;
    // Only one leading character goes: "--s" keeps a "-" and ends in Exit.
    if (rest.startsWith('-') || rest.startsWith('/')) rest.remove(0, 1);
    if (rest.isEmpty()) return {};
    // The rest of the word is not looked at, so "-show" also runs full screen.
    switch (rest.front().unicode()) {
        case 'q':
            return Only(SaverMode::InstallQuiet);
        case 'c':
            return Only(SaverMode::Configure);
        case 's':
            return Only(SaverMode::FullScreen);
        case 'p': {
            // The window number follows as the next argument, or after ':' ("/p:1234").
            const QString inline_ = rest.mid(1).startsWith(':') ? rest.mid(2) : QString();
            // "/p:" with nothing after the colon falls back to the next argument.
            return WithWindow(SaverMode::Preview, !inline_.isEmpty() ? inline_ : args.value(1), first);
        }
        default:
            return {};
    }
}

}  // namespace sorbine
