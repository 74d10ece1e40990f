#include "player/halvex/AboutDialog.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QUrl>
#include <QVBoxLayout>

#include "controls/ControlId.h"

namespace halvex {

const char* const kAboutMenuText = "&About Halvex...";
// The maker's own address is not settled; a reserved name opens nothing of anyone else's.
const char* const kMakerSite = "https://www.quorvane.example/";

namespace {
constexpr int kVersionId = 1000;
constexpr int kTitleId = 1089;
constexpr int kNoticeId = 1066;
constexpr int kLinkId = 1090;

QLabel* MakeLabel(QWidget* parent, int id, const QString& text, int pixelHeight, int weight, QColor colour) {
    auto* label = new QLabel(text, parent);
    SetControlId(label, id);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelHeight);
    font.setWeight(QFont::Weight(weight));
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setAutoFillBackground(false);
    return label;
}
}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About Halvex"));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(MakeLabel(this, kTitleId, QStringLiteral("Halvex"), 20, 600, QColor(0x00, 0x00, 0x8C)));
    layout->addWidget(MakeLabel(this, kVersionId, QStringLiteral("Version 1.0"), 12, 600, Qt::black));
    QLabel* notice = MakeLabel(this, kNoticeId,
                               QStringLiteral("Halvex plays slide shows made with Trevolt.\n"
                                              "Copyright \u00A9 Quorvane. All rights reserved."),
                               9, 400, Qt::black);
    notice->setWordWrap(true);
    layout->addWidget(notice);
    QLabel* link =
        MakeLabel(this, kLinkId, QString::fromLatin1(kMakerSite), 12, 400, QColor(0x00, 0x00, 0xFF));
    link->setCursor(Qt::PointingHandCursor);
    link->installEventFilter(this);
    layout->addWidget(link);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

QLabel* CAboutDlg::Item(int id) const {
    return qobject_cast<QLabel*>(GetDlgItem(this, id));
}

bool CAboutDlg::eventFilter(QObject* watched, QEvent* e) {
    if (watched == Item(kLinkId) && e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        QDesktopServices::openUrl(QUrl(QString::fromLatin1(kMakerSite)));
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

}  // namespace halvex
