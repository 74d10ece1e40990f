/*
 * Presents the document's slides as list rows and connects painting with icon loading.
 * SlideWithIcon returns a slide whose icon fits or sends a request to the loader; when iconReady
 * comes, the budget is told and dataChanged makes the view paint the row again. The rows are read
 * straight from the document, so a change in the number of slides has to be followed by Reset.
 */
#include "app/view/SlideListModel.h"

#include "app/view/SlideListDelegate.h"
#include "document/ListIcon.h"
#include "document/TrevoltDoc.h"
#include "support/StringConvert.h"

SlideListModel::SlideListModel(CTrevoltDoc& document, QObject* parent, std::size_t iconBudgetBytes)
    : QAbstractListModel(parent), document_(document), loader_(document), budget_(document, iconBudgetBytes) {
    connect(&loader_, &ListIconLoader::iconReady, this, [this](int row) {
        // Icons of rows already scrolled past count too.
        if (SlideRecord* slide = Slide(row)) budget_.Touch(*slide);
        RowsChanged(row, row);
    });
}

int SlideListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: a valid parent is itself a row and has no children.
    return parent.isValid() ? 0 : document_.GetSlideCount();
}

QVariant SlideListModel::data(const QModelIndex& index, int role) const {
    SlideRecord* slide = Slide(index.row());
    if (!slide || !index.isValid()) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return SlideListDelegate::Caption(index.row(), *slide);
    return {};
}

Qt::ItemFlags SlideListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

SlideRecord* SlideListModel::Slide(int row) const {
    if (row < 0 || row >= document_.GetSlideCount()) return nullptr;
    return &document_.GetSlide(row);
}

const SlideRecord* SlideListModel::SlideWithIcon(int row) const {
    SlideRecord* slide = Slide(row);
    if (!slide) return nullptr;
    if (slide->listIcon.Width() == ListIconSize()) {
        budget_.Touch(*slide);
        return slide;
    }
    // Repeated paints are no burden, as the loader ignores a slide already on its way.
    loader_.Request(*slide);
    return nullptr;
}

void SlideListModel::Reset() {
    beginResetModel();
    endResetModel();
}

void SlideListModel::DropIcons() {
    // Comes first, so that results of the old jobs are dropped instead of refilling the icons
    // cleared below.
    loader_.Invalidate();
    budget_.Forget();
    for (int i = 0; i < document_.GetSlideCount(); ++i) document_.GetSlide(i).listIcon.Clear();
    RowsChanged(0, document_.GetSlideCount() - 1);
}

void SlideListModel::RowsChanged(int first, int last) {
    // An empty document makes DropIcons pass 0 and -1, which ends here.
    if (first > last || first < 0) return;
    emit dataChanged(index(first), index(last));
}
