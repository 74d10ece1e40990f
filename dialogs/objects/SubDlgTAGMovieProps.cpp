/*
 * Shows an SWF movie's name, size and length, edits its option bits, and offers its length as a
 * slide time. The length is worked out from the frame count and the frame rate in the panel's
 * context, once as text for the label and once in milliseconds for the button. The label is
 * refreshed on loading only, while the button calculates afresh at each click.
 */
#include "dialogs/objects/SubDlgTAGMovieProps.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "content/PictureInfoCache.h"
#include "content/TAGFileGraphic.h"
#include "controls/buttons/XPButtons.h"
#include "controls/dialogs/CheckChange.h"
#include "controls/dialogs/DialogControls.h"
#include "dialogs/objects/ObjectPanelParts.h"
#include "support/Format.h"

long long MovieLengthMs(unsigned frameCount, int frameRate) {
    if (frameRate <= 0) return -1;
    // Adding half the rate before dividing rounds to the nearest: 50 frames at 12 a second give
    // (50000 + 6) / 12 = 4167, where plain division would give 4166. The product is formed in 64
    // bits because a large frame count times 1000 does not fit in 32.
    return (static_cast<long long>(frameCount) * 1000 + frameRate / 2) / frameRate;
}

QString MovieSizeText(const TAGSwfMovie& movie, int frameRate) {
    // A rate of 0 or less shows as 0.0 seconds instead of dividing by it. The sizes use whole
    // division, so 11000 twips show as 550 pixels and a fraction of a pixel is dropped.
    const double seconds = frameRate > 0 ? double(movie.frameCount) / frameRate : 0.0;
    return QString::fromStdWString(
        FormatString(L"%d x %d (pixels), %4.1f sec.", movie.width / 20, movie.height / 20, seconds));
}

CSubDlgTAGMovieProps::CSubDlgTAGMovieProps(const TagPropsContext& context, QWidget* parent)
    : CSubDlgTAGProps(kTemplateId, QStringLiteral("SWF Movie"), context, parent) {
    auto* keepShape = AddCheck(this, kKeepShapeId, L"Keep original shape");
    auto* transparent = AddCheck(this, kTransparentId, L"Transparent Background");
    auto* clip = AddCheck(this, kClipId, L"Clip");
    auto* fileName = AddLabel(this, kFileNameId, L"");
    auto* sizeText = AddLabel(this, kSizeTextId, L"");
    // Its tool tip names the command: the slide time becomes the movie's length.
    auto* time =
        AddImageButton(this, kTimeId, 27, QStringLiteral("Set the slide time to the movie's length"));
    time->setText(QStringLiteral("T"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(fileName);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(sizeText, 1);
    sizeRow->addWidget(time);
    layout->addLayout(sizeRow);
    layout->addWidget(keepShape);
    layout->addWidget(transparent);
    layout->addWidget(clip);
    layout->addStretch();

    OnCheckChanged(keepShape, this, [this] { OnFileGraphicKeepShape(); });
    connect(time, &QAbstractButton::clicked, this, &CSubDlgTAGMovieProps::OnTime);
}

TAGSwfMovie* CSubDlgTAGMovieProps::Movie() const {
    return dynamic_cast<TAGSwfMovie*>(Object());
}

void CSubDlgTAGMovieProps::ExchangeObject(DataExchange& dx) {
    TAGSwfMovie* movie = Movie();
    if (!movie) return;
    DDX_Check(dx, kKeepShapeId, movie->keepAspect);
    // The two bits are unpacked into bools for the check boxes and packed again when saving.
    bool transparent = movie->flags & TAGSwfMovie::kTransparent;
    bool clip = movie->flags & TAGSwfMovie::kClip;
    DDX_Check(dx, kTransparentId, transparent);
    DDX_Check(dx, kClipId, clip);
    if (dx.Saving()) {
        // Only these two bits are cleared before being set from the boxes, so other flags of the
        // movie survive.
        movie->flags &= ~DWORD(TAGSwfMovie::kTransparent | TAGSwfMovie::kClip);
        if (transparent) movie->flags |= TAGSwfMovie::kTransparent;
        if (clip) movie->flags |= TAGSwfMovie::kClip;
    } else {
        // The name and size are derived texts, so they are written to the labels and never read
        // back into the movie.
        std::wstring name = PathFileName(movie->path);
        DDX_Text(dx, kFileNameId, name);
        std::wstring size = MovieSizeText(*movie, Context().frameRate).toStdWString();
        DDX_Text(dx, kSizeTextId, size);
    }
}

void CSubDlgTAGMovieProps::OnTime() {
    TAGSwfMovie* movie = Movie();
    if (!movie) return;
    const long long ms = MovieLengthMs(movie->frameCount, Context().frameRate);
    // Stops when the rate gave no length (-1) and when the length would not fit the int that
    // Notify takes.
    if (ms < 0 || ms > 0x7FFFFFFF) return;
    Notify(kSetSlideTimeCode, int(ms));
}
