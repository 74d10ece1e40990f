#pragma once
// Mnemonics as a keyboard user meets them: one letter, one control.

#include <map>
#include <vector>

#include <QAbstractButton>
#include <QChar>
#include <QLabel>
#include <QWidget>

// The mnemonic letters of the window's buttons and labels that more than one of them uses.
inline std::vector<QChar> ClashingMnemonics(QWidget* window) {
    std::map<QChar, int> uses;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        QString text;
        if (auto* button = qobject_cast<QAbstractButton*>(w)) text = button->text();
        if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy()) text = label->text();
        for (int i = text.indexOf('&'); i >= 0 && i + 1 < text.size(); i = text.indexOf('&', i + 2))
            if (text[i + 1] != '&') ++uses[text[i + 1].toLower()];
    }
    std::vector<QChar> clashing;
    for (auto [letter, count] : uses)
        if (count > 1) clashing.push_back(letter);
    return clashing;
}
