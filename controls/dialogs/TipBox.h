#pragma once
// The tip panel under a dialog's or sheet's controls: a group box titled "Tip" with the
// tip text (control 101) and a "more..." link (control 102) that asks for the context help
// of the dialog or of the sheet's active page.

#include <QGroupBox>
#include <QPushButton>

class QLabel;

class CMoreButton : public QPushButton {
  public:
    explicit CMoreButton(QWidget* parent);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* e) override;
};

class CTipBox : public QGroupBox {
    Q_OBJECT
  public:
    static constexpr int kTextId = 101;
    static constexpr int kMoreId = 102;

    explicit CTipBox(QWidget* parent);

    // Shows the panel part of the string with that id (empty when there is none).
    void SetTip(int stringId);
    int TipId() const { return tipId_; }
    QString Text() const;

  signals:
    void moreClicked();

  private:
    QLabel* text_;
    CMoreButton* more_;
    int tipId_ = -1;
};
