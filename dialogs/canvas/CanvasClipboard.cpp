#include "dialogs/canvas/CanvasClipboard.h"

#include "platform/clipboard/SystemClipboard.h"

namespace {

// The program's private formats as they travel on the desktop: the registered "Trevolt TAG
// Object" and "Trevolt Slide" formats, and the slide list's own type for copied slides.
CanvasClip KindOf(const QString& mime) {
    if (mime == QLatin1String("application/x-quorvane-Trevolt%20TAG%20Object")) return CanvasClip::kObjects;
    if (mime == QLatin1String("application/x-quorvane-Trevolt%20Slide") ||
        mime == QLatin1String("application/x-trevolt-slides"))
        return CanvasClip::kSlides;
    if (mime == QLatin1String("text/plain") || mime.startsWith(QLatin1String("text/plain;")))
        return CanvasClip::kText;
    return CanvasClip::kNone;
}

}  // namespace

CanvasClip FormatThatCounts(const QStringList& mimeTypes) {
    CanvasClip found = CanvasClip::kNone;
    for (const QString& mime : mimeTypes)
        if (const CanvasClip kind = KindOf(mime); kind != CanvasClip::kNone) found = kind;
    return found;
}

CanvasClip ClipboardFormatThatCounts() {
    if (!clipboard::Available()) return CanvasClip::kNone;
    QStringList formats;
    for (const std::string& mime : clipboard::Formats()) formats << QString::fromStdString(mime);
    return FormatThatCounts(formats);
}
