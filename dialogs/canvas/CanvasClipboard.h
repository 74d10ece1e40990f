#pragma once
// What the clipboard offers the object canvas. Of the formats on the clipboard, taken in
// the clipboard's own order, the last one the canvas recognises is the one that counts:
// objects, slides, or plain text.

#include <QStringList>

enum class CanvasClip { kNone, kObjects, kSlides, kText };

// The format that counts among MIME types listed in the clipboard's order.
CanvasClip FormatThatCounts(const QStringList& mimeTypes);
// The same for the desktop clipboard; none when it cannot be read.
CanvasClip ClipboardFormatThatCounts();
