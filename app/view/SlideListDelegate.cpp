/*
 * Paints the slides of the list and works out their sizes and texts. The method paint checks the
 * row, then picks PaintSorter or PaintListRow by mode_; both get the icon through DrawThumbnail,
 * which also makes the model ask for a missing one. Sizes come from ListIconSize() at the time of
 * each call, so after a change of icon size, mode or row width the view has to lay out its items
 * again. Caption is static because the model uses it for the row's text as well.
 */
#include "app/view/SlideListDelegate.h"

#include <QImage>
#include <QPainter>

#include "app/view/SlideListGlyphs.h"
#include "app/view/SlideListModel.h"
#include "document/ListIcon.h"
#include "document/TrevoltDoc.h"
#include "support/PathName.h"

namespace {

const QColor kSelectedColour(160, 160, 180);
const QColor kFocusedColour(180, 160, 160);
const QColor kNameColour(16, 16, 200);
// The list rows' backgrounds: plain, selected, selected with the focus.
const QColor kRowColour(236, 233, 216);
const QColor kRowSelectedColour(200, 205, 230);
const QColor kRowFocusedColour(170, 180, 225);

// The icon's pixels as a picture Qt draws, without a copy (valid while the icon lives).
QImage IconImage(const WinBitmap& icon) {
    // The stride is passed because QImage would otherwise assume its own row padding.
    return QImage(icon.Bits(), icon.Width(), icon.Height(), icon.Stride(), QImage::Format_BGR888);
}

void DrawThumbnail(QPainter& painter, const SlideListModel& model, int row, const QRect& target) {
    const SlideRecord* slide = model.SlideWithIcon(row);
    // SlideWithIcon has already asked for the icon; the grey square stands in until the model
    // announces the row as changed.
    if (!slide) {
        painter.fillRect(target, QColor(0xF0, 0xF0, 0xF0));
        return;
    }
    painter.save();
    // Smoothing only matters when the icon is scaled, as in the compact list, where a 96 pixel
    // icon is drawn at 48.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, target.width() != slide->listIcon.Width());
    painter.drawImage(target, IconImage(slide->listIcon));
    painter.restore();
}

void DrawIndicators(QPainter& painter, const SlideRecord& slide, const QRect& thumbnail) {
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: with a bottom of 99 the
    // signs start at 84 and cover 84 to 99.
    QPoint at(thumbnail.left(), thumbnail.bottom() + 1 - 16);
    auto draw = [&](SlideIndicator indicator) {
        DrawSlideIndicator(painter, at, indicator);
        // Only signs that are drawn move the position on, so there are no gaps for absent ones; 17
        // is the 16 pixel sign and one pixel between.
        at.rx() += 17;
    };
    if (slide.sound.HasClips()) draw(SlideIndicator::kSound);
    if (!slide.objects.Empty()) draw(SlideIndicator::kObjects);
    if (slide.movement.kind != 0) draw(SlideIndicator::kCameraMove);
    if (slide.flagged) draw(SlideIndicator::kFlag);
}

}  // namespace

QString SlideListDelegate::Caption(int row, const SlideRecord& slide) {
    // The name is filled in last, so a "%1" inside it is not taken for a placeholder.
    return QStringLiteral("%1. %2").arg(row + 1).arg(QString::fromStdWString(slide.GetDisplayName()));
}

QString SlideListDelegate::FolderLine(const SlideRecord& slide) {
    if (slide.picture.pictureLess) return {};
    return QString::fromStdWString(DisplayPath(PathName(slide.picture.path).GetFolder()));
}

QString SlideListDelegate::TimingLine(const SlideRecord& slide) {
    // The duration is in milliseconds: 2500 reads "2.5 seconds", and exactly 1000 gives the
    // singular.
    const double seconds = slide.GetDuration() / 1000.0;
    return QStringLiteral("%1 for %2 %3")
        .arg(QString::fromStdWString(MovementKindName(slide.movement.kind)))
        .arg(seconds, 0, 'g', 6)
        .arg(seconds == 1 ? QStringLiteral("second") : QStringLiteral("seconds"));
}

SlideListDelegate::SlideListDelegate(SlideListModel& model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model) {
    titleFont_ = QFont(QStringLiteral("Arial"));
    titleFont_.setPixelSize(18);
    titleFont_.setWeight(QFont::DemiBold);
    detailFont_ = QFont(QStringLiteral("Arial"));
    detailFont_.setPixelSize(16);
    detailFont_.setWeight(QFont::Medium);
}

int SlideListDelegate::RowHeight(SlideViewMode mode, int thumbnailSize) {
    // PaintListRow halves the icon side by the same integer division; keep the two in step.
    return mode == SlideViewMode::kCompactList ? thumbnailSize / 2 : thumbnailSize;
}

QSize SlideListDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    const int size = ListIconSize();
    if (mode_ == SlideViewMode::kSlideSorter) return SorterCell(size);
    return QSize(rowWidth_, RowHeight(mode_, size));
}

void SlideListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    // The painting methods dereference the slide without a check of their own, so a row outside
    // the document has to stop here.
    if (!model_.Slide(index.row())) return;
    // Also undoes the clip, fonts and pens that the painting methods leave set.
    painter->save();
    if (mode_ == SlideViewMode::kSlideSorter)
        PaintSorter(*painter, option, index.row());
    else
        PaintListRow(*painter, option, index.row());
    painter->restore();
}

void SlideListDelegate::PaintSorter(QPainter& painter, const QStyleOptionViewItem& option, int row) const {
    const SlideRecord& slide = *model_.Slide(row);
    const int size = ListIconSize();
    const QRect cell = option.rect;
    // In a cell of SorterCell's width this leaves 4 pixels on either side.
    const QRect thumbnail(cell.left() + (cell.width() - size) / 2, cell.top() + 4, size, size);
    const bool selected = option.state & QStyle::State_Selected;
    const bool focused = option.state & QStyle::State_HasFocus;

    DrawThumbnail(painter, model_, row, thumbnail);
    if (selected) {
        painter.setPen(QPen(kSelectedColour, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(thumbnail.adjusted(-1, -1, 1, 1));
    }
    // After the selection frame, so the signs lie over it where they meet.
    DrawIndicators(painter, slide, thumbnail);

    const QString caption = Caption(row, slide);
    // For size 96 in a cell of 104 x 132 at the origin, the thumbnail ends at row 99 and the label
    // covers rows 102 to 131, the last of the cell.
    QRect label(thumbnail.left(), thumbnail.bottom() + 3, thumbnail.width(),
                cell.bottom() - thumbnail.bottom() - 2);
    painter.setFont(option.font);
    const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    if (selected || focused) {
        QRect measured = painter.boundingRect(label, flags, caption).adjusted(0, 0, 0, 2) & cell;
        if (selected) painter.fillRect(measured, kSelectedColour);
        // Painted over the selection colour, so a slide with both shows the focus colour.
        if (focused) painter.fillRect(measured, kFocusedColour);
    }
    painter.setPen(QColor(0, 0, 140));
    painter.drawText(label, flags, caption);
}

void SlideListDelegate::PaintListRow(QPainter& painter, const QStyleOptionViewItem& option, int row) const {
    const SlideRecord& slide = *model_.Slide(row);
    const int size = ListIconSize();
    const bool compact = mode_ == SlideViewMode::kCompactList;
    const int iconSide = compact ? size / 2 : size;
    const QRect cell = option.rect;
    const QRect icon(cell.left(), cell.top() + 1, iconSide, iconSide);
    DrawThumbnail(painter, model_, row, icon);
    if (!compact) DrawIndicators(painter, slide, icon);

    const bool selected = option.state & QStyle::State_Selected;
    const bool focused = option.state & QStyle::State_HasFocus;
    QRect label(cell.left() + iconSide, cell.top(), cell.width() - iconSide, cell.height());
    // The focus alone changes nothing here; a focused row that is not selected keeps the plain
    // colour.
    painter.fillRect(label, selected && focused ? kRowFocusedColour
                            : selected          ? kRowSelectedColour
                                                : kRowColour);
    // White at the top and left and grey at the bottom and right make the label look raised.
    painter.setPen(Qt::white);
    painter.drawLine(label.topLeft(), label.topRight());
    painter.drawLine(label.topLeft(), label.bottomLeft());
    painter.setPen(QColor(0xA0, 0xA0, 0xA0));
    painter.drawLine(label.bottomLeft(), label.bottomRight());
    painter.drawLine(label.topRight(), label.bottomRight());
    // Only after the edges are drawn, as they need the whole label; from here on it is the text
    // area.
    label.adjust(5, 5, -15, 0);

    // A row can be lower than its text: in the compact list the folder line ends 44 pixels down,
    // so a row of 32 would otherwise spill into the next one.
    painter.setClipRect(cell);
    painter.setFont(titleFont_);
    painter.setPen(kNameColour);
    const QFontMetrics titleMetrics(titleFont_);
    painter.drawText(QRect(label.left(), label.top(), label.width(), 18), Qt::AlignLeft | Qt::AlignTop,
                     titleMetrics.elidedText(QString::fromStdWString(slide.GetDisplayName()), Qt::ElideRight,
                                             label.width()));
    // The folder line starts 5 + 18 + 5 = 28 pixels below the top of the row, and the next ones at
    // 44 and 60.
    int top = label.top() + 18 + 5;

    painter.setFont(detailFont_);
    painter.setPen(Qt::black);
    const QFontMetrics detailMetrics(detailFont_);
    // The glyph takes 18 of these 22 pixels.
    const int textLeft = label.left() + 22;
    // A very narrow row would give a negative width.
    const int textWidth = std::max(0, label.right() - textLeft);
    // Each call moves top down by 16 through the captured reference, so the order of the calls is
    // the order on screen.
    auto line = [&](SlideLineGlyph glyph, const QString& text, Qt::TextElideMode elide) {
        DrawSlideLineGlyph(painter, QPoint(label.left(), top), glyph);
        painter.drawText(QRect(textLeft, top, textWidth, 16), Qt::AlignLeft | Qt::AlignTop,
                         detailMetrics.elidedText(text, elide, textWidth));
        top += 18 - 2;
    };
    // Shortened in the middle, which keeps the start of the path and its last folder readable.
    line(SlideLineGlyph::kFolder, FolderLine(slide), Qt::ElideMiddle);
    if (compact) return;
    line(SlideLineGlyph::kClock, TimingLine(slide), Qt::ElideRight);
    line(SlideLineGlyph::kTransition, QString::fromStdWString(slide.GetTransition().Describe()),
         Qt::ElideRight);
}
