#pragma once
// The graphic objects without a media file of their own: a shape (a filled glyph or
// rounded rectangle), a group of objects that can change what it shows under the pointer,
// and a slide-navigation button showing the thumbnail of the slide it jumps to.

#include "content/TAGBackground.h"
#include "content/TagObjectList.h"
#include "content/TandGObj.h"

class TAGShape : public TAGGraphic {
  public:
    // A grey glyph '2' of the symbol font with a shadow.
    TAGShape();
    explicit TAGShape(const TAGGraphic& graphic);

    bool operator==(const TandGObj& other) const override;
    std::unique_ptr<TandGObj> Clone() const override;
    // 10 to 14 from the source's background, 20 effects from a graphic source.
    bool ApplyProperties(const TandGObj& source, int category) override;
    TAGBackground* GetBackground() override { return &background; }
    void SetScale(double scale) override { background.fill.scale = scale; }
    void Store(CArchive& ar) const override;
    // Files before build 3446 hold a font name, a glyph and a fill.
    void Load(CArchive& ar, ShowArchiveContext& context) override;
    void Draw(QPainter& painter, const RECT& area, const TextVariableSlide* slide) const override;

    TAGBackground background;
};

class TAGGroup : public TAGGraphic {
  public:
    // What the group shows while the pointer is over it or not.
    enum MouseOverMode : std::int32_t { kShowAll = 0, kHideTop = 1, kHideAll = 2 };
    // Groups inside groups deeper than this are refused when read.
    static constexpr int kMaxNesting = 32;

    TAGGroup();
    TAGGroup(const TAGGroup& other) = default;
    TAGGroup& operator=(const TAGGroup& other) = default;

    bool operator==(const TandGObj& other) const override;
    std::unique_ptr<TandGObj> Clone() const override;
    bool IsNavigationGroup() const override { return linkedToNavigation; }
    void CollectMissingFiles(MissingFileList& paths) override { members.CollectMissingFiles(paths); }
    // The group's own action texts, then every member's, for the slide (a linked group:
    // for its navigation target).
    void ExpandVariables(const TextVariableSlide* slide) override;
    void SetSlideSize(int width, int height) override;
    // Members (a stored list), link byte, u32 mode over, u32 mode not over.
    void Store(CArchive& ar) const override;
    // Before build 3677 no link byte, before 4412 no modes.
    void Load(CArchive& ar, ShowArchiveContext& context) override;
    // The members in order, placed in the group's rectangle and turned with it; a linked
    // group gives them its navigation target as their slide (on the document's thread).
    void Draw(QPainter& painter, const RECT& area, const TextVariableSlide* slide) const override;

    // Converts the object's rectangle (in the units of the group's container) into 1/10,000
    // of the group's rectangle and appends it.
    void AddMember(std::unique_ptr<TandGObj> object);
    // The first slide-navigation member, or null.
    TandGObj* FindSlideNav();
    // A group linked to navigation gives its first slide-navigation member its mouse-over
    // style and action.
    void SyncNavigationAction();
    // The slide a linked group navigates to: the current document's slide with the action's
    // id (Jump to a Slide) or at its position (Jump to a Slide Index); otherwise, without a
    // document or such a slide, the empty slide.
    const TextVariableSlide& GetNavigationTarget() const;

    TagObjectList members;  // rectangles in 1/10,000 of the group's rectangle
    bool linkedToNavigation = false;
    std::int32_t modeOver = kShowAll;
    std::int32_t modeNotOver = kShowAll;
};

class TAGSlideNav : public TAGGraphic {
  public:
    // An invisible background, full-size thumbnail, a jump to slide id 0, aspect free.
    TAGSlideNav();
    explicit TAGSlideNav(const TAGGraphic& graphic);

    bool operator==(const TandGObj& other) const override;
    std::unique_ptr<TandGObj> Clone() const override;
    // 10 to 14 from the source's background, 30 thumbnail size, 31 crop flag (from
    // another button), others as any graphic object.
    bool ApplyProperties(const TandGObj& source, int category) override;
    TAGBackground* GetBackground() override { return &background; }
    // Background, u32 thumbnail size, crop byte.
    void Store(CArchive& ar) const override;
    // Before build 3446 nothing; before 4207 no crop byte.
    void Load(CArchive& ar, ShowArchiveContext& context) override;
    // The background and the target slide's stored thumbnail in the rectangle shrunk to
    // the thumbnail size; half-transparent black without a target. Nothing without a
    // document; on worker threads (list icons) always the black stand-in.
    void Draw(QPainter& painter, const RECT& area, const TextVariableSlide* slide) const override;

    TAGBackground background;
    std::int32_t thumbnailSize = 100;  // percent of the rectangle
    // True: the slide's picture fills the thumbnail and is cropped; false: fitted inside.
    bool cropThumbnail = false;
};

// For a group linked to navigation, TAGGroup::SyncNavigationAction; nothing for others.
void SyncNavigationAction(TandGObj& object);
