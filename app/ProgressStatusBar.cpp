#include "app/ProgressStatusBar.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace {

// Takes the input that reaches the program while a step looks for Escape. A request to
// close a window is refused too: the operation still runs on the windows it uses.
class InputDrain : public QObject {
  public:
    bool escape = false;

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
    painter.drawText(QPoint(10, 2 + metrics.ascent()), QString::fromStdWString(text_));
}

CStatusPane::CStatusPane(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

void CStatusPane::SetText(const QString& text) {
    setText(text);
    UpdateToolTip();
    update();
}

QString CStatusPane::ShownLine() const {
    QString line = text();
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

bool CStatusPane::IsCut() const {
    return fontMetrics().horizontalAdvance(ShownLine()) > contentsRect().width();
}

QSize CStatusPane::sizeHint() const {
    return minimumSizeHint();
}

QSize CStatusPane::minimumSizeHint() const {
    const QMargins margins = contentsMargins();
    return {margins.left() + margins.right(), fontMetrics().height() + margins.top() + margins.bottom()};
}

void CStatusPane::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = contentsRect();
    const QString shown = fontMetrics().elidedText(ShownLine(), Qt::ElideRight, area.width());
    style()->drawItemText(&painter, area, int(alignment()) | Qt::TextSingleLine, palette(), isEnabled(),
                          shown, foregroundRole());
}

void CStatusPane::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    UpdateToolTip();
}

void CStatusPane::UpdateToolTip() {
    setToolTip(IsCut() ? text() : QString());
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
        panes_.push_back(label);
    }
}

CProgressStatusBar::~CProgressStatusBar() = default;

void CProgressStatusBar::BeginProgress(int count) {
    if (!progress_) {
        progress_ = new CStatusProgressCtrl(this);
        progress_->setFont(font());
    }
    progress_->setRange(0, count > 0 ? count : 0);
    progress_->setValue(0);
    PlaceProgress();
    progress_->show();
}

bool EscapePressedSinceLastLook() {
    InputDrain drain;
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->installEventFilter(&drain);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        application->removeEventFilter(&drain);
    }
    return drain.escape;
}

bool CProgressStatusBar::StepProgress() {
    if (progress_) progress_->setValue(std::min(progress_->value() + 1, progress_->maximum()));
    return !EscapePressedSinceLastLook();
}

void CProgressStatusBar::EndProgress() {
    if (!progress_) return;
    const std::wstring text = progress_->GetText();
    delete progress_;
    progress_ = nullptr;
    SetPaneText(kMessagePane, text);
    repaint();
}

void CProgressStatusBar::SetPaneText(int pane, const std::wstring& text) {
    if (pane < 0 || pane >= kPaneCount) return;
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

void CProgressStatusBar::PlaceProgress() {
    if (!progress_) return;
    QRect pane = panes_[kProgressPane]->geometry();
    pane.setLeft(pane.left() + 2);
    progress_->setGeometry(pane);
    progress_->raise();
}
