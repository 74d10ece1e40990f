#pragma once
// The text object: one text in one font with an alignment, over a background, with its
// own entry and exit effects (the text styles None, Fade, Slide, Zoom).

#include <array>
#include <string>
#include <vector>

#include <QRectF>

#include "content/FontProps.h"
#include "content/TAGBackground.h"
#include "content/TandGObj.h"
#include "content/TextBoxField.h"

class QPainter;

class TAGTextBox : public TandGObj {
  public:
    // Text property categories of ApplyProperties.
    enum TextCategory : int {
        kColourCategory = 1,
        kFaceCategory = 2,
        kSizeCategory = 3,
        kAlignmentCategory = 4,
        kBoldCategory = 5,
        kItalicCategory = 6,
        kDropShadowCategory = 7
    };

    class Effect : public DanceEffect {
      public:
        // "None", timing 0.
        Effect();
        // A clone of the text registry's prototype at the index.
        explicit Effect(std::size_t styleIndex);
        explicit Effect(std::unique_ptr<PMDanceEffect> style);

      protected:
        const EffectStyleList& Styles() const override;
    };

    // The rectangle (2000, 4200, 7000, 5800), the default font, no text, an invisible
    // background, no effects.
    TAGTextBox();
    TAGTextBox(const TAGTextBox& other) = default;
    TAGTextBox& operator=(const TAGTextBox& other) = default;

    bool operator==(const TandGObj& other) const override;
    std::unique_ptr<TandGObj> Clone() const override;
    // 1 to 7 from another text box (colour, face, size, alignment, bold, italic, drop
    // shadow); 10 to 14 from the source's background; 20 and any other number: effects
    // (whole from a text box, only their timing from other objects).
    bool ApplyProperties(const TandGObj& source, int category) override;
    TAGBackground* GetBackground() override { return &background; }
    void CollectMissingFiles(MissingFileList& paths) override { background.CollectMissingFiles(paths); }
    // The action's texts, then the text.
    void ExpandVariables(const TextVariableSlide* slide) override;
    void SetScale(double scale) override { background.fill.scale = scale; }
    void SetSlideSize(int width, int height) override { slideSize_ = SIZE{width, height}; }
    // As given by SetSlideSize; (0, 0) until then.
    const SIZE& SlideSize() const { return slideSize_; }
    // Font, text, background, entry effect, exit effect.
    void Store(CArchive& ar) const override;
    // Files up to build 3445 hold a fill and a bevel in place of the background.
    void Load(CArchive& ar, ShowArchiveContext& context) override;
    // The text box of object lists before build 3339, rectangle and action included.
    void LoadLegacy(CArchive& ar, ShowArchiveContext& context);
    DanceEffect& GetEntryEffect() override { return entry; }
    DanceEffect& GetExitEffect() override { return exit; }

    // ---- drawing; area is the pixel rectangle of the slide or group -----------------------
    // The background and the text (its variables expanded for the slide, when given) in the
    // box, turned by the rotation.
    void Draw(QPainter& painter, const RECT& area, const TextVariableSlide* slide) const override;
    // Draw without a slide, with the characters [start, end) hatched.
    void DrawWithSelection(QPainter& painter, const RECT& area, int start, int end) const;
    // One rectangle per character (area pixels, before the rotation) and one for the end.
    std::vector<QRectF> MeasureCharacters(const RECT& area) const;
    // The caret index for a point (area pixels).
    int HitTestCharacter(const RECT& area, int x, int y) const;
    // The caret's top and bottom.
    std::array<POINT, 2> GetCaretLine(const RECT& area, int index) const;
    // What DrawWithSelection draws differently after the text changed from before, and the
    // selection from [startBefore, endBefore) to [start, end): a rectangle of area pixels
    // holding every pixel that differs (the whole box when the lines moved).
    QRect ChangedDrawing(const RECT& area, const std::wstring& before, int startBefore, int endBefore,
                         int start, int end) const;
    // Whether the text reads right to left at the character.
    bool IsRightToLeftAt(int index) const;

    // The box's text field in a movie whose objects stand in area (twips) and whose frame
    // is frameHeight twips high: its font height, the room of its text and the box's
    // height, in twips from the box's top-left corner. The field's bounds are the room with
    // the players' gutter around it.
    TextBoxField MovieField(const RECT& area, int frameHeight) const;

    FontProps font;
    std::wstring text;  // lines end in "\n"
    TAGBackground background;
    Effect entry;
    Effect exit;
    // Horizontal text margin in 1/480 of the slide height; no dialog or file changes it.
    std::int32_t margin = 5;
    // Right-to-left paragraphs in the movie's text layout; no dialog or file changes it.
    bool rightToLeft = false;

  private:
    SIZE slideSize_{0, 0};  // movie pixels; none yet
};
