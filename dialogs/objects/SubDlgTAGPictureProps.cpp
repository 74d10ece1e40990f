/*
 * Edits a picture object: its background through the embedded panel, its border, shape and shadow
 * through the exchange, and its rotation and file through commands. Rotate changes the object
 * directly and then reports it. Opening a file runs from OnOpen to TakePicture, which waits in an
 * event loop while the file is read, so the panel's object may be another one afterwards and is
 * fetched and compared again. The new picture is then stored, fitted to its own proportions, shown
 * in the controls and reported, in that order.
 */
#include "dialogs/objects/SubDlgTAGPictureProps.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "content/TAGFileGraphic.h"
#include "controls/ControlId.h"
#include "controls/buttons/XPButtons.h"
#include "controls/dialogs/CheckChange.h"
#include "controls/dialogs/DialogControls.h"
#include "controls/fields/BuddySlider.h"
#include "content/PictureInfoCache.h"
#include "dialogs/fill/FillPictureChoice.h"
#include "dialogs/objects/FitRectToAspect.h"
#include "dialogs/objects/ObjectPanelParts.h"
#include "dialogs/objects/PictureReading.h"
#include "dialogs/objects/SubDlgTAGBackground.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "support/Format.h"
#include "support/PathName.h"

namespace {
constexpr TipEntry kTips[] = {{CSubDlgTAGPictureProps::kRotateLeftId, 186},
                              {CSubDlgTAGPictureProps::kRotateRightId, 187},
                              {CSubDlgTAGPictureProps::kKeepShapeId, 148},
                              {CSubDlgTAGPictureProps::kOpenId, 492}};
}  // namespace

// Turns the thumbnail, the rotation code, the pixel size and the slide rectangle together;
// changing one without the others would leave the object inconsistent. An empty thumbnail is
// skipped and the rest still turns.
void TurnPictureQuarter(TAGPicture& picture, bool clockwise, SIZE slide) {
    WinBitmap thumbnail = picture.GetThumbnail();
    if (!thumbnail.IsEmpty()) {
        thumbnail.Landscape(!clockwise);
        picture.SetThumbnail(thumbnail);
    }
    // Adding 3 modulo 4 is one step back without going negative: a left turn takes 0 to 3, and a
    // right turn takes 3 to 0.
    picture.rotationCode = (picture.rotationCode + (clockwise ? 1 : 3)) % 4;
    std::swap(picture.width, picture.height);
    const RECT area{0, 0, slide.cx, slide.cy};
    // Width and height can be exchanged only in units that are equal in both directions, so the
    // rectangle is turned in slide pixels and converted back at the end.
    const RECT pixels = picture.GetPixelRect(area);
    const LONG width = RectWidth(pixels), height = RectHeight(pixels);
    const LONG centreX = (pixels.left + pixels.right) / 2, centreY = (pixels.top + pixels.bottom) / 2;
    RECT turned;
    // A rectangle from (100, 100) to (300, 200) is 200 by 100 with its centre at (200, 150), and
    // becomes (150, 50) to (250, 250). Right and bottom are built from left and top, so the
    // halving cannot alter the size by a pixel.
    turned.left = centreX - height / 2;
    turned.top = centreY - width / 2;
    turned.right = turned.left + height;
    turned.bottom = turned.top + width;
    picture.rect = TandGObj::ToRelativeRect(turned, area);
}

CSubDlgTAGPictureProps::CSubDlgTAGPictureProps(const TagPropsContext& context, QWidget* parent)
    : CSubDlgTAGProps(kTemplateId, QStringLiteral("Picture"), context, parent) {
    SetTips(kTips, int(std::size(kTips)), 0);
    auto* rotateLeft = AddImageButton(this, kRotateLeftId, 0, QStringLiteral("Rotate left"));
    auto* rotateRight = AddImageButton(this, kRotateRightId, 1, QStringLiteral("Rotate right"));
    auto* open = AddImageButton(this, kOpenId, 17, QStringLiteral("Open Picture"));
    auto* fileName = AddLabel(this, kFileNameId, L"");
    fileName->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    // Has to follow the interaction flags, because setting those also changes the label's focus
    // policy. The name can still be selected with the mouse but is no stop for the Tab key.
    fileName->setFocusPolicy(Qt::NoFocus);
    auto* keepShape = AddCheck(this, kKeepShapeId, L"Keep original shape");
    auto* dropShadow = AddCheck(this, kDropShadowId, L"Drop Shadow");
    auto* border =
        AddBuddySlider(this, kBorderId, kBorderValueId, 0, 100, L" pixels", QStringLiteral("Border size"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(open);
    fileRow->addWidget(fileName, 1);
    fileRow->addWidget(rotateLeft);
    fileRow->addWidget(rotateRight);
    layout->addLayout(fileRow);
    layout->addWidget(keepShape);
    layout->addWidget(dropShadow);
    layout->addLayout(border);
    layout->addWidget(AddBackgroundPlaceholder());
    layout->addStretch();

    connect(rotateLeft, &QAbstractButton::clicked, this, [this] { Rotate(false); });
    connect(rotateRight, &QAbstractButton::clicked, this, [this] { Rotate(true); });
    connect(open, &QAbstractButton::clicked, this, &CSubDlgTAGPictureProps::OnOpen);
    OnCheckChanged(keepShape, this, [this] { OnFileGraphicKeepShape(); });
    OnCheckChanged(dropShadow, this, [this] { SendChange(kGeneralCategory); });
    // The slider signals when the exchange sets it as well, so changes made while loading are not
    // reported.
    connect(SliderOf(this, kBorderId), &QSlider::valueChanged, this, [this] {
        if (!Loading()) SendChange(kGeneralCategory);
    });
}

TAGPicture* CSubDlgTAGPictureProps::Picture() const {
    return dynamic_cast<TAGPicture*>(Object());
}

void CSubDlgTAGPictureProps::ExchangeObject(DataExchange& dx) {
    TAGPicture* picture = Picture();
    if (!picture) return;
    // The background goes first: if its panel cannot be read when saving, Exchange throws and none
    // of the picture's fields below are written.
    BackgroundPanel()->Exchange(dx, picture->background);
    DDX_Slider(dx, kBorderId, picture->borderSize);
    DDX_Check(dx, kKeepShapeId, picture->keepAspect);
    DDX_Check(dx, kDropShadowId, picture->dropShadow);
    if (!dx.Saving()) {
        std::wstring name = PathFileName(picture->path);
        DDX_Text(dx, kFileNameId, name);
    }
}

void CSubDlgTAGPictureProps::Rotate(bool clockwise) {
    TAGPicture* picture = Picture();
    if (!picture) return;
    TurnPictureQuarter(*picture, clockwise, Context().frameSize);
    SendChange(kGeneralCategory);
}

void CSubDlgTAGPictureProps::OnOpen() {
    TAGPicture* picture = Picture();
    if (!picture) return;
    // The dialog starts from the present path in a copy, so cancelling leaves the picture's own
    // path alone.
    std::wstring path = picture->path;
    if (!ChooseFillPicture(this, path, L"Open Picture")) return;
    TakePicture(path);
}

bool CSubDlgTAGPictureProps::TakePicture(const std::wstring& path) {
    // Remembered only to compare with the panel's object after the wait, during which the user can
    // go on working in the window.
    TAGPicture* const asked = Picture();
    if (!asked) return false;
    const PictureReading reading = ReadPictureForObject(this, path);
    // A stopped wait ends silently, since the user asked for it; only a failed read brings up the
    // message.
    if (reading.cancelled) return false;
    if (!reading.info) {
        ShowMessageBox(FormatString(L"The file: %s\ncould not be read because:\n%s",
                                    DisplayPath(path).c_str(), reading.error.c_str()),
                       MB_OK | MB_ICONERROR);
        return false;
    }
    // The picture goes only to the object it was asked for, should the page have moved on.
    TAGPicture* picture = Picture();
    // The controls are saved to the object before the picture is replaced, because the
    // UpdateData(false) below loads them from the object again and would lose edits not yet
    // stored.
    if (picture != asked || !UpdateData(true)) return false;
    picture->SetPicture(*reading.info);
    // Fitting needs the new picture's proportions, so it comes after SetPicture, and it precedes
    // the notification so that the owner sees the final rectangle.
    FitToOwnAspect(*picture, Context().frameSize);
    UpdateData(false);
    Notify(kChangedCode, kGeneralCategory);
    return true;
}
