#pragma once
// A section heading inside a dialog: its caption, then a horizontal rule to the right edge.
// Themed, the caption and the rule are the style's group-box text and etched line, the
// rule starting one "M" width after the caption; classic, the caption is dark blue
// (0, 0, 200) and the rule a 1-pixel line of (64, 64, 64) from 2 pixels after the caption
// to 2 pixels before the right edge, at half the text height.

#include <QLabel>

class CDlgSeparator : public QLabel {
    Q_OBJECT
  public:
    explicit CDlgSeparator(const QString& caption = {}, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};
