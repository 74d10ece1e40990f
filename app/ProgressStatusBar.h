#pragma once
// The main window's status bar: pane 0 the message pane, pane 1 (140 pixels) the progress
// pane, pane 2 (90 pixels) the current slide and the size report. While a progress
// operation runs, a progress bar covers the progress pane, and text given to that pane is
// drawn over the bar. A text longer than its pane, and a text of several lines (a failure
// and its cause), is wrapped at the pane's width, each line on rows of its own, the bar
// growing in height for them (up to kMaxRows rows, past which the text is cut with "..."
// and shown whole as the pane's tool tip) and shrinking again for a shorter text. No text
// widens the status bar, and with it the window.

#include <memory>
#include <string>
#include <vector>

#include <QObject>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>

#include "app/StatusMessages.h"

// One pane: its whole text (text(), what a screen reader reads) drawn as its lines (empty
// ones left out), each on rows of its own wrapped at the pane's width. Its size hints ask
// for no width, so a long text never makes the layout wider; their height holds the rows.
class CStatusPane : public QLabel {
  public:
    static constexpr int kMaxRows = 6;

    explicit CStatusPane(QWidget* parent);
    void SetText(const QString& text);
    // True while the pane does not show the whole text (it then shows cut, whole as tool tip).
    bool IsCut() const;
    // The rows drawn, each cut at the pane's width (the last ends with "..." when cut).
    QStringList ShownRows() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // The rows of the text at the pane's width; cut when it was not shown whole.
    QStringList Rows(bool* cut) const;
    void Relayout();

    int rows_ = 1;  // the rows the size hints hold
};

// The bar with a text drawn over it at (10, 2).
class CStatusProgressCtrl : public QProgressBar {
  public:
    explicit CStatusProgressCtrl(QWidget* parent);
    void SetText(const std::wstring& text);
    const std::wstring& GetText() const { return text_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::wstring text_;
};

// Takes the input waiting for the program (the program is busy: keys and clicks are
// dropped, closing is refused); true when a key among it was Escape.
bool EscapePressedSinceLastLook();
// For an event filter of the busy program: true (the event is taken) for keys, clicks and
// the like; a request to close is refused.
bool DropBusyInput(QEvent* event);

class CProgressStatusBar : public QStatusBar {
  public:
    static constexpr int kProgressPaneWidth = 140;
    static constexpr int kSlidePaneWidth = 90;
    static constexpr int kPaneCount = 3;

    explicit CProgressStatusBar(QWidget* parent);
    ~CProgressStatusBar() override;

    // Shows a bar of `count` steps over the progress pane (a bar already shown starts again).
    void BeginProgress(int count);
    // Advances the bar, then takes every keyboard message waiting for the program (other
    // input waiting is dropped too: the program is busy); false when one was Escape.
    bool StepProgress();
    // Removes the bar; its text (empty when none was given) goes to the message pane.
    void EndProgress();

    void SetPaneText(int pane, const std::wstring& text);
    std::wstring GetPaneText(int pane) const;
    CStatusProgressCtrl* GetProgressCtrl() const { return progress_; }
    CStatusPane* Pane(int pane) const;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void PlaceProgress();

    std::vector<CStatusPane*> panes_;
    CStatusProgressCtrl* progress_ = nullptr;  // a child while shown
};
