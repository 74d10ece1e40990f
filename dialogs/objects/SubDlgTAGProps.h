#pragma once
// The property panel of the focused text-and-graphics object, which the objects page shows
// under its canvas in place of its placeholder 1196. A panel writes into the object it is
// given (the page's working copy) and, after each change, tells the page through `notify`:
// code 0 with the property category that changed (so the page can give it to the other
// selected objects), code 1 with milliseconds to ask for that slide time. Nothing is
// exchanged while there is no object.

#include <memory>

#include <QString>

#include "controls/dialogs/SubDialog.h"
#include "platform/Win32Types.h"

class CSubDlgTAGBackground;
class TAGFileGraphic;
class TandGObj;

// What a panel needs of the show around the object.
struct TagPropsContext {
    int frameRate = 12;        // frames per second
    SIZE frameSize{640, 480};  // pixels of the show's frame rectangle
};

class CSubDlgTAGProps : public CSubDialog {
    Q_OBJECT
  public:
    static constexpr int kEmptyTemplateId = 432;
    static constexpr int kPlaceholderId = 1196;
    // notify codes
    static constexpr int kChangedCode = 0;       // value: the category
    static constexpr int kSetSlideTimeCode = 1;  // value: milliseconds
    // The category of a graphic object's own changes (aspect lock, picture, turns, border,
    // drop shadow, movie options, group options).
    static constexpr int kGeneralCategory = 0;

    CSubDlgTAGProps(int templateId, QString caption, const TagPropsContext& context, QWidget* parent);

    // Shown by the page above the panel.
    QString Caption() const { return caption_; }
    // Stores the object (null: none; the page keeps it alive while the panel holds it) and
    // loads the controls from it.
    virtual void SetObject(TandGObj* object);
    TandGObj* Object() const { return object_; }
    const TagPropsContext& Context() const { return context_; }
    // The background panel of text boxes, pictures, shapes and navigation buttons; null
    // for the others.
    CSubDlgTAGBackground* BackgroundPanel() const { return background_; }

  protected:
    // Reads the controls into the object, then reports the category (nothing when the
    // controls hold a value they refuse).
    void SendChange(int category);
    // Makes the background panel, which takes the returned placeholder (1212) when this
    // panel is initialised and whose changes are sent as their own categories.
    QWidget* AddBackgroundPlaceholder();
    // The aspect lock of a picture or movie read from its check box; once set, the object
    // takes its own proportions keeping its area. Category 0.
    void OnFileGraphicKeepShape();

    void OnInitDialog() override;

    void DoDataExchange(DataExchange& dx) final;
    // The object's values with the controls; only called with an object.
    virtual void ExchangeObject(DataExchange& dx) { (void)dx; }
    // Enabling that follows the object (after each load).
    virtual void UpdateEnabling() {}
    // True while the controls are being loaded: their change signals are not the user's.
    bool Loading() const { return loading_; }

  private:
    bool loading_ = false;
    CSubDlgTAGBackground* background_ = nullptr;
    QString caption_;
    TagPropsContext context_;
    TandGObj* object_ = nullptr;
};

// With the aspect lock set, the rectangle reshaped to the object's own proportions keeping
// its area; nothing otherwise or for an object without a size.
void FitToOwnAspect(TAGFileGraphic& object, SIZE slide);

// The panel of the object's kind, not yet placed; for null the empty panel (template 432,
// empty caption).
std::unique_ptr<CSubDlgTAGProps> CreatePropertiesDialog(TandGObj* object, const TagPropsContext& context,
                                                        QWidget* parent);
