#pragma once
// A page stand-in for the panels' tests: a placeholder 1196 that the object's panel takes,
// and every notify the panel sends, in order.

#include <memory>
#include <utility>
#include <vector>

#include <QVBoxLayout>
#include <QWidget>

#include "controls/ControlId.h"
#include "controls/dialogs/DialogControls.h"
#include "dialogs/objects/SubDlgTAGProps.h"

struct PanelHost : QWidget {
    explicit PanelHost(TandGObj* object, TagPropsContext context = {}) {
        (new QVBoxLayout(this))->addWidget(AddPlaceholder(this, CSubDlgTAGProps::kPlaceholderId));
        std::unique_ptr<CSubDlgTAGProps> made = CreatePropertiesDialog(object, context, this);
        made->Create(this, CSubDlgTAGProps::kPlaceholderId);
        panel = made.release();
        connect(panel, &CSubDialog::notify, this,
                [this](int code, const QVariant& value) { sent.emplace_back(code, value.toInt()); });
    }
    template <class T>
    T* Item(int id, QWidget* scope = nullptr) const {
        return qobject_cast<T*>(GetDlgItem(scope ? scope : panel, id));
    }
    CSubDlgTAGProps* panel;
    std::vector<std::pair<int, int>> sent;  // code, value
};
