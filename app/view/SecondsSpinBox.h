#pragma once
// A time of the slide bar and the slide strip: 0 to 100 seconds in steps of a hundredth,
// shown as "2.5 sec.", stepping faster while an arrow is held.

#include <QDoubleSpinBox>

class SecondsSpinBox : public QDoubleSpinBox {
  public:
    explicit SecondsSpinBox(QWidget* parent = nullptr);
    QString textFromValue(double value) const override;
};
