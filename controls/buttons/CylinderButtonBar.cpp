/*
 * Cuts a strip of images into three lists, makes one child button per image and places the buttons
 * side by side across the widget. Both constructors end in Build, which fills the lists first
 * because their image count sets the number of buttons, then makes the two end pieces and lays
 * everything out. A resize repeats the layout from the current width and button count alone.
 * Clicks leave the bar as command ids.
 */
#include "controls/buttons/CylinderButtonBar.h"

#include <QResizeEvent>

#include "controls/ControlId.h"
#include "controls/StringTable.h"

// End pieces need both more than 50 whole pixels a button and over 11 pixels to spare. Eight
// buttons in 500 pixels leave 100: the left piece is 50 wide, the buttons start at 50 and the
// right piece runs from 450 to 500. A count of zero or less gives an empty layout.
CylinderBarLayout LayOutCylinderBar(int width, int count) {
    CylinderBarLayout layout;
    if (count <= 0) return layout;
    const int base = CCylinderButtonBar2::kDefaultButtonWidth;
    const int each = width / count;
    const int spare = width - base * count;
    if (base < each && spare > 11) {
        layout.endPieces = true;
        layout.leftEnd = QRect(0, 0, spare / 2, 0);
        for (int i = 0; i < count; ++i) layout.buttons.emplace_back(spare / 2 + base * i, base);
        const int right = spare / 2 + base * count;
        layout.rightEnd = QRect(right, 0, width - right, 0);
        return layout;
    }
    const int b = base < each ? base : each;
    const int f = base < each ? spare : 0;
    int x = 0;
    for (int i = 0; i < count; ++i) {
        // With 210 pixels for 4 buttons, b is 50 and f is 10, so the widths are 56, 52, 52 and 50.
        // With 203 pixels for 5 buttons, b is 40 and the last gets 43. The last button takes
        // whatever is left, so rounding leaves no gap at the right edge.
        int w = b + f / count;
        if (i == 0) w += (f - f / count) / 2;
        if (i == count - 1) w = width - x;
        layout.buttons.emplace_back(x, w);
        x += w;
    }
    return layout;
}

CCylinderButtonBar2::CCylinderButtonBar2(const QImage& strip, int imageWidth, std::vector<int> commands,
                                         bool flat, QWidget* parent)
    : QWidget(parent), commands_(std::move(commands)) {
    Build(strip, imageWidth, flat);
}

CCylinderButtonBar2::CCylinderButtonBar2(UINT bitmapId, int imageWidth, std::vector<int> commands, bool flat,
                                         QWidget* parent)
    : QWidget(parent), commands_(std::move(commands)) {
    Build(LoadBitmapImage(bitmapId), imageWidth, flat);
}

// Members are destroyed before the QWidget base, whose own deletion of the children would come
// after lists_ is gone.
CCylinderButtonBar2::~CCylinderButtonBar2() {
    // The buttons draw from the bar's lists: they go first.
    qDeleteAll(findChildren<CCylinderButton2*>(Qt::FindDirectChildrenOnly));
}

void CCylinderButtonBar2::Build(const QImage& strip, int imageWidth, bool flat) {
    BuildButtonImageLists(lists_[0], lists_[1], lists_[2], strip, imageWidth);
    const int count = lists_[0].GetImageCount();
    auto make = [&](int index, int id) {
        auto* button = new CCylinderButton2(lighting_, index, &lists_[0], &lists_[1], &lists_[2], this);
        button->SetFlat(flat);
        SetControlId(button, id);
        button->setFocusPolicy(Qt::NoFocus);
        return button;
    };
    for (int i = 0; i < count; ++i) {
        CCylinderButton2* button = make(i, kFirstButtonId + i);
        // An image beyond the command list still gets a button, but without tool tip or signal; an
        // id beyond the images gets no button.
        if (i < int(commands_.size())) {
            const std::wstring tip = LoadResourceString(UINT(commands_[std::size_t(i)]));
            button->setToolTip(QString::fromStdWString(tip));
            const int id = commands_[std::size_t(i)];
            connect(button, &QAbstractButton::clicked, this, [this, id] { emit command(id); });
        }
        buttons_.push_back(button);
    }
    // The end pieces are decoration; screen readers name them by where they stand.
    leftEnd_ = make(-1, kFirstButtonId + count);
    rightEnd_ = make(-1, kFirstButtonId + count + 1);
    leftEnd_->setEnabled(false);
    rightEnd_->setEnabled(false);
    leftEnd_->setAccessibleName(QStringLiteral("Left end of the button bar"));
    rightEnd_->setAccessibleName(QStringLiteral("Right end of the button bar"));
    leftEnd_->hide();
    rightEnd_->hide();
    // LayOut uses both end pieces without a null check, so they must exist by now.
    LayOut();
}

CCylinderButton2* CCylinderButtonBar2::Button(int index) const {
    return index >= 0 && index < ButtonCount() ? buttons_[std::size_t(index)] : nullptr;
}

QSize CCylinderButtonBar2::sizeHint() const {
    return QSize(kDefaultButtonWidth * std::max(ButtonCount(), 1), kDefaultButtonHeight);
}

void CCylinderButtonBar2::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    LayOut();
}

void CCylinderButtonBar2::LayOut() {
    const CylinderBarLayout layout = LayOutCylinderBar(width(), ButtonCount());
    const int h = height();
    for (int i = 0; i < ButtonCount(); ++i)
        buttons_[std::size_t(i)]->setGeometry(layout.buttons[std::size_t(i)].first, 0,
                                              layout.buttons[std::size_t(i)].second, h);
    leftEnd_->setVisible(layout.endPieces);
    rightEnd_->setVisible(layout.endPieces);
    if (layout.endPieces) {
        leftEnd_->setGeometry(layout.leftEnd.x(), 0, layout.leftEnd.width(), h);
        rightEnd_->setGeometry(layout.rightEnd.x(), 0, layout.rightEnd.width(), h);
    }
}
