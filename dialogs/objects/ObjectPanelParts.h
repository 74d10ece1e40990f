#pragma once
// Controls the object panels share: image buttons over the program's 24-pixel strip named
// by their tool tips, and a slider with its value text beside it.

#include <string>

#include <QString>

class CBuddySlider;
class QHBoxLayout;
class QWidget;
class TBButton24;

// A push button showing image `image` of the strip, keyboard-focusable, named for screen
// readers by its command.
TBButton24* AddImageButton(QWidget* parent, int id, int image, const QString& name);
// A horizontal slider (id) over [minimum, maximum] writing "N<suffix>" into a label
// (valueId) beside it; the row holds both. The name is the one a screen reader says.
QHBoxLayout* AddBuddySlider(QWidget* parent, int id, int valueId, int minimum, int maximum,
                            const std::wstring& suffix, const QString& name);
CBuddySlider* SliderOf(QWidget* parent, int id);
