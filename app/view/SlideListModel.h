#pragma once
// The slide list's model: one row per slide of the document, in slide order. Rows carry
// the slide's caption for screen readers; the delegate draws everything else from the
// slide itself. Icons missing at the current size are asked of the loader as rows are
// drawn; the icons held stay within the budget's memory.

#include <QAbstractListModel>

#include "app/view/ListIconBudget.h"
#include "app/view/ListIconLoader.h"

class CTrevoltDoc;
class SlideRecord;

class SlideListModel : public QAbstractListModel {
    Q_OBJECT
  public:
    explicit SlideListModel(CTrevoltDoc& document, QObject* parent = nullptr,
                            std::size_t iconBudgetBytes = ListIconBudget::kDefaultBytes);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    CTrevoltDoc& Document() const { return document_; }
    // The slide of the row, or null.
    SlideRecord* Slide(int row) const;
    // The slide's icon when it is at the current size; otherwise asks for it and gives null.
    const SlideRecord* SlideWithIcon(int row) const;
    // The slide count may have changed: rows made again.
    void Reset();
    // Every icon is made again (new size, objects shown or not).
    void DropIcons();
    // Rows redrawn.
    void RowsChanged(int first, int last);
    ListIconLoader& Loader() { return loader_; }
    const ListIconBudget& IconBudget() const { return budget_; }

  private:
    CTrevoltDoc& document_;
    mutable ListIconLoader loader_;
    mutable ListIconBudget budget_;
};
