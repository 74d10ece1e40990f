#pragma once
// The "Text and Graphics" page of the slide sheet: the slide's text boxes, pictures, Flash
// movies, shapes, navigation buttons and groups placed on the canvas over the sheet's
// background picture, with the focused object's property panel, its button style and
// mouse action. Objects pinned to the show come from the show's master list and go back
// to it, as their own undo step, when the page is written into the shown slide.
//
// The working list owns the page's objects (pinned ones first); every pointer the page
// and the canvas hold points into it. Rectangles are in 1/10,000 of the slide.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QStringList>

#include "content/TagObjectList.h"
#include "dialogs/slide/PageSlideProperties.h"

class CCameraPreview;
class CSubDlgTAGProps;
class CSubMouseAction;
class CTagPlacement;
class QComboBox;
class QGroupBox;

// What an apply to several slides takes: the selected objects only; added to each slide's
// objects or replacing them.
struct TagApplyOptions {
    bool selectedOnly = false;
    bool replace = false;
};

class CPageTandGProperties : public CPageSlideProperties {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 427;
    enum Id {
        kAddTextBoxId = 1016,
        kAddPictureId = 1019,
        kAddMovieId = 1033,
        kAddShapeId = 1040,
        kAddNavigationId = 1034,
        kDeleteId = 1017,
        kAlignLeftId = 1029,
        kAlignCentreHorizontalId = 1030,
        kAlignRightId = 1031,
        kAlignTopId = 1035,
        kAlignCentreVerticalId = 1020,
        kAlignBottomId = 1036,
        kMoveUpId = 1032,
        kMoveDownId = 1018,
        kGroupId = 1021,
        kUngroupId = 1037,
        kSameWidthId = 1022,
        kSameHeightId = 1038,
        kDistributeHorizontalId = 1023,
        kDistributeVerticalId = 1039,
        kPinId = 1006,
        kHideHereId = 1041,
        kLoadId = 1024,
        kSaveId = 1025,
        kPreviewId = 1042,
        kEffectsId = 1043,
        kStyleId = 1002,
        kStyleLabelId = 1189,
        kPropertiesBoxId = 1147,
        kPropertiesId = 1196,
        kMouseActionId = 1118,
    };
    // Commands of the canvas's menu and keys.
    enum Command {
        kSelectAllCommand = 32856,
        kDeleteCommand = 32917,
        kCopyCommand = 32918,
        kPasteCommand = 32919,
        kCutCommand = 32920,
        kCentreAcrossCommand = 32943,
        kCentreUpDownCommand = 32945,
        kLoadCommand = 32978,
        kSaveCommand = 32979,
    };
    // Asked before an apply to several slides; false cancels.
    using ApplyOptionsDialog = std::function<bool(TagApplyOptions&)>;
    // Runs the effects dialog on the object; true after OK with the effects written back.
    using EffectsDialog = std::function<bool(TandGObj&)>;

    explicit CPageTandGProperties(slidesheet::SlideSheetServices* sheet);
    ~CPageTandGProperties() override;

    bool SaveToSlide(SlideRecord& target, bool current) override;
    void LoadFromSlide() override;
    bool ConfirmApplyToAll() override;
    bool OnSetActive() override;
    bool OnKillActive() override;

    void SetApplyOptionsDialog(ApplyOptionsDialog dialog) { askOptions_ = std::move(dialog); }
    void SetEffectsDialog(EffectsDialog dialog) { runEffects_ = std::move(dialog); }
    TagApplyOptions& ApplyOptions() { return options_; }

    TagObjectList& Objects() { return objects_; }
    TandGObj* Current() const { return current_; }
    CTagPlacement* Canvas() const { return canvas_; }
    CSubDlgTAGProps* PropertiesPanel() const { return properties_; }
    CCameraPreview* Preview() const { return preview_; }
    int PasteCount() const { return pasteCount_; }
    // The folder the object-file dialogs remember (program path).
    std::wstring& ObjectFileFolder() { return objectFolder_; }

    // A button's or the canvas's command.
    void RunCommand(int id);
    // Enables the commands for the selection and the current object.
    void UpdateCommands();
    // Makes the object current, focused alone on the canvas.
    void Focus(TandGObj* object);
    // Adds a picture or a movie file as the add buttons do; false (nothing added) with the
    // reason when the file cannot be taken.
    bool AddPictureFile(const std::wstring& path, std::wstring& reason);
    bool AddMovieFile(const std::wstring& path, std::wstring& reason);
    // Files dropped from the desktop (native paths): pictures and ".swf" movies are added,
    // other files skipped; failures are shown together afterwards.
    void AddDroppedFiles(const QStringList& paths);
    // The object file: the selected objects written, or the file's objects added. A file
    // that cannot be read adds nothing and answers why.
    bool SaveObjectFile(const std::wstring& path, std::wstring& reason);
    bool LoadObjectFile(const std::wstring& path, std::wstring& reason);
    void Copy();
    void Cut();
    // The clipboard's objects (stepping a quarter further each time), else its slides as
    // navigation buttons, else its text as a text box.
    void Paste();
    void StartPreview();
    void ClosePreview();

  protected:
    void OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void BuildControls();
    void OnFocusChanged(TandGObj* object);
    void OnPropertiesNotify(int code, const QVariant& value);
    void OnMouseActionNotify(int category);
    void OnStyleChanged();
    void EnableAll(bool enabled);
    // Keeps the prototypes of the kinds and the panel of the current object.
    void TakePrototype(const TandGObj* object);
    void ReplacePropertiesPanel(TandGObj* object);
    TandGObj* Insert(std::unique_ptr<TandGObj> object);
    std::unique_ptr<TandGObj> NewFromPrototype(int type);
    // A copy of the navigation prototype (its action and background kept), centred.
    std::unique_ptr<TandGObj> NavigationFromPrototype();
    // Before objects are destroyed.
    void ReleaseCanvasHold();
    void Delete();
    void TogglePin();
    void Group();
    void Ungroup();
    void RunEffects();
    void AskLoadObjectFile();
    void AskSaveObjectFile();
    // Appends the objects of an object file's bytes as a read file does; k > 0 steps them.
    void AddReadObjects(TagObjectList& read, int pasteStep);
    void PasteSlides(const std::vector<std::unique_ptr<SlideRecord>>& slides);
    void ApplyToOtherSelected(int category);
    void RepaintAll();
    RECT FrameRect() const;

    TagObjectList objects_;
    TandGObj* current_ = nullptr;
    std::unique_ptr<TandGObj> prototypes_[6];
    bool navigationSized_ = false;
    int pasteCount_ = 0;
    TagApplyOptions options_;
    ApplyOptionsDialog askOptions_;
    EffectsDialog runEffects_;
    std::wstring objectFolder_;
    std::wstring pictureFolder_;
    std::wstring movieFolder_;

    CTagPlacement* canvas_ = nullptr;
    CSubDlgTAGProps* properties_ = nullptr;
    CSubMouseAction* mouseAction_;
    QGroupBox* propertiesBox_ = nullptr;
    QComboBox* style_ = nullptr;
    CCameraPreview* preview_ = nullptr;
};
