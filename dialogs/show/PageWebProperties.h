#pragma once
// The "Web" page of the show properties sheet: what the movie does on a mouse click and at
// the end of the show (two mouse-action panels), and the show's user text variables (name,
// value, slide-specific flag). A name equal to another variable's or to a built-in
// variable's is refused at every save, so the user stays on the page until it is changed.

#include "controls/dialogs/TipSheet.h"
#include "document/SlideWebLink.h"
#include "showcore/UserVariable.h"

class CSubMouseAction;
class CTrevoltDoc;
class QListWidget;

class CPageWebProperties : public CTipPage {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 316;
    enum Id {
        kNameId = 1001,
        kValueId = 1004,
        kSlideSpecificId = 1006,
        kAddId = 1016,
        kRemoveId = 1017,
        kListId = 1040,
        kClickActionId = 1118,
        kEndActionId = 1119,
    };

    // Edits the working copy's actions and variables; the document gives the action panels
    // their slides (null: none).
    CPageWebProperties(ShowWebLink* actions, UserVariableList* variables, CTrevoltDoc* document);

    // The variable being edited; -1 for none.
    int SelectedVariable() const { return selected_; }

  protected:
    void OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

  private:
    void OnAdd();
    void OnRemove();
    void OnListSelection(int row);
    void ShowSelection();
    void EnableControls();

    ShowWebLink* actions_;
    UserVariableList* variables_;
    CTrevoltDoc* document_;
    int selected_ = 0;
    CSubMouseAction* clickAction_;
    CSubMouseAction* endAction_;
    QListWidget* list_;
};
