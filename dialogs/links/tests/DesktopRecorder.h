#pragma once
// Stands in for the user's browser and mail program while it lives: records every address
// the desktop is asked to open under the schemes a link can carry.

#include <QDesktopServices>
#include <QObject>
#include <QStringList>
#include <QUrl>

class DesktopRecorder : public QObject {
    Q_OBJECT
  public:
    DesktopRecorder() {
        for (const char* scheme : kSchemes)
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "Open");
    }
    ~DesktopRecorder() override {
        for (const char* scheme : kSchemes) QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QStringList opened;

  public slots:
    void Open(const QUrl& url) { opened << url.toString(); }

  private:
    static constexpr const char* kSchemes[] = {"http", "https", "mailto", "file", "ftp", "javascript"};
};
