#pragma once
// The font panel: face (1002), size in points (1012, a list or typed), colour (1016), bold
// (1006), italic (1041), drop shadow (1034) and, when shown, the alignment buttons (1009
// left, 1010 centre, 1024 right). It takes its host's placeholder 1077 and reports every
// change with code 401 (a typed size 600 ms after the last key). The colour picker's 16
// custom colours are the program's: read from the settings when the panel is made and
// written back when it goes, so every font panel shares them.

#include <array>

#include <QTimer>

#include "content/FontProps.h"
#include "controls/dialogs/SubDialog.h"

class COfficeColorCustom;
class QButtonGroup;
class QComboBox;
class TBButton24;

class CSubDlgFont : public CSubDialog {
    Q_OBJECT
  public:
    static constexpr int kPlaceholderId = 1077;
    static constexpr int kChangedCode = 401;
    static constexpr int kFaceId = 1002;
    static constexpr int kSizeId = 1012;
    static constexpr int kColourId = 1016;
    static constexpr int kBoldId = 1006;
    static constexpr int kItalicId = 1041;
    static constexpr int kShadowId = 1034;
    static constexpr int kAlignLeftId = 1009;
    static constexpr int kAlignCentreId = 1010;
    static constexpr int kAlignRightId = 1024;
    static constexpr int kTypingDelayMs = 600;

    // templateId: 355 in the preloader options, 441 in the text box properties.
    CSubDlgFont(int templateId, bool showAlignment);
    ~CSubDlgFont() override;

    bool CreateIn(QWidget* host);

    // The values the panel holds (its controls saved into them on each change).
    const FontProps& Font() const { return font_; }
    void SetFont(const FontProps& font);
    bool ShowsAlignment() const { return showAlignment_; }

    QComboBox* FaceBox() const { return face_; }
    QComboBox* SizeBox() const { return size_; }
    COfficeColorCustom* ColourPicker() const { return colour_; }

  protected:
    void OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

  private:
    friend void DDX_Font(DataExchange& dx, FontProps& font, CSubDlgFont& panel);
    void Changed();
    void FillFaces();

    bool showAlignment_;
    FontProps font_;
    QComboBox* face_;
    QComboBox* size_;
    COfficeColorCustom* colour_;
    TBButton24* alignment_[3];
    QButtonGroup* alignmentGroup_;
    QTimer typing_;
};

// Saving updates the panel from its controls (when it is on screen) and copies its face,
// size, style, colour and alignment into the record; loading copies the record into the
// panel and loads its controls when it is on screen.
void DDX_Font(DataExchange& dx, FontProps& font, CSubDlgFont& panel);
