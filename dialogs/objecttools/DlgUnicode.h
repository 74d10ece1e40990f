#pragma once
// "Unicode Character Map": the modeless, resizable tool window the canvas opens while a text
// box is edited. It shows one Unicode block's characters in the wide-coverage face (the
// face alias table's stand-in for "Arial Unicode MS"), names the character under the mouse
// ("U+0041:  Latin Capital Letter A") and hands a double-clicked one to its owner. Escape
// and the close box only hide it, so the chosen block is still there when it is shown again.
//
// The names come from the program's resource "RCZ" 490, extended by "UniHan.zlib" in the
// program's folder when that file is there.

#include <QString>

#include "controls/ResizableDialog.h"
#include "dialogs/objecttools/CharDescriptionTable.h"

class CShapeList;
class QComboBox;
class QLabel;

class DlgUnicode : public CResizableDialog {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 488;
    enum Id { kBlockId = 1002, kGridId = 1040, kDescriptionId = 1243 };
    static constexpr UINT kNameTableId = 490;  // of type "RCZ"
    static constexpr const wchar_t* kGridFont = L"Arial Unicode MS";
    static constexpr const wchar_t* kHanNamesFile = L"UniHan.zlib";

    // Made hidden; the owner shows it.
    explicit DlgUnicode(QWidget* owner);

    // What the description shows for a character: "U+%04X:  name", or "U+%04X" without one.
    QString Describe(char16_t code) const;
    const CharDescriptionTable& Names() const { return names_; }

    void reject() override;

  signals:
    void characterPicked(char16_t code);  // a double-clicked character
    void closed();                        // Escape or the close box: hidden, not destroyed

  private:
    void OnBlockChosen(int index);

    CharDescriptionTable names_;
    QComboBox* blocks_;
    CShapeList* grid_;
    QLabel* description_;
};
