#include "player/sorbine/SaverArgs.h"

namespace sorbine {

namespace {

// A window number: decimal, or hexadecimal after "0x" (as XScreenSaver writes it).
bool ParseWindow(const QString& text, std::uint64_t& window) {
    bool ok = false;
    const QString t = text.trimmed();
    const qulonglong value = t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)
                                 ? t.mid(2).toULongLong(&ok, 16)
                                 : t.toULongLong(&ok, 10);
    if (!ok || value == 0) return false;
    window = value;
    return true;
}

SaverArgs InWindow(const QString& text) {
    SaverArgs result;
    if (ParseWindow(text, result.window)) result.mode = SaverMode::InWindow;
    return result;
}

}  // namespace

SaverArgs ParseSaverArgs(const QStringList& args, const char* xscreensaverWindow) {
    if (args.isEmpty()) return {SaverMode::InstallAsking};
    const QString& first = args.front();

    if (first == QLatin1String("-root") || first == QLatin1String("--root")) {
        if (xscreensaverWindow && *xscreensaverWindow)
            return InWindow(QString::fromLocal8Bit(xscreensaverWindow));
        return {SaverMode::FullScreen};
    }
    if (first == QLatin1String("-window-id") || first == QLatin1String("--window-id"))
        return args.size() > 1 ? InWindow(args[1]) : SaverArgs{};
    for (const char* option : {"-window-id=", "--window-id="})
        if (first.startsWith(QLatin1String(option))) return InWindow(first.mid(int(qstrlen(option))));

    QString rest = first;
    if (rest.startsWith('-') || rest.startsWith('/')) rest.remove(0, 1);
    if (rest.isEmpty()) return {};
    switch (rest.front().unicode()) {
        case 'q':
            return {SaverMode::InstallQuiet};
        case 'c':
            return {SaverMode::Configure};
        case 's':
            return {SaverMode::FullScreen};
        case 'p': {
            // The window number follows as the next argument, or after ':' ("/p:1234").
            const QString inline_ = rest.mid(1).startsWith(':') ? rest.mid(2) : QString();
            SaverArgs result;
            if (ParseWindow(!inline_.isEmpty() ? inline_ : args.value(1), result.window))
                result.mode = SaverMode::Preview;
            return result;
        }
        default:
            return {};
    }
}

}  // namespace sorbine
