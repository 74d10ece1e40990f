/*
 * Builds and paints the dialog that shows the name, version, notice and link on white inside a
 * border of pictures. The constructor loads the pictures first, because their sizes set the layout
 * margins, then stacks the labels and the OK button; paintEvent later draws the same pictures
 * around them. Labels carry numeric ids, by which Item finds them again, and eventFilter uses that
 * lookup to recognise a click on the link.
 */
#include "player/halvex/AboutDialog.h"

#include <algorithm>

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "controls/MakerSite.h"
#include "platform/olepicture/CPicture.h"
#include "platform/resources/ProgramResources.h"

namespace halvex {

// A namespace-scope const has internal linkage unless an earlier declaration says extern, so the
// header's declarations are what let other files link to these two.
const char* const kAboutMenuText = "&About Halvex...";
const char* const kMakerSite = kDefaultMakerSite;

namespace {
constexpr int kVersionId = 1000;
constexpr int kTitleId = 1089;
constexpr int kNoticeId = 1066;
constexpr int kLinkId = 1090;

// The label belongs to parent, which deletes it. Without its own background fill it lets the
// dialog's white show through.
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

// A picture of the frame artwork, through the picture object as GIFs are loaded; a null
// image (nothing drawn) when the program lacks it.
QImage LoadFramePicture(UINT id) {
    const auto bytes = resources::FindResourceBytes(L"GIF", id);
    CPicture picture;
    if (!bytes || !picture.Load(bytes->data(), UINT(bytes->size()))) return {};
    // Returned by value, since picture ends with this function.
    return *picture.GetImage();
}
}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About Halvex"));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);
    // A missing picture measures 0 by 0, so without any of them the margins below shrink to 16 on
    // the left and 8 at the top.
    topEdge_ = LoadFramePicture(136);
    bottomLeft_ = LoadFramePicture(137);
    topLeft_ = LoadFramePicture(138);
    leftEdge_ = LoadFramePicture(139);

    auto* layout = new QVBoxLayout(this);
    // The texts stand on the white, clear of the bands.
    layout->setContentsMargins(std::max(topLeft_.width(), leftEdge_.width()) + 16,
                               std::max(topLeft_.height(), topEdge_.height()) + 8, 24, 24);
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
    // QLabel has no clicked signal, so the dialog watches the label's events itself.
    link->installEventFilter(this);
    layout->addWidget(link);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

// Null when the control found under the id is not a label.
QLabel* CAboutDlg::Item(int id) const {
    return qobject_cast<QLabel*>(GetDlgItem(this, id));
}

bool CAboutDlg::eventFilter(QObject* watched, QEvent* e) {
    if (watched == Item(kLinkId) && e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        QDesktopServices::openUrl(QUrl(QString::fromLatin1(kMakerSite)));
        // True ends the event here, so the label does not see this release.
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

void CAboutDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.drawImage(0, 0, topLeft_);
    if (!topEdge_.isNull()) {
        // A texture brush tiles from the painter's origin, so the origin moves to where the band
        // starts. With a corner 40 wide, the first tile begins at x = 40 instead of being cut
        // there.
        painter.setBrushOrigin(topLeft_.width(), 0);
        painter.fillRect(QRect(topLeft_.width(), 0, width() - topLeft_.width(), topEdge_.height()),
                         QBrush(topEdge_));
    }
    if (!leftEdge_.isNull()) {
        painter.setBrushOrigin(0, topLeft_.height());
        painter.fillRect(QRect(0, topLeft_.height(), leftEdge_.width(), height() - topLeft_.height()),
                         QBrush(leftEdge_));
    }
    // Placed by its own height to sit on the bottom edge, and drawn last so that it covers the
    // lower end of the left band.
    painter.drawImage(0, height() - bottomLeft_.height(), bottomLeft_);
}

}  // namespace halvex
