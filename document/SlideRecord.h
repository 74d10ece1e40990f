#pragma once
// One slide of a show: its picture and camera move, its transition into the next slide,
// its sound, objects, links, values of slide-specific variables, template behaviour and a
// JPEG thumbnail. Copies are deep (transition and objects cloned).

#include <memory>
#include <string>
#include <vector>

#include "content/FontProps.h"
#include "content/MouseAction.h"
#include "content/SlideTransition.h"
#include "content/TagObjectList.h"
#include "document/SlideMovement.h"
#include "document/SlidePicture.h"
#include "document/SlideSound.h"
#include "document/SlideWebLink.h"
#include "showcore/MissingFiles.h"
#include "showcore/TextVariables.h"
#include "imaging/jpeg/JpegBmp.h"

class ShowProperties;

// What happens to the slide when a template holding it is loaded.
struct SlideTemplatePrompt {
    enum Mode : BYTE { kAsIs = 0, kPromptForSlide = 1, kPromptForSlides = 2 };

    BYTE mode = kAsIs;
    std::wstring prompt;
    int count = 2;  // slides asked for in mode 2
    bool askAgain = false;

    friend bool operator==(const SlideTemplatePrompt&, const SlideTemplatePrompt&) = default;

    void Store(CArchive& ar) const;
    void Load(CArchive& ar, ShowArchiveContext& context);
};

// A button of the legacy button grid.
enum ButtonGridTextMode {
    kGridTextOnly = 0,
    kGridPictureOnly = 1,
    kGridTextAbove = 2,
    kGridTextBelow = 3,
};

struct ButtonGridCell {
    std::string caption;  // narrow text
    std::string picturePath;
    MouseAction action;

    friend bool operator==(const ButtonGridCell&, const ButtonGridCell&) = default;
};

// The grid of picture buttons of old shows, kept only to be converted into objects.
struct SlideButtonGrid {
    bool on = false;
    int layout1 = 1;  // stored, not used
    int layout2 = 1;
    int textMode = 3;  // kGridTextOnly ... kGridTextBelow
    int rows = 2;
    int columns = 2;
    FontProps font;
    std::vector<ButtonGridCell> cells = std::vector<ButtonGridCell>(4);  // column by column

    friend bool operator==(const SlideButtonGrid&, const SlideButtonGrid&) = default;

    // One byte when off.
    void Store(CArchive& ar) const;
    void Load(CArchive& ar, ShowArchiveContext& context);
};

class SlideRecord;

// The slide as text variables read it; the slide number is its position in the current
// document.
class SlideTextVariables : public TextVariableSlide {
  public:
    explicit SlideTextVariables(const SlideRecord& slide) : slide_(slide) {}
    std::wstring GetDisplayName() const override;
    std::wstring GetPicturePath() const override;
    std::wstring GetLabel() const override;
    RECT GetCrop() const override;
    const CameraInfo& GetCamera() const override;
    int GetSlideNumber() const override;
    const UserVariableList& GetSlideVariables() const override;

  private:
    const SlideRecord& slide_;
};

class SlideRecord {
  public:
    // Every member at its default: a "Dissolve" transition of 1,000 ms.
    SlideRecord();
    SlideRecord(const SlideRecord& other);
    SlideRecord& operator=(const SlideRecord& other);
    ~SlideRecord();

    // A new slide from a prototype (the master slide or a template slide), with the show's
    // next id: with a picture path the picture is taken in (size, camera data, crop,
    // orientation); with an empty path a blank slide named "<Slide #id>". Failures of the
    // picture pass on (verbose_exception) and the show's next id is then still used up.
    SlideRecord(const SlideRecord& prototype, const std::wstring& picturePath, ShowProperties& show);

    // The layout of the current build.
    void Store(CArchive& ar) const;
    // Reads the layout of the context's build (builds from 1544 on; older ones raise
    // CArchiveException(badSchema)). Slides of builds before 1859 take their id from the
    // show counter of the document the archive names.
    void Load(CArchive& ar, ShowArchiveContext& context);

    // Display time (ms) by the movement kind.
    int GetDuration() const { return movement.GetDuration(); }
    void SetDuration(int milliseconds) { movement.SetDuration(milliseconds); }
    // Display time and the transition's duration.
    int GetTotalDuration() const;
    // Frames of the move and of the transition at the frame rate.
    unsigned GetFrameCount(unsigned rate) const;

    // The picture path of a blank slide; otherwise its file-name part.
    std::wstring GetDisplayName() const;
    // The picture path becomes "<Slide #id>".
    void SetDefaultName();

    // Files before build 3347: each grid cell with an action becomes a text box, a picture
    // (a slide navigation button when it jumps to a slide showing that picture) or a group
    // of both on the slide; the grid is switched off.
    void ConvertButtonGrid(const std::vector<std::unique_ptr<SlideRecord>>& slides, int movieWidth,
                           int movieHeight);

    // Picture, objects' files and sound clips whose files do not exist.
    void CollectMissingFiles(MissingFileList& missing);

    const SlideTransition& GetTransition() const { return *transition_; }
    SlideTransition& GetTransition() { return *transition_; }
    // Replaces the transition (never null: null gives "None").
    void SetTransition(std::unique_ptr<SlideTransition> transition);
    // This slide as text variables read it.
    const TextVariableSlide& GetVariableSlide() const { return variables_; }

    // True when the stored thumbnail holds a JPEG stream (its first byte 0xFF).
    bool HasUsableThumbnail() const;
    // The list icon built again from the stored thumbnail at the size; nothing when the
    // thumbnail is not usable. A thumbnail that fails to decode throws verbose_exception
    // and leaves the icon as it was.
    void RefreshListIcon(int iconSize, const ShowProperties& show);
    // A quarter turn of the picture: the rotation code moves on, the stored thumbnail is
    // turned and encoded again at its own quality, and the list icon is rebuilt from it at
    // the program's list-icon size with the current document's show properties (throws
    // std::truntime_error "The document is not available" without one).
    void RotateRight();
    void RotateLeft();

    DWORD id = 0;
    SlidePicture picture;
    JpegBitmap thumbnail;
    SlideMovement movement;
    SlideWebLink webLink;
    SlideButtonGrid buttonGrid;
    SlideSound sound;
    TagObjectList objects;
    UserVariableList variableValues;
    SlideTemplatePrompt templatePrompt;
    bool flagged = false;   // not stored
    int startTime = 0;      // ms within the show; kept by the document, not copied
    bool selected = false;  // in the slide list
    WinBitmap listIcon;     // square, 24 bits, at the list-icon size; not stored

  private:
    void Rotate(bool right);
    // The caption of files up to build 2746 becomes a text box when it was shown.
    void LoadLegacyCaption(CArchive& ar, ShowArchiveContext& context);

    std::unique_ptr<SlideTransition> transition_;
    SlideTextVariables variables_{*this};  // refers to this slide, never copied
};

// The index of the first slide with the id, 0 when none has it; FindSlide gives that slide
// or null.
int FindSlideIndex(const std::vector<std::unique_ptr<SlideRecord>>& slides, DWORD id);
SlideRecord* FindSlide(const std::vector<std::unique_ptr<SlideRecord>>& slides, DWORD id);

// The button face colour of blank slides' thumbnails (0x00BBGGRR).
inline constexpr COLORREF kButtonFaceColour = 0xF0F0F0;
// A 96 x 96 thumbnail of the button face colour at the thumbnail's quality.
void MakeBlankThumbnail(JpegBitmap& thumbnail);
