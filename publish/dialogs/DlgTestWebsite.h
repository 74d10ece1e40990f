#pragma once
// "Testing Website": runs the web-site test on a definition shortly after it opens and shows
// its progress lines; the icon turns to an error icon when the test fails. Stays open until OK.

#include <QDialog>

#include "support/net/WebsiteDefinition.h"

class QLabel;
class QPlainTextEdit;

class CDlgTestWebsite : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 473;
    static constexpr int kOutputId = 1001;
    static constexpr int kIconId = 1237;

    // The definition is not copied: it must outlive the dialog.
    explicit CDlgTestWebsite(const WebsiteDefinition& site, QWidget* parent = nullptr);

    // Set once the test has run.
    bool Finished() const { return finished_; }
    bool Succeeded() const { return succeeded_; }

  protected:
    void timerEvent(QTimerEvent* e) override;

  private:
    void RunTest();

    const WebsiteDefinition& site_;
    QPlainTextEdit* output_;
    QLabel* icon_;
    int timer_ = 0;
    bool finished_ = false;
    bool succeeded_ = false;
};

// Appends to the edit, repainted at once with the end in view (the test runs on this thread).
void AppendTestOutput(QPlainTextEdit& output, const std::wstring& text);
