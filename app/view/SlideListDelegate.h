#pragma once
// Draws one slide of the list in the current view mode: the sorter's thumbnail cell with
// its indicators and numbered caption, or the list row with the thumbnail (half size in
// the compact list) beside the slide's name, folder and, in the detailed list, its timing
// and transition.

#include <QFont>
#include <QStyledItemDelegate>

#include "app/view/SlideViewMode.h"

class SlideListModel;
class SlideRecord;

class SlideListDelegate : public QStyledItemDelegate {
  public:
    SlideListDelegate(SlideListModel& model, QObject* parent);

    void SetMode(SlideViewMode mode) { mode_ = mode; }
    // Row width of the lists (the view's viewport width).
    void SetRowWidth(int width) { rowWidth_ = width; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The cell of the sorter: thumbnail size + 8 wide, + 36 high.
    static QSize SorterCell(int thumbnailSize) { return QSize(thumbnailSize + 8, thumbnailSize + 36); }
    // The height of a list row: the thumbnail size, half of it in the compact list.
    static int RowHeight(SlideViewMode mode, int thumbnailSize);

    // The texts a slide shows: the sorter's caption ("3. name", row from 0), the lists'
    // folder line (the picture's folder as the desktop writes it) and timing line.
    static QString Caption(int row, const SlideRecord& slide);
    static QString FolderLine(const SlideRecord& slide);
    static QString TimingLine(const SlideRecord& slide);

  private:
    void PaintSorter(QPainter& painter, const QStyleOptionViewItem& option, int row) const;
    void PaintListRow(QPainter& painter, const QStyleOptionViewItem& option, int row) const;

    SlideListModel& model_;
    SlideViewMode mode_ = SlideViewMode::kSlideSorter;
    int rowWidth_ = 400;
    QFont titleFont_;
    QFont detailFont_;
};
