/*
 * Paints a picture frame along the top and left edges of a dialog and keeps the controls clear of
 * it. The pictures are loaded first, since the constructor derives the title band's height and the
 * content margins from their sizes. paintEvent then draws the same pictures at the dialog's
 * current size. A null picture counts as size zero, leaving just the fixed margins.
 */
#include "app/dialogs/DlgQuorvaneLogo.h"

#include <algorithm>

#include <QFont>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "platform/olepicture/CPicture.h"
#include "platform/resources/ProgramResources.h"

QImage LoadGifPicture(unsigned id) {
    const auto bytes = resources::FindResourceBytes(L"GIF", id);
    CPicture picture;
    if (!bytes || !picture.Load(bytes->data(), UINT(bytes->size()))) return {};
    return *picture.GetImage();
}

CDlgQuorvaneLogo::CDlgQuorvaneLogo(int templateId, QWidget* parent)
    : CTipDialog(templateId, parent, false),
      corner_(LoadGifPicture(kCornerPicture)),
      topTile_(LoadGifPicture(kTopTile)),
      bottomCorner_(LoadGifPicture(kBottomCornerPicture)),
      leftTile_(LoadGifPicture(kLeftTile)),
      titleRow_(new QHBoxLayout),
      content_(new QVBoxLayout) {
    const int left = std::max(corner_.width(), leftTile_.width());
    const int band = std::max(corner_.height(), topTile_.height());
    titleRow_->setContentsMargins(left + 12, 0, 12, 0);
    auto* titleBand = new QWidget(this);
    titleBand->setFixedHeight(band);
    titleBand->setLayout(titleRow_);
    // The bottom margin is a quarter of the bottom corner's height but at least 12: a height of
    // 100 gives 25, a height of 40 gives 12.
    content_->setContentsMargins(left + 12, 12, 12, std::max(12, bottomCorner_.height() / 4));
    Body()->setContentsMargins(0, 0, 0, 0);
    Body()->setSpacing(0);
    Body()->addWidget(titleBand);
    Body()->addLayout(content_, 1);
    // The outer margins must be zero, because paintEvent draws from the dialog's very edge and the
    // title band has to lie over that artwork.
    layout()->setContentsMargins(0, 0, 0, 0);
}

void CDlgQuorvaneLogo::OnInitDialog() {
    CTipDialog::OnInitDialog();
    // Styled here and not in the constructor, because derived constructors add the title control
    // later.
    if (QWidget* title = GetDlgItem(this, kTitleId)) {
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(20);
        font.setWeight(QFont::Weight(600));
        title->setFont(font);
        QPalette palette = title->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        title->setPalette(palette);
    }
}

void CDlgQuorvaneLogo::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int w = width(), h = height();
    painter.drawImage(0, 0, corner_);
    if (!topTile_.isNull()) {
        // Texture brushes tile from the painter's origin; moving it makes the first tile start
        // whole at the corner's edge.
        painter.setBrushOrigin(corner_.width(), 0);
        painter.fillRect(QRect(corner_.width(), 0, w - corner_.width(), topTile_.height()), QBrush(topTile_));
    }
    if (!leftTile_.isNull()) {
        painter.setBrushOrigin(0, corner_.height());
        // The column fills what the two corners leave: with height 320 and corners 60 and 100
        // high, it covers 160 pixels from y = 60.
        painter.fillRect(QRect(0, corner_.height(), corner_.width(), h - bottomCorner_.height() - corner_.height()),
                         QBrush(leftTile_));
    }
    painter.drawImage(0, h - bottomCorner_.height(), bottomCorner_);
}
