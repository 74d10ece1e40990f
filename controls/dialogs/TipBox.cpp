/*
 * Builds the tip panel from a word-wrapped label and, at the right below it, a push button painted
 * as a link. SetTip keeps the string id and shows the panel half of that string. A click on the
 * link is passed on as moreClicked, so the owner decides which help to open.
 */
#include "controls/dialogs/TipBox.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "controls/StringTable.h"
#include "controls/dialogs/Tips.h"

CMoreButton::CMoreButton(QWidget* parent) : QPushButton(QStringLiteral("more..."), parent) {
    setCursor(Qt::PointingHandCursor);
    setFlat(true);
}

QSize CMoreButton::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 4, metrics.height() + 2};
}

// The base class is not called, so no button frame is drawn. With the focus, the same text is
// drawn again in the same place with an underline.
void CMoreButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QColor(0, 0, 255));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
    if (hasFocus()) {
        QFont underlined = font();
        underlined.setUnderline(true);
        painter.setFont(underlined);
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
}

CTipBox::CTipBox(QWidget* parent)
    : QGroupBox(QStringLiteral("Tip"), parent), text_(new QLabel(this)), more_(new CMoreButton(this)) {
    SetControlId(text_, kTextId);
    SetControlId(more_, kMoreId);
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Plain text shows markup characters in a tip as they are, where QLabel would otherwise guess
    // at rich text.
    text_->setTextFormat(Qt::PlainText);
    // Four lines of text: the panel's height does not follow the tip shown.
    const int lineHeight = QFontMetrics(font()).height();
    text_->setFixedHeight(3 * lineHeight);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(more_);
    layout->addLayout(row);
    connect(more_, &QPushButton::clicked, this, &CTipBox::moreClicked);
}

void CTipBox::SetTip(int stringId) {
    tipId_ = stringId;
    text_->setText(QString::fromStdWString(SplitTipString(LoadResourceString(static_cast<UINT>(stringId))).panel));
}

QString CTipBox::Text() const { return text_->text(); }
