#pragma once
// The text-and-graphics objects placed on slides, on the master slide and in groups: the
// polymorphic base TandGObj (rectangle, mouse-over style and click action, the slides a
// pinned master object is hidden on, rotation) and the base TAGGraphic of every object but
// the text box (entry and exit effects, keep-aspect flag).
//
// Rectangles are in 1/10,000 of the containing area: the slide (or movie frame), or the
// rectangle of the group that holds the object.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/DanceEffect.h"
#include "content/MouseAction.h"
#include "showcore/MissingFiles.h"
#include "showcore/ShowArchive.h"
#include "platform/wintypes.h"

class QPainter;
class TAGBackground;
class TextVariableSlide;

// The slides on which a pinned master object is hidden.
struct SlideIdSet {
    // A pinned master object stays on screen across slides, on every slide not listed.
    bool pinned = false;
    // Editor state: the slide being edited is in the list. Neither stored nor compared.
    bool hiddenHere = false;
    std::vector<std::int32_t> ids;

    bool Contains(std::int32_t slideId) const;
    // Adds the slide (once) when hiddenHere is set, else removes it.
    void SetHiddenHere(std::int32_t slideId);

    friend bool operator==(const SlideIdSet& a, const SlideIdSet& b) {
        return a.pinned == b.pinned && a.ids == b.ids;
    }
};

class TandGObj {
  public:
    enum Type : std::int32_t {
        kTextBox = 0,
        kPicture = 1,
        kSwfMovie = 2,
        kShape = 3,
        kGroup = 4,
        kSlideNav = 5
    };
    static constexpr std::int32_t kTypeCount = 6;
    // Mouse-over styles, as the button dialog lists them.
    enum MouseOverStyle : std::int32_t {
        kFlat = 0,
        kPush,
        kPop,
        kHot,
        kHotPop,
        kCold,
        kColdPop,
        kMagnify,
        kGlow,
        kSpotlight,
        kMagnifyMore,
        kMagnifyMax
    };
    // Property categories of ApplyProperties (backgrounds take 10 to 14, text boxes 1 to 7).
    enum Category : int { kEffectsCategory = 20, kThumbnailSizeCategory = 30, kCropThumbnailCategory = 31 };

    virtual ~TandGObj() = default;

    // The same class and equal stored fields.
    virtual bool operator==(const TandGObj& other) const = 0;
    bool operator!=(const TandGObj& other) const { return !(*this == other); }
    virtual std::unique_ptr<TandGObj> Clone() const = 0;
    virtual bool IsNavigationGroup() const { return false; }
    // Takes the properties of a category from another object; true when something applied.
    virtual bool ApplyProperties(const TandGObj& source, int category);
    // The background other objects may take properties from, or null.
    virtual TAGBackground* GetBackground() { return nullptr; }
    const TAGBackground* GetBackground() const { return const_cast<TandGObj*>(this)->GetBackground(); }
    virtual void CollectMissingFiles(MissingFileList& paths) { (void)paths; }
    // Expands the text variables of the object's texts for the slide (nothing for null):
    // here the URL of a hyperlink and the subject and body of a mail action.
    virtual void ExpandVariables(const TextVariableSlide* slide);
    // The drawing scale (area height / 480) before drawing.
    virtual void SetScale(double scale) { (void)scale; }
    // The slide's size in the movie's pixels, for what draws as the movie lays it out at
    // that size (a text box's lines); not stored. Until it is given, the size the drawing
    // scale makes of the area.
    virtual void SetSlideSize(int width, int height) {
        (void)width;
        (void)height;
    }
    // Draws the object for the editor and the previews; area is the pixel rectangle of the
    // slide (or of the group holding it); the slide expands text variables when given.
    // Nothing is thrown: what cannot be read is drawn as a stand-in or left out.
    virtual void Draw(QPainter& painter, const RECT& area, const TextVariableSlide* slide) const = 0;
    // The class's own fields; the base fields and the type code are the list's.
    virtual void Store(CArchive& ar) const = 0;
    virtual void Load(CArchive& ar, ShowArchiveContext& context) = 0;
    virtual DanceEffect& GetEntryEffect() = 0;
    virtual DanceEffect& GetExitEffect() = 0;
    const DanceEffect& GetEntryEffect() const { return const_cast<TandGObj*>(this)->GetEntryEffect(); }
    const DanceEffect& GetExitEffect() const { return const_cast<TandGObj*>(this)->GetExitEffect(); }

    std::int32_t GetType() const { return type_; }

    // The rectangle in the area's units (pixels when drawing, twips for the movie), each
    // edge to the nearest unit.
    RECT GetPixelRect(const RECT& area) const;
    // A rectangle inside the area back in 1/10,000 of the area.
    static RECT ToRelativeRect(const RECT& rectangle, const RECT& area);
    // Text boxes never keep their aspect; the others when their flag is set.
    static bool KeepsAspectRatio(const TandGObj& object);
    // The rectangle grown to the box around its rotated self, in 1/10,000 of the area.
    RECT GetRotatedBounds(const RECT& area) const;
    // The rotated corners in area pixels (inflated by 2 pixels when asked), from the
    // top-left clockwise and back to the first: five points.
    std::array<POINT, 5> GetOutline(const RECT& area, bool inflate) const;

    // The base fields (after the type code): rectangle, mouse-over style, mouse action,
    // pinned byte, and for a pinned object the id count and ids, then the rotation.
    void StoreBase(CArchive& ar) const;
    void LoadBase(CArchive& ar, ShowArchiveContext& context);
    // The action part alone, as the base fields and the lists before build 3339 hold it:
    // the mouse-over style (from build 3232) and the mouse action.
    void LoadLegacyAction(CArchive& ar, ShowArchiveContext& context);

    RECT rect{0, 0, 10000, 10000};
    std::int32_t mouseOverStyle = kFlat;
    MouseAction action;
    SlideIdSet slideIds;
    std::int32_t rotation = 0;  // degrees about the rectangle's centre, clockwise on screen
    bool selected = false;      // editor state: not stored, compared or copied

  protected:
    explicit TandGObj(Type type) : type_(type) {}
    // Copies start unselected; assignment keeps the target's selection.
    TandGObj(const TandGObj& other);
    TandGObj& operator=(const TandGObj& other);
    // The base fields equal (not the editor state).
    bool BaseEquals(const TandGObj& other) const;

  private:
    std::int32_t type_;
};

// The base of every object but the text box.
class TAGGraphic : public TandGObj {
  public:
    class Effect : public DanceEffect {
      public:
        // "None", timing 0.
        Effect();
        // A clone of the graphic registry's prototype at the index.
        explicit Effect(std::size_t styleIndex);
        // Takes the style over (timing 0).
        explicit Effect(std::unique_ptr<PMDanceEffect> style);

      protected:
        const EffectStyleList& Styles() const override;
    };

    bool ApplyProperties(const TandGObj& source, int category) override;
    DanceEffect& GetEntryEffect() override { return entry; }
    DanceEffect& GetExitEffect() override { return exit; }

    Effect entry;
    Effect exit;
    // The editing canvas keeps the rectangle's proportions while resizing.
    bool keepAspect = true;

  protected:
    explicit TAGGraphic(Type type) : TandGObj(type) {}
    TAGGraphic(const TAGGraphic&) = default;
    TAGGraphic& operator=(const TAGGraphic&) = default;
    bool GraphicEquals(const TAGGraphic& other) const;
    // Entry effect, exit effect, keep-aspect byte.
    void StoreGraphic(CArchive& ar) const;
    void LoadGraphic(CArchive& ar, ShowArchiveContext& context);
};

// True when the text holds "^(" and, after it, ")".
bool HasTextVariable(const std::wstring& text);
// The text without any U+000D.
std::wstring StripCarriageReturns(const std::wstring& text);
