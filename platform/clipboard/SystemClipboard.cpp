/*
 * Gives the rest of the program byte-level access to the system clipboard by MIME type, without
 * exposing Qt types in the results. Each call fetches the clipboard afresh, and without a GUI
 * application the calls report failure or an empty list.
 */
#include "platform/clipboard/SystemClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace clipboard {

namespace {
// The cast gives null both when no application object exists and when it is a console-only one.
QClipboard* Board() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                        : nullptr;
}
}  // namespace

bool Available() {
    return Board() != nullptr;
}

std::vector<std::string> Formats() {
    std::vector<std::string> formats;
    QClipboard* board = Board();
    const QMimeData* data = board ? board->mimeData() : nullptr;
    if (!data) return formats;
    for (const QString& format : data->formats()) formats.push_back(format.toStdString());
    return formats;
}

bool Get(const std::string& mimeType, std::vector<BYTE>& data) {
    QClipboard* board = Board();
    const QMimeData* mime = board ? board->mimeData() : nullptr;
    QString type = QString::fromStdString(mimeType);
    // On failure the caller's data is left as it was.
    if (!mime || !mime->hasFormat(type)) return false;
    QByteArray bytes = mime->data(type);
    data.assign(bytes.begin(), bytes.end());
    return true;
}

bool Replace(const std::string& mimeType, const std::vector<BYTE>& data) {
    QClipboard* board = Board();
    if (!board) return false;
    // Created only once a clipboard is known to exist, so the early return leaks nothing.
    auto* mime = new QMimeData;
    mime->setData(QString::fromStdString(mimeType),
                  QByteArray(reinterpret_cast<const char*>(data.data()), qsizetype(data.size())));
    board->setMimeData(mime);  // the clipboard owns it now
    return true;
}

}  // namespace clipboard
