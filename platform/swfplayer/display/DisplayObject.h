#pragma once
// Instances on the stage: the objects a timeline places (shapes, sprites, buttons, texts,
// videos) and the sprite clips with their own display lists and frame position. The
// runtime (Runtime.h) creates them and moves their timelines.

#include <QTransform>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/swfplayer/display/BitmapData.h"
#include "platform/swfplayer/display/HtmlText.h"
#include "platform/swfplayer/display/TextLayout.h"
#include "platform/swfplayer/display/TextEditing.h"
#include "platform/swfplayer/display/Drawing.h"
#include "platform/swfplayer/movie/Characters.h"
#include "platform/swfplayer/movie/MemoryBudget.h"
#include "platform/swfplayer/sound/SoundTransform.h"
#include "platform/swfplayer/video/VideoSource.h"

namespace swfplayer {

class Clip;
class EditTextObject;
class Runtime;

enum class ObjectType { Shape, Morph, Sprite, Button, Text, EditText, Video, Bitmap };

// An object's instance name, its characters counted in the movie's budget: a script may
// give each of thousands of clips a name of megabytes. A name past the budget throws
// MemoryExceeded and the old one stays.
class InstanceName {
  public:
    explicit InstanceName(std::shared_ptr<MemoryBudget> budget) : charge_(std::move(budget)) {}
    InstanceName(const InstanceName&) = delete;
    // Takes the other's text; the charge stays each one's own.
    InstanceName& operator=(const InstanceName& other) { return *this = other.name_; }

    InstanceName& operator=(const std::string& name) {
        charge_.Set(name.size());
        name_ = name;
        return *this;
    }
    InstanceName& operator=(std::string&& name) {
        charge_.Set(name.size());
        name_ = std::move(name);
        return *this;
    }
    operator const std::string&() const { return name_; }
    operator std::string_view() const { return name_; }
    const std::string& Text() const { return name_; }
    bool empty() const { return name_.empty(); }
    std::size_t size() const { return name_.size(); }
    friend bool operator==(const InstanceName& a, std::string_view b) { return a.name_ == b; }

  private:
    BudgetShare charge_;
    std::string name_;
};

class DisplayObject {
  public:
    DisplayObject(ObjectType t, const Character* c, Clip* p, Runtime& rt);
    virtual ~DisplayObject() = default;
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    // Sets the fields the placement carries.
    void Apply(const Place& place);
    // The path from the root in dot form ("_level0.a.b").
    std::string Path() const;

    ObjectType type;
    const Character* character;
    Clip* parent;
    Runtime& runtime;
    int depth = 0;
    QTransform matrix;
    ColorTransform color;
    int ratio = 0;
    InstanceName name;
    int clipDepth = 0;
    std::vector<Filter> filters;
    int blend = 0;  // 0 and 1 normal, 2 layer ... 14 hard light, as the placement has it
    bool cacheAsBitmap = false;
    std::optional<QColor> opaqueBackground;
    bool visible = true;
    // A script's _focusrect on this button or clip (SWF 6 on): none follows the movie's.
    std::optional<bool> focusRect;
    int createdFrame = -1;     // the parent's frame that placed it; -1 when a script made it
    std::uint64_t serial = 0;  // creation order, unique in the runtime
    // What a script's Sound on this object set: its sounds and its children's pass it.
    SoundTransform sound;

    // The scales and rotation as a script last set them, kept while the matrix they made
    // stands: read back from the matrix, a negative scale would come back positive and
    // turned half round, and every value with rounding noise.
    struct ScriptScale {
        QTransform made;
        double xscale, yscale;  // percent
        double rotation;        // degrees
        double skew;            // radians from the x axis' turn to the y axis'
    };
    std::optional<ScriptScale> scriptScale;

    // The clip a script set as this object's mask (setMask), and for a mask the object it
    // masks: a mask is not drawn itself. Empty or null once either is gone.
    std::shared_ptr<DisplayObject*> mask, masks;
    // Shows only this rectangle (twips, in the object's space) at the object's origin.
    std::optional<QRectF> scrollRect;
};

using DisplayList = std::map<int, std::unique_ptr<DisplayObject>>;

class Clip : public DisplayObject {
  public:
    Clip(const Character* c, const Timeline& t, Clip* p, Runtime& rt)
        : DisplayObject(ObjectType::Sprite, c, p, rt), timeline(&t) {}

    int FrameCount() const { return static_cast<int>(timeline->frames.size()); }
    // Finds a child by instance name (ignoring case before version 7).
    DisplayObject* Child(const std::string& name) const;

    // The runtime of the movie loaded into this clip, of which it is the root (Runtime.h):
    // first, so that it goes after the children it made.
    std::shared_ptr<Runtime> loadedRuntime;
    const Timeline* timeline;
    int frame = -1;  // 0-based; -1 before the first frame is entered
    bool playing = true;
    bool skipAdvance = false;  // placed during this tick: it advances from the next one
    DisplayList children;
    std::vector<ClipAction> clipActions;
    bool removed = false;
    bool loaded = false;          // its content was loaded (a movie, a picture) or unloaded
    std::size_t loadedBytes = 0;  // the loaded file's length (a movie's uncompressed)
    // A loaded picture's address: the _url of its clip and of the clips made inside it.
    std::string pictureUrl;

    // The named children's depths by a hash of their lower-case names, for Child (the names
    // stay the children's own): kept up by the runtime as it adds, removes, renames and moves
    // children; rebuilt when the list changed behind it. Unnamed children (shapes, static
    // text) are not in it: a thousand of them cost nothing to add or take away.
    mutable std::unordered_multimap<std::uint64_t, int> names;
    mutable std::size_t namesFor = static_cast<std::size_t>(-1);  // the list's size it matches
    void Indexed(const DisplayObject& added);                     // just added to children
    void Unindexed(const DisplayObject& leaving);                 // about to leave children
    // A listed child now stands at its depth under its name, having stood at depth under
    // name before (moved, renamed).
    void Reindexed(const DisplayObject& child, const std::string& name, int depth);
    void Unindex() { namesFor = static_cast<std::size_t>(-1); }
    std::unique_ptr<Drawing> drawing;  // what scripts drew, beneath the children
    // A text field bound to a variable has been among its children: a variable set on the
    // clip looks for fields to show it (most clips never have one).
    bool boundFields = false;
    // Fields elsewhere whose variable names one of this clip's ("m.test" for the clip m),
    // as far as their bindings have been resolved; a few at most.
    std::vector<std::shared_ptr<DisplayObject*>> remoteFields;
    // Set on the clip that holds a field's pictures: scripts and geometry see the field as
    // its children's parent (ParentOf).
    EditTextObject* pictureField = nullptr;
};

class ButtonObject : public DisplayObject {
  public:
    enum State { Up = 1, Over = 2, Down = 4, Hit = 8 };
    ButtonObject(const ButtonCharacter* b, Clip* p, Runtime& rt)
        : DisplayObject(ObjectType::Button, b, p, rt) {}
    const ButtonCharacter& Button() const { return *static_cast<const ButtonCharacter*>(character); }

    int state = Up;
    DisplayList children;  // the records of the current state
};

// A text field: placed from a DefineEditText or made by a script. It takes the character's
// settings when made; from then on scripts change its own (EditText.cpp).
class EditTextObject : public DisplayObject {
  public:
    EditTextObject(const EditTextCharacter* e, Clip* p, Runtime& rt);
    // Binds the field to a variable of its timeline (none when empty). The name counts in
    // the movie's budget with the field: past it MemoryExceeded, the old one kept.
    void SetVariable(std::string name);
    const EditTextCharacter& Field() const { return *static_cast<const EditTextCharacter*>(character); }

    // The most characters a field holds; text set, replaced, typed or bound past it is cut
    // there. Flash keeps longer text, but nothing past the first kMaxShownChars is laid out,
    // and this keeps a script that grows a field in a loop to bounded memory and work.
    static constexpr std::size_t kMaxChars = 1u << 20;

    // The plain text (paragraphs end at '\r').
    const std::wstring& Text() const { return content.Text(); }
    // Replaces the whole text with s in the new-text format ("\r\n" and '\n' become '\r').
    void SetText(const std::wstring& s);
    // Reads s as HTML (in the new-text format, styled by the style sheet when one is set).
    void SetHtmlText(const std::wstring& s);
    // The content as Flash's HTML, cut after most characters (a caller that holds no more
    // refuses a longer one).
    std::wstring HtmlText(std::size_t most = std::wstring::npos) const;
    // Replaces the characters from begin to end with s, in format when given, else in the
    // format of the character at begin (the new-text format when the field is empty).
    void ReplaceText(std::size_t begin, std::size_t end, const std::wstring& s,
                     const TextFormat* format = nullptr);
    // Shows a bound variable's value (as HTML in an HTML field); nothing when it is the
    // value shown already.
    void ShowVariable(const std::wstring& value);
    // The bound variable now holds value, which the field shows already.
    void VariableShown(std::wstring value);
    // Call after changing the content or settings: lays the text out again where needed and
    // fits the bounds when the field sizes itself.
    void Changed();
    // Sets the members format sets on the characters from begin to end (FormattedText::Apply),
    // the copies of its strings charged first: past the budget MemoryExceeded, nothing changed.
    // Then pay, when given, is told the bytes the copies take (whatever it throws leaves the
    // field unchanged).
    void ApplyFormat(std::size_t begin, std::size_t end, const TextFormat& format,
                     const std::function<void(std::size_t copied)>& pay = {});
    // Call after changing a setting that holds text (restrictRule, newFormat): it counts in
    // the movie's budget with the field; past it MemoryExceeded.
    void SettingsChanged() const { Account(); }
    // The style sheet's formats the field's HTML is read with (none without a sheet), counted
    // in the movie's budget with the field.
    const std::optional<StyleFormats>& Styles() const { return styles_; }
    void SetStyles(std::optional<StyleFormats> styles);
    // The layout of the text as it stands (kept until the next change).
    const EditTextLayout& Layout() const;
    // Lines a field shows at once from its scroll position, the largest scroll values.
    int MaxScroll() const;
    int BottomScroll() const;
    double MaxHScroll() const;  // pixels

    QRectF bounds;  // twips, the field's own coordinates
    FormattedText content;
    TextFormat newFormat = TextFormat::Defaults();
    bool wordWrap = false, multiline = false, password = false, border = false, background = false;
    bool html = false, embedFonts = false, selectable = true, editable = false, condenseWhite = false;
    bool mouseWheelEnabled = true;
    enum class AutoSize { None, Left, Center, Right } autoSize = AutoSize::None;
    std::uint32_t borderColor = 0, backgroundColor = 0xffffff;  // 0xRRGGBB
    int maxChars = 0;                                           // 0 or less: no limit
    std::optional<std::wstring> restrictRule;                   // the characters typing takes (TextEditing.h)
    std::optional<std::uint32_t> tabIndex;
    std::string variable;
    std::string antiAliasType = "normal", gridFitType = "pixel";
    double sharpness = 0, thickness = 0;
    int scroll = 1;  // the first line shown, from 1
    // Its variable, in a clip other than its parent, was set since it last showed it.
    bool variableStale = false;
    double hscroll = 0;  // pixels
    std::uint64_t revision = 0;
    TextSelection selection;  // the caret and the selection while it is typed into

    // The clips of the pictures its img tags name (movie clip symbols and files), made by
    // the script host for the content (Runtime::QueuePictures): children of a clip that stands
    // in for the field as their parent and is on no display list; the runtime makes it when
    // a first picture needs it (Runtime::PictureHolder). Each is found by its depth there (a
    // loaded file replaces the clip that asked for it).
    std::unique_ptr<Clip> pictures;
    struct PictureClip {
        std::uint64_t key;     // the image's (FormattedText::Image::key)
        int depth;             // in pictures' children
        std::uint64_t serial;  // of the clip standing there when last seen
        QRectF natural;        // its size as made or loaded, twips; what width and height scale
    };
    std::vector<PictureClip> pictureClips;
    // The keys of the pictures the clips were last made for; the content's differ while the
    // field waits in the runtime's list.
    std::vector<std::uint64_t> picturesMadeFor;
    bool picturesDue = false;
    // The natural bounds of the picture with key (twips, its own space): empty until it has
    // a clip with a size.
    QRectF PictureBounds(std::uint64_t key) const;
    // Moves each picture's clip to its place in the layout, scaled to the width and height
    // given when both are (a clip as made keeps its own scale otherwise); done as the text is
    // laid out again.
    void PlacePictures() const;
    // Call when a clip may have taken another's place (made, or a load completed): its size
    // is taken, the text laid out again around it and the clips placed.
    void PicturesLoaded();

  private:
    void PicturesChanged();
    void PlacePictures(const EditTextLayout& layout) const;
    // Charges the content and its layout, the settings that hold text (and more, content
    // read but not yet the field's) to the movie's budget; past it MemoryExceeded.
    void Account(std::size_t more = 0) const;
    std::uint64_t nextImageKey_ = 0;
    std::optional<StyleFormats> styles_;
    std::size_t stylesBytes_ = 0;
    mutable BudgetShare charge_;
    mutable std::size_t layoutBytes_ = 0;
    std::optional<std::wstring> shownVariable_;
    mutable std::uint64_t laidOut_ = ~std::uint64_t{0};
    mutable QRectF laidOutBounds_;
    mutable std::shared_ptr<EditTextLayout> layout_;
};

// A video stream placed on a timeline: it shows the frame its ratio names, decoded when
// drawn by a decoder the runtime keeps for it (VideoStreams), or the pictures of a source
// attached to it (a stream played from a file).
class VideoObject : public DisplayObject {
  public:
    VideoObject(const VideoCharacter* v, Clip* p, Runtime& rt)
        : DisplayObject(ObjectType::Video, v, p, rt), smoothing(v->smoothing), deblocking(v->deblocking) {}
    ~VideoObject() override;
    const VideoCharacter& Video() const { return *static_cast<const VideoCharacter*>(character); }
    // The picture to draw: the source's when one is attached, else the frame the ratio names;
    // null before the first packet and after Clear until the picture changes.
    const QImage& Picture() const;
    // The rectangle the picture is drawn into, in twips.
    QRectF Bounds() const { return QRectF(0, 0, Video().width * 20.0, Video().height * 20.0); }

    // Shows nothing until the next picture (the stream's next frame or the source's).
    void Clear();
    // Whether a scaled picture is smoothed; the stream's flag until a script sets it.
    bool smoothing;
    // 1 turns Sorenson H.263's deblocking off; read when the stream's decoder is made (a
    // change lets the decoder go: SetDeblocking).
    int deblocking;
    void SetDeblocking(int value);
    // Shown in place of the stream's frames while set.
    std::shared_ptr<const video::VideoSource> source;

  private:
    mutable bool cleared_ = false;
    qint64 clearedPicture_ = 0;  // the picture hidden by Clear
};

// A script's bitmap attached to a clip (attachBitmap): its pixels at the clip's origin, one
// pixel a stage pixel, drawn while the bitmap lives.
class BitmapObject : public DisplayObject {
  public:
    // The pixels count in the movie's budget from now on, once however often attached
    // (they may outlive the script's object); past it MemoryExceeded.
    BitmapObject(std::shared_ptr<BitmapData> data, Clip* p, Runtime& rt);
    QRectF Bounds() const { return QRectF(0, 0, data->Width() * 20.0, data->Height() * 20.0); }

    std::shared_ptr<BitmapData> data;
    enum class Snapping { Never, Always, Auto };
    Snapping snapping = Snapping::Auto;
    bool smoothing = false;
};

// The shape an object draws (a morph at its ratio); null for objects without one.
inline const Shape* ShapeOf(const DisplayObject& o) {
    if (o.type == ObjectType::Shape) return static_cast<const ShapeCharacter*>(o.character)->shape.get();
    if (o.type == ObjectType::Morph)
        return &static_cast<const MorphCharacter*>(o.character)->morph->At(o.ratio);
    return nullptr;
}

// The object scripts and geometry see as o's parent: the field for the clips of its
// pictures, else o's parent clip.
inline DisplayObject* ParentOf(const DisplayObject& o) {
    if (o.parent && o.parent->pictureField) return o.parent->pictureField;
    return o.parent;
}

// A child by instance name: a clip's, or the clip of a field's picture by its id.
DisplayObject* ChildNamed(const DisplayObject& o, const std::string& name);

// The children of a clip or a button; null for other objects.
inline const DisplayList* ChildrenOf(const DisplayObject& o) {
    if (o.type == ObjectType::Sprite) return &static_cast<const Clip&>(o).children;
    if (o.type == ObjectType::Button) return &static_cast<const ButtonObject&>(o).children;
    return nullptr;
}

}  // namespace swfplayer
