#pragma once
// Draws a runtime's display list with QPainter: shapes (solid, gradient and bitmap fills,
// lines), texts, video pictures, colour transforms, clip layers as masks; filters, blend
// modes and cached pictures through an offscreen layer per object, within a frame's budget
// of work.
// Outlines are built once per character; text layouts once per field text; a static text's
// glyphs are drawn from its fonts' outlines where they stand.

#include <QPainter>
#include <QTransform>
#include <atomic>
#include <unordered_map>
#include <vector>

#include "platform/swfplayer/display/Runtime.h"
#include "platform/swfplayer/display/TextLayout.h"
#include "platform/swfplayer/render/DrawnWork.h"

namespace swfplayer {

class Renderer {
  public:
    // The work of one frame's filters, blend modes and cached pictures, in passes over a
    // pixel (a few nanoseconds each): a 1280 x 720 stage of twenty filtered clips with
    // ordinary blurs takes a sixth of it, a hostile frame a tenth of a second at most. Past
    // it objects are drawn without their filters (a hostile movie's huge blurs or thousands
    // of filtered objects). A host may narrow it.
    static constexpr double kMaxFrameWork = double(1 << 25);
    void SetMaxFrameWork(double work) { maxFrameWork_ = work; }
    // What the next DrawSource (a script's draw) may do, in pixel passes: its layers and
    // filters (within the frame's bound besides), and the pixels of every shape, text,
    // picture and bitmap it paints, with the pixels of the script's bitmaps it shows, each
    // counted before it is drawn. What the work cannot pay for is left out.
    void SetSourceWork(double work) { sourceWork_ = work; }
    // The pixel passes the last DrawSource spent, and whether it left something out.
    double SourceWorkDone() const { return sourceWorkDone_; }
    bool SourceCut() const { return sourceCut_; }
    // What scripts draw, in pixels of edges a frame (DrawnWork.h): a 1280 x 720 stage hatched
    // every other pixel both ways with lines takes under half of it; a hostile drawing of
    // edges crossing the view stops near a tenth of a second. Past it the rest of the
    // frame's drawings is left out, with a line in the log once per clip.
    static constexpr double kMaxDrawnWork = double(1 << 22);
    // The objects a frame draws, a clip to masks' outlines counting kClipObjects objects (a
    // clip is made at the picture's size): the objects a movie may hold (Runtime::kMaxObjects)
    // take a tenth of a second or so, so that no ordinary frame comes near it. Past it the rest
    // of the frame is left out, with a line in the log.
    static constexpr double kMaxFrameObjects = 250000;
    static constexpr double kClipObjects = 64;

    // A flag the program sets when it ends: while it is set, what is left of a frame is left out.
    void SetStopFlag(const std::atomic<bool>* flag) { stop_ = flag; }

    // Draws the display list with stage twips mapped to device pixels by stage.
    void Draw(QPainter& painter, const Runtime& runtime, const QTransform& stage);
    // A script's BitmapData.draw: the object's own content (not its placement) drawn with
    // world and color, as if it stood alone on a stage.
    void DrawSource(QPainter& painter, const DisplayObject& object, const QTransform& world,
                    const ColorTransform& color);
    // The object's outline in device coordinates (for masks and hit tests); a hidden object
    // has none unless evenHidden (a mask's outline counts whether it is shown or not).
    QPainterPath Coverage(const DisplayObject& object, const QTransform& world, bool evenHidden = false);
    // What a mask lets show, in device coordinates: the union of its fills (each as drawn, a
    // script's even-odd) and its children's, whichever way each part's outlines turn; lines
    // and the masks of its children do not count. Hidden objects count with evenHidden.
    QPainterPath MaskCoverage(const DisplayObject& mask, const QTransform& world, bool evenHidden);
    // The outline of a character of movie as placed (a sprite's first frame, a button's
    // hit-test state) in device coordinates, without making an instance of it: the hit area
    // of a button's hit-test state.
    QPainterPath CharacterCoverage(const Movie& movie, std::uint16_t id, const QTransform& world);
    // The object's bounds in device coordinates; painted: grown by the filters of what it
    // holds, as far as their pictures reach, and by the outer pixels of fields' borders.
    QRectF Bounds(const DisplayObject& object, const QTransform& world, bool painted = false);
    // The matrix an object is drawn with (object twips to device pixels), whole-pixel
    // placement of cached clips it lies in included.
    QTransform DrawnWorld(const DisplayObject& object, const QTransform& stage) const;
    // Whether the bottom object of the display list is an opaque picture covering area (in
    // device pixels): then nothing under it needs drawing.
    bool BottomCovers(const Runtime& runtime, const QTransform& stage, const QRectF& area);

  private:
    void DrawList(QPainter& p, const DisplayList& list, const QTransform& world, const ColorTransform& color);
    void DrawObject(QPainter& p, const DisplayObject& object, const QTransform& parentWorld,
                    const ColorTransform& parentColor);
    void DrawContent(QPainter& p, const DisplayObject& object, const QTransform& world,
                     const ColorTransform& color);
    // drawnBy: the clip whose script drew the shape (drawn within the frame's allowance).
    void DrawShape(QPainter& p, const Shape& shape, const QTransform& world, const ColorTransform& color,
                   const DisplayObject* drawnBy = nullptr);
    void DrawVideo(QPainter& p, const VideoObject& video, const QTransform& world,
                   const ColorTransform& color);
    void DrawFieldImages(QPainter& p, const EditTextObject& field, const QTransform& world,
                         const ColorTransform& color);
    void DrawBitmap(QPainter& p, const BitmapObject& bitmap, const QTransform& world,
                    const ColorTransform& color);
    void DrawRuns(QPainter& p, const std::vector<TextRun>& runs, const QTransform& world,
                  const ColorTransform& color);
    // Objects with filters, a blend mode or a cached picture: drawn alone into a layer,
    // filtered, and put on what lies under as their blend mode says.
    void DrawLayered(QPainter& p, const DisplayObject& object, const QTransform& world,
                     const ColorTransform& color);
    // In a script's draw: counts what painting the object itself (not what it holds) costs
    // against the draw's work; false (and the draw cut) when the work cannot pay it.
    bool PayToPaint(QPainter& p, const DisplayObject& object, const QTransform& world,
                    const ColorTransform& color);
    // In a script's draw: the first edges of path (world: to device pixels) that what the draw
    // may still spend pays for, each costing kEdgePixelPasses a pixel of its length (DrawnWork.h),
    // paid; past it the rest is left out and the draw is cut.
    QPainterPath PaidEdges(const QPainterPath& path, const QTransform& world, const EdgeCosts& costs);
    // A line in the movie's notes, once per movie.
    void Note(bool& noted, const std::string& line);
    // Takes objects from what the frame may still draw; false (noted) when they are past it.
    bool Afford(double objects);
    QBrush Brush(const FillStyle& style, const ColorTransform& color, bool& smooth);
    // A fill from a script's bitmap: tiled, or with its edge pixels going on past its sides.
    void FillWithPixels(QPainter& p, const QPainterPath& path, const FillStyle& style,
                        const QTransform& world, const ColorTransform& color);
    const QImage& Colored(const BitmapCharacter& bitmap, const ColorTransform& color);
    // Text layouts read the fonts of the object's own movie: hit tests draw nothing and so
    // have no movie of their own.
    QPainterPath CharacterCoverage(const Movie& movie, std::uint16_t id, const QTransform& world, int nesting,
                                   int& budget);
    // Whether a static text is within what the player draws (noted once when not).
    bool StaticTextShown(const Movie& movie, const TextCharacter& text);
    void DrawStaticText(QPainter& p, const Movie& movie, const TextCharacter& text, const QTransform& world,
                        const ColorTransform& color);
    // The parts of a mask, each filled by its own rule.
    void MaskParts(const DisplayObject& object, const QTransform& world, bool evenHidden,
                   std::vector<QPainterPath>& parts);

    const Movie* movie_ = nullptr;
    // The movies whose pictures have begun this frame (DecodedBitmaps::NewFrame), once each.
    std::vector<const Movie*> framed_;
    float stageScale_ = 1;
    QTransform stage_;  // stage twips to device pixels
    std::unordered_map<const TextCharacter*, std::size_t> textElements_;  // StaticTextElements
    int nesting_ = 0;
    double maxFrameWork_ = kMaxFrameWork;
    double frameWork_ = 0;  // pixel passes the frame's layers and filters may still make
    double drawnWork_ = 0;  // pixels of edges the frame's drawings may still take
    // A script's draw (DrawSource): what it may spend, what it spent, whether it left some
    // out, and the part of its target it draws in.
    bool paying_ = false;
    double sourceWork_ = 0, sourceWorkDone_ = 0;
    bool sourceCut_ = false;
    const QPaintDevice* sourceTarget_ = nullptr;
    QRect sourceClip_;
    double objectWork_ = 0;  // objects the frame may still draw
    const std::atomic<bool>* stop_ = nullptr;
    std::vector<QImage*> groups_;   // the layers being drawn into, innermost last
    const Movie* noted_ = nullptr;  // the movie the flags below are for
    bool notedBudget_ = false, notedSize_ = false, notedObjects_ = false, notedText_ = false;
    QImage uncached_;  // a colour-transformed picture the budget had no room to keep
    const BitmapCharacter* uncachedOf_ = nullptr;
    ColorTransform uncachedTransform_;
};

}  // namespace swfplayer
