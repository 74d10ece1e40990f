/*
 * Runs a three-pane status bar whose panes wrap their text, with a progress bar laid over the
 * middle pane during an operation. Text given to SetPaneText reaches CStatusPane::Relayout, which
 * wraps it with Rows and asks for a new height when the row count changes. BeginProgress makes the
 * bar, StepProgress advances it and handles waiting events, and EndProgress deletes it and hands
 * its text to the message pane. During a step DropBusyInput takes the user's input, and Escape is
 * reported as the wish to stop.
 */
#include "app/ProgressStatusBar.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

#include <algorithm>

namespace {

// Takes the input that reaches the program while a step looks for Escape. A request to
// close a window is refused too: the operation still runs on the windows it uses.
class InputDrain : public QObject {
  public:
    bool escape = false;

    // Only a press counts as Escape, not the release of a key that went down earlier. The key is
    // noted before the event is dropped with the rest.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            escape = true;
        return DropBusyInput(event);
    }
};

constexpr int kProgressCtrlId = 100;

}  // namespace

bool DropBusyInput(QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            return true;
        case QEvent::Close:
            // Taking the event is not enough: a close event starts out accepted, and the window
            // would close without this.
            event->ignore();
            return true;
        default:
            return false;
    }
}

CStatusProgressCtrl::CStatusProgressCtrl(QWidget* parent) : QProgressBar(parent) {
    setTextVisible(false);
    setProperty("controlId", kProgressCtrlId);
}

void CStatusProgressCtrl::SetText(const std::wstring& text) {
    text_ = text;
    update();
}

void CStatusProgressCtrl::paintEvent(QPaintEvent* event) {
    QProgressBar::paintEvent(event);
    if (text_.empty()) return;
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics(font());
    // drawText takes the baseline, so the ascent is added: with an ascent of 12 the baseline is at
    // 14 and the text's top at 2.
    painter.drawText(QPoint(10, 2 + metrics.ascent()), QString::fromStdWString(text_));
}

CStatusPane::CStatusPane(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

void CStatusPane::SetText(const QString& text) {
    // The text must be set before Relayout, which reads it back through Rows.
    setText(text);
    Relayout();
    update();
}

QStringList CStatusPane::Rows(bool* cut) const {
    const QFontMetrics metrics = fontMetrics();
    const int width = contentsRect().width();
    const QString& whole = text();
    *cut = false;
    // Lines wrapped at word boundaries, a word wider than the pane (a path) anywhere: the end
    // of a text, where the reason or what to do next stands, is never cut while the rows hold.
    QStringList rows;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (QString line : whole.split(QLatin1Char('\n'))) {
        line.remove(QLatin1Char('\r'));
        if (line.trimmed().isEmpty()) continue;
        QTextLayout layout(line, font());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
            // The width decides where this row ends, so it must be set before the row's length is
            // read and the next row is created. A pane without a width yet is wrapped as if one
            // pixel wide.
            row.setLineWidth(std::max(width, 1));
            QString shown = line.mid(row.textStart(), row.textLength());
            while (shown.endsWith(QLatin1Char(' '))) shown.chop(1);
            rows.append(shown);
        }
        layout.endLayout();
    }
    if (rows.size() > kMaxRows) {  // the rest on the last row, as far as it goes
        // With 9 rows the first 5 stay and rows 6 to 9 are joined by spaces into the sixth. If
        // that fits the width nothing counts as cut.
        const QString rest = rows.mid(kMaxRows - 1).join(QLatin1Char(' '));
        rows = rows.mid(0, kMaxRows - 1);
        rows.append(rest);
    }
    for (QString& row : rows) {
        if (metrics.horizontalAdvance(row) > width) {  // that rest, or a pane too narrow for a character
            row = metrics.elidedText(row, Qt::ElideRight, width);
            *cut = true;
        }
    }
    // An empty text still gives one row, so the pane keeps the height of a line.
    if (rows.isEmpty()) rows.append(QString());
    return rows;
}

QStringList CStatusPane::ShownRows() const {
    bool cut = false;
    return Rows(&cut);
}

bool CStatusPane::IsCut() const {
    bool cut = false;
    Rows(&cut);
    return cut;
}

QSize CStatusPane::sizeHint() const {
    return minimumSizeHint();
}

QSize CStatusPane::minimumSizeHint() const {
    const QMargins margins = contentsMargins();
    const QFontMetrics metrics = fontMetrics();
    // The first row takes the font's height and each further one a line spacing: 3 rows at height
    // 16 and spacing 18 need 16 + 2 * 18 = 52, plus the margins.
    return {margins.left() + margins.right(),
            metrics.height() + (rows_ - 1) * metrics.lineSpacing() + margins.top() + margins.bottom()};
}

void CStatusPane::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = contentsRect();
    const QStringList rows = ShownRows();
    const QFontMetrics metrics = fontMetrics();
    // The rows as one block, centred in the pane's height as one line is.
    const int height = metrics.height() + int(rows.size() - 1) * metrics.lineSpacing();
    // In an area 60 high a block of 52 starts 4 pixels down.
    QRect row(area.left(), area.top() + (area.height() - height) / 2, area.width(), metrics.height());
    const int flags = int(alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextSingleLine;
    for (const QString& shown : rows) {
        style()->drawItemText(&painter, row, flags, palette(), isEnabled(), shown, foregroundRole());
        row.translate(0, metrics.lineSpacing());
    }
}

void CStatusPane::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    Relayout();
}

void CStatusPane::Relayout() {
    bool cut = false;
    const int rows = int(Rows(&cut).size());
    setToolTip(cut ? text() : QString());
    // A new height comes back through resizeEvent to this method. Wrapping depends on the width
    // alone, so the count is then unchanged and the exchange ends.
    if (rows != rows_) {
        rows_ = rows;
        updateGeometry();
    }
}

CProgressStatusBar::CProgressStatusBar(QWidget* parent) : QStatusBar(parent) {
    setSizeGripEnabled(false);
    for (int pane = 0; pane < kPaneCount; ++pane) {
        auto* label = new CStatusPane(this);
        label->setObjectName(QStringLiteral("pane%1").arg(pane));
        if (pane == kMessagePane) {
            addWidget(label, 1);
        } else {
            label->setFixedWidth(pane == kProgressPane ? kProgressPaneWidth : kSlidePaneWidth);
            addPermanentWidget(label);
        }
        // Pushed in pane order, because the pane number is used as the index.
        panes_.push_back(label);
    }
}

CProgressStatusBar::~CProgressStatusBar() = default;

// A new bar starts without text, even if the pane beneath has some; a bar already shown keeps its
// text and only its range and value start again.
void CProgressStatusBar::BeginProgress(int count) {
    if (!progress_) {
        progress_ = new CStatusProgressCtrl(this);
        progress_->setFont(font());
    }
    // A count of 0 or less gives the range 0 to 0, which Qt shows as a busy indicator;
    // StepProgress then stays at 0.
    progress_->setRange(0, count > 0 ? count : 0);
    progress_->setValue(0);
    PlaceProgress();
    progress_->show();
}

bool EscapePressedSinceLastLook() {
    InputDrain drain;
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->installEventFilter(&drain);
        // This also runs timers, paints and queued calls, so the caller's state may have changed
        // on return. The filter sits on the application to see events before their receivers do,
        // and comes off again before the drain goes out of scope.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        application->removeEventFilter(&drain);
    }
    return drain.escape;
}

bool CProgressStatusBar::StepProgress() {
    // Steps beyond the count stay at the maximum: with 3 steps, a fourth call gives min(4, 3) = 3.
    if (progress_) progress_->setValue(std::min(progress_->value() + 1, progress_->maximum()));
    return !EscapePressedSinceLastLook();
}

void CProgressStatusBar::EndProgress() {
    if (!progress_) return;
    // Copied first, since the text belongs to the bar deleted next.
    const std::wstring text = progress_->GetText();
    delete progress_;
    progress_ = nullptr;
    SetPaneText(kMessagePane, text);
    // Draws at once instead of waiting for the event loop, which a busy program may not reach
    // soon.
    repaint();
}

void CProgressStatusBar::SetPaneText(int pane, const std::wstring& text) {
    if (pane < 0 || pane >= kPaneCount) return;
    // While the bar is up, both it and the covered pane get the text, so GetPaneText stays current
    // and the pane still has it once the bar is gone.
    if (progress_ && pane == kProgressPane) {
        progress_->SetText(text);
        panes_[std::size_t(pane)]->setUpdatesEnabled(false);
        panes_[std::size_t(pane)]->SetText(QString::fromStdWString(text));
        panes_[std::size_t(pane)]->setUpdatesEnabled(true);
        return;
    }
    panes_[std::size_t(pane)]->SetText(QString::fromStdWString(text));
}

CStatusPane* CProgressStatusBar::Pane(int pane) const {
    return pane >= 0 && pane < kPaneCount ? panes_[std::size_t(pane)] : nullptr;
}

std::wstring CProgressStatusBar::GetPaneText(int pane) const {
    if (pane < 0 || pane >= kPaneCount) return {};
    return panes_[std::size_t(pane)]->text().toStdWString();
}

void CProgressStatusBar::resizeEvent(QResizeEvent* event) {
    QStatusBar::resizeEvent(event);
    PlaceProgress();
}

void CProgressStatusBar::showEvent(QShowEvent* event) {
    QStatusBar::showEvent(event);
    PlaceProgress();
}

// The bar is in no layout, so it is placed by hand when it begins and whenever the status bar is
// resized or shown. Both are children of the status bar, so the pane's geometry can be used
// directly.
void CProgressStatusBar::PlaceProgress() {
    if (!progress_) return;
    QRect pane = panes_[kProgressPane]->geometry();
    // setLeft moves only the left edge: a pane 140 wide at x 300 gives a bar 138 wide at 302.
    pane.setLeft(pane.left() + 2);
    progress_->setGeometry(pane);
    progress_->raise();
}
