/*
 * Builds the JSON form of each content record and reads it back, with a record's writer and reader
 * side by side because both must use the same key names. Composite records call the overloads for
 * the records inside them: a list leads to its objects, an object to the fields of its class, and
 * a group back to a list. Most readers fill a record the caller supplies, while objects and
 * transitions are first made from a type code or a name and then filled in. Bad input leaves by
 * exception. The only state that outlasts a call is a per-thread count of group depth, which
 * bounds that recursion.
 */
#include "content/json/ContentJson.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "content/TAGFileGraphic.h"
#include "content/TAGShapes.h"
#include "content/TAGTextBox.h"
#include "showcore/JsonFields.h"

namespace {

// Indexed by the type code, so the order must follow the TandGObj enumerators: code 0 gives
// "TAGTextBox". A new type needs its name at the matching position, since a short initialiser list
// still compiles and leaves a null pointer in the last slot.
constexpr std::array<const char*, TandGObj::kTypeCount> kClassNames = {
    "TAGTextBox", "TAGPicture", "TAGSwfMovie", "TAGShape", "TAGGroup", "TAGSlideNav"};

QJsonArray IntArray(const std::vector<std::int32_t>& values) {
    QJsonArray array;
    for (std::int32_t v : values) array.append(v);
    return array;
}

// Callers count on this not returning: TagObjectFromJson, for one, uses the object straight after
// the null check that calls it. The field name is widened one char at a time, which is right for
// the ASCII key names passed here but would garble multi-byte text.
[[noreturn]] void Bad(const char* field) {
    json::Fail(L"JSON field \"" + std::wstring(field, field + std::strlen(field)) + L"\" is not valid here");
}

// A record under the key, read over what it holds; nothing when the key is missing.
template <class Record>
void ReadChild(const QJsonObject& o, const char* key, Record& record) {
    // A key that is present with a null value still counts as contained, so it goes on to the
    // record's reader instead of being treated as missing. The record is passed by reference and
    // filled in place, which lets a partial child object change just the fields it names.
    if (o.contains(QLatin1String(key))) FromJson(o.value(QLatin1String(key)), record);
}

// Rates JSON cannot hold as numbers (NaN, infinities) are written as text.
QJsonValue RealValue(double value) {
    if (std::isnan(value)) return QStringLiteral("nan");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    return value;
}

// The counterpart of RealValue: "nan", "inf" and "-inf" become the matching double, and any other
// text is refused, even text that looks like a number such as "1.5". Ordinary numbers, and a key
// that is missing, go on to json::Read.
void ReadReal(const QJsonObject& o, const char* key, double& value) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isString()) {
        const QString text = v.toString();
        if (text == QLatin1String("nan"))
            value = std::numeric_limits<double>::quiet_NaN();
        else if (text == QLatin1String("inf") || text == QLatin1String("-inf"))
            value = text.startsWith('-') ? -std::numeric_limits<double>::infinity()
                                         : std::numeric_limits<double>::infinity();
        else
            Bad(key);
        return;
    }
    json::Read(o, key, value);
}

}  // namespace

QJsonValue ToJson(const RECT& rect) {
    return json::Value(rect);
}

// QJsonValue has constructors for int, qint64 and double but none for unsigned int, so the qint64
// casts here and in the writers below settle which one is used. They also keep a large unsigned
// 32-bit value positive: 4294967295 is written as that number and not as -1.
QJsonValue ToJson(const FontProps& font) {
    return QJsonObject{{"face", json::Value(font.face)},
                       {"size", font.size},
                       {"bold", font.bold},
                       {"italic", font.italic},
                       {"dropShadow", font.dropShadow},
                       {"colour", qint64(font.colour)},
                       {"alignment", font.alignment}};
}

// Fields are stored one by one as they are read, so an error part way leaves the earlier ones
// changed: a bad "bold" throws after "face" and "size" have been taken. A caller that needs all or
// nothing should read into a copy. The other readers that fill a record directly behave the same
// way. Keys that no line asks for are ignored without an error, so a name misspelt on one side
// silently loses the value.
void FromJson(const QJsonValue& value, FontProps& font) {
    const QJsonObject o = json::Object(value, "font");
    json::Read(o, "face", font.face);
    json::Read(o, "size", font.size);
    json::Read(o, "bold", font.bold);
    json::Read(o, "italic", font.italic);
    json::Read(o, "dropShadow", font.dropShadow);
    json::Read(o, "colour", font.colour);
    json::Read(o, "alignment", font.alignment);
}

QJsonValue ToJson(const Hyperlink& link) {
    return QJsonObject{{"url", json::Value(link.url)}, {"target", json::Value(link.target)}};
}

void FromJson(const QJsonValue& value, Hyperlink& link) {
    const QJsonObject o = json::Object(value, "link");
    json::Read(o, "url", link.url);
    json::Read(o, "target", link.target);
}

QJsonValue ToJson(const MailLink& mail) {
    return QJsonObject{{"to", json::Value(mail.to)},
                       {"cc", json::Value(mail.cc)},
                       {"bcc", json::Value(mail.bcc)},
                       {"subject", json::Value(mail.subject)},
                       {"body", json::Value(mail.body)}};
}

void FromJson(const QJsonValue& value, MailLink& mail) {
    const QJsonObject o = json::Object(value, "mail");
    json::Read(o, "to", mail.to);
    json::Read(o, "cc", mail.cc);
    json::Read(o, "bcc", mail.bcc);
    json::Read(o, "subject", mail.subject);
    json::Read(o, "body", mail.body);
}

// The link, the mail and the other parameters are written whatever "kind" says, so values that the
// current kind may not use still survive a round trip.
QJsonValue ToJson(const MouseAction& action) {
    return QJsonObject{{"kind", action.kind},
                       {"link", ToJson(action.link)},
                       {"pause", action.pause},
                       {"mail", ToJson(action.mail)},
                       {"slide", action.slide},
                       {"option", action.option},
                       {"filePath", json::Value(action.filePath)}};
}

void FromJson(const QJsonValue& value, MouseAction& action) {
    const QJsonObject o = json::Object(value, "action");
    json::Read(o, "kind", action.kind);
    ReadChild(o, "link", action.link);
    json::Read(o, "pause", action.pause);
    ReadChild(o, "mail", action.mail);
    json::Read(o, "slide", action.slide);
    json::Read(o, "option", action.option);
    json::Read(o, "filePath", action.filePath);
}

QJsonValue ToJson(const FillProps& fill) {
    QJsonObject o{{"type", qint64(fill.type)},
                  {"transparency", qint64(fill.transparency)},
                  {"colour", qint64(fill.colour)}};
    // Gradient, texture and picture are all written regardless of "type", so the settings of a
    // fill style that is not selected are kept as well.
    o.insert("gradient", QJsonObject{{"kind", qint64(fill.gradient.kind)},
                                     {"variant", qint64(fill.gradient.variant)},
                                     {"colour1", qint64(fill.gradient.colour1)},
                                     {"colour2", qint64(fill.gradient.colour2)}});
    o.insert("texture", QJsonObject{{"index", fill.texture.index},
                                    {"name", json::Value(fill.texture.name)},
                                    {"scaleIndex", qint64(fill.texture.scaleIndex)}});
    o.insert("picture", QJsonObject{{"flag", fill.picture.flag},
                                    {"layout", qint64(fill.picture.layout)},
                                    {"path", json::Value(fill.picture.path)}});
    return o;
}

void FromJson(const QJsonValue& value, FillProps& fill) {
    const QJsonObject o = json::Object(value, "fill");
    json::Read(o, "type", fill.type);
    json::Read(o, "transparency", fill.transparency);
    json::Read(o, "colour", fill.colour);
    // The three nested parts have no FromJson overload of their own, so they are read here by hand
    // under the same rule as ReadChild: a missing part is left alone, and a part that is present
    // changes just the fields it holds. For example {"gradient": {"variant": 2}} sets the variant
    // and keeps both gradient colours.
    if (o.contains("gradient")) {
        const QJsonObject g = json::Object(o.value("gradient"), "gradient");
        json::Read(g, "kind", fill.gradient.kind);
        json::Read(g, "variant", fill.gradient.variant);
        json::Read(g, "colour1", fill.gradient.colour1);
        json::Read(g, "colour2", fill.gradient.colour2);
    }
    if (o.contains("texture")) {
        const QJsonObject t = json::Object(o.value("texture"), "texture");
        json::Read(t, "index", fill.texture.index);
        json::Read(t, "name", fill.texture.name);
        json::Read(t, "scaleIndex", fill.texture.scaleIndex);
    }
    if (o.contains("picture")) {
        const QJsonObject p = json::Object(o.value("picture"), "picture");
        json::Read(p, "flag", fill.picture.flag);
        json::Read(p, "layout", fill.picture.layout);
        json::Read(p, "path", fill.picture.path);
    }
}

QJsonValue ToJson(const IndexSettings& index) {
    return QJsonObject{{"shown", index.shown},
                       {"cropThumbnails", index.cropThumbnails},
                       {"position", qint64(index.position)},
                       {"scrollArrows", index.scrollArrows},
                       {"thumbnailSize", qint64(index.thumbnailSize)},
                       {"lanes", qint64(index.lanes)},
                       {"background", ToJson(index.background)},
                       {"effect", qint64(index.effect)},
                       {"showCondition", qint64(index.showCondition)},
                       {"action", qint64(index.action)},
                       {"hotTrack", index.hotTrack},
                       {"track", qint64(index.track)},
                       {"hideWhenSelected", index.hideWhenSelected},
                       {"hideWhenOutside", index.hideWhenOutside},
                       {"indicatorColour", qint64(index.indicatorColour)},
                       {"arrowColour", qint64(index.arrowColour)}};
}

void FromJson(const QJsonValue& value, IndexSettings& index) {
    const QJsonObject o = json::Object(value, "indexSettings");
    json::Read(o, "shown", index.shown);
    json::Read(o, "cropThumbnails", index.cropThumbnails);
    json::Read(o, "position", index.position);
    json::Read(o, "scrollArrows", index.scrollArrows);
    json::Read(o, "thumbnailSize", index.thumbnailSize);
    json::Read(o, "lanes", index.lanes);
    ReadChild(o, "background", index.background);
    json::Read(o, "effect", index.effect);
    json::Read(o, "showCondition", index.showCondition);
    json::Read(o, "action", index.action);
    json::Read(o, "hotTrack", index.hotTrack);
    json::Read(o, "track", index.track);
    json::Read(o, "hideWhenSelected", index.hideWhenSelected);
    json::Read(o, "hideWhenOutside", index.hideWhenOutside);
    json::Read(o, "indicatorColour", index.indicatorColour);
    json::Read(o, "arrowColour", index.arrowColour);
}

QJsonValue ToJson(const FrameAndMatte& record) {
    return QJsonObject{{"matteFill", ToJson(record.matteFill)},
                       {"margins", ToJson(record.margins)},
                       {"borderKind", record.borderKind},
                       {"matteTexture", record.matteTexture},
                       {"extendedMatte", record.extendedMatte},
                       {"frameFill", ToJson(record.frameFill)},
                       {"frameStyle", qint64(record.frameStyle)},
                       {"frameWidth", qint64(record.frameWidth)},
                       {"indexSettings", ToJson(record.indexSettings)}};
}

// Nested records are updated in place and not replaced. With {"indexSettings": {"lanes": 2}} the
// call goes through ReadChild to the IndexSettings reader, which sets lanes and leaves the fills,
// the margins and every other index setting as they were.
void FromJson(const QJsonValue& value, FrameAndMatte& record) {
    const QJsonObject o = json::Object(value, "frameAndMatte");
    ReadChild(o, "matteFill", record.matteFill);
    json::Read(o, "margins", record.margins);
    json::Read(o, "borderKind", record.borderKind);
    json::Read(o, "matteTexture", record.matteTexture);
    json::Read(o, "extendedMatte", record.extendedMatte);
    ReadChild(o, "frameFill", record.frameFill);
    json::Read(o, "frameStyle", record.frameStyle);
    json::Read(o, "frameWidth", record.frameWidth);
    ReadChild(o, "indexSettings", record.indexSettings);
}

QJsonValue ToJson(const TAGBackground& background) {
    return QJsonObject{{"fontName", json::Value(background.fontName)},
                       {"glyph", background.glyph},
                       {"fill", ToJson(background.fill)},
                       {"shadow", background.shadow},
                       {"bevel", background.bevel}};
}

void FromJson(const QJsonValue& value, TAGBackground& background) {
    const QJsonObject o = json::Object(value, "background");
    json::Read(o, "fontName", background.fontName);
    json::Read(o, "glyph", background.glyph);
    ReadChild(o, "fill", background.fill);
    json::Read(o, "shadow", background.shadow);
    json::Read(o, "bevel", background.bevel);
}

namespace {

QJsonObject SlideRollJson(const EffectStyleSlideRoll& s) {
    return QJsonObject{{"direction", qint64(s.direction)},
                       {"speed", qint64(s.speed)},
                       {"useTime", s.useTime},
                       {"duration", qint64(s.duration)},
                       {"fade", s.fade}};
}

void SlideRollFromJson(const QJsonObject& o, EffectStyleSlideRoll& s) {
    json::Read(o, "direction", s.direction);
    json::Read(o, "speed", s.speed);
    json::Read(o, "useTime", s.useTime);
    json::Read(o, "duration", s.duration);
    json::Read(o, "fade", s.fade);
}

// Finds out which settings type the style carries by trying each in turn, since StyleSettings
// gives a null pointer when the type does not match. Slide and GERoll share one layout and so one
// helper. A style with none of these types yields an empty object, so "settings" is present in the
// output either way.
QJsonObject StyleJson(const PMStyle& style) {
    if (const auto* fade = StyleSettings<EffectStyleFade>(style))
        return QJsonObject{{"duration", qint64(fade->duration)}};
    if (const auto* slide = StyleSettings<EffectStyleSlide>(style)) return SlideRollJson(*slide);
    if (const auto* roll = StyleSettings<GERoll>(style)) return SlideRollJson(*roll);
    if (const auto* zoom = StyleSettings<EffectStyleZoom>(style))
        return QJsonObject{
            {"duration", qint64(zoom->duration)}, {"amount", qint64(zoom->amount)}, {"fade", zoom->fade}};
    return QJsonObject{};
}

// The style already in place decides which keys are looked at; the JSON does not name a settings
// type. Keys meant for another style are passed over: "amount" has an effect on a zoom but none on
// a fade. A new settings type needs a branch both here and in StyleJson, or its values are
// dropped.
void StyleFromJson(const QJsonObject& o, PMStyle& style) {
    if (auto* fade = StyleSettings<EffectStyleFade>(style)) json::Read(o, "duration", fade->duration);
    if (auto* slide = StyleSettings<EffectStyleSlide>(style)) SlideRollFromJson(o, *slide);
    if (auto* roll = StyleSettings<GERoll>(style)) SlideRollFromJson(o, *roll);
    if (auto* zoom = StyleSettings<EffectStyleZoom>(style)) {
        json::Read(o, "duration", zoom->duration);
        json::Read(o, "amount", zoom->amount);
        json::Read(o, "fade", zoom->fade);
    }
}

}  // namespace

QJsonValue ToJson(const DanceEffect& effect) {
    return QJsonObject{{"style", json::Value(effect.GetName())},
                       {"startTime", qint64(effect.startTime)},
                       {"startMode", qint64(effect.startMode)},
                       {"settings", StyleJson(effect.Style())}};
}

void FromJson(const QJsonValue& value, DanceEffect& effect) {
    const QJsonObject o = json::Object(value, "effect");
    // The style has to be set before the settings are read, because StyleFromJson writes into
    // whatever style the effect holds at that moment. In the other order the values would go to
    // the old style and be lost with it. Without a "style" key the current style stays and
    // "settings" adjusts it.
    if (o.contains("style")) {
        std::wstring name;
        json::Read(o, "style", name);
        // The caller hands over a DanceEffect reference, so the run-time type has to tell which
        // registry the name belongs to. Effects of a text box are looked up among the text
        // effects, all others among the graphic effects.
        const bool text = dynamic_cast<const TAGTextBox::Effect*>(&effect) != nullptr;
        effect.SetStyle((text ? TextEffectRegistry() : GraphicEffectRegistry()).Find(name));
    }
    json::Read(o, "startTime", effect.startTime);
    json::Read(o, "startMode", effect.startMode);
    if (o.contains("settings")) {
        const QJsonObject settings = json::Object(o.value("settings"), "settings");
        StyleFromJson(settings, effect.Style());
    }
}

QJsonValue ToJson(const StoredThumbnail& thumbnail) {
    const StoredThumbnail::Stored stored = thumbnail.GetStored();
    return QJsonObject{{"width", qint64(stored.width)},
                       {"height", qint64(stored.height)},
                       {"jpeg", json::Value(stored.jpeg)},
                       {"alpha", json::Value(stored.alpha)}};
}

void FromJson(const QJsonValue& value, StoredThumbnail& thumbnail) {
    const QJsonObject o = json::Object(value, "thumbnail");
    // The fields are collected in a local and handed over with one SetStored call, so an error in
    // any of them leaves the thumbnail untouched and it is never given a size without its image
    // data.
    StoredThumbnail::Stored stored;
    json::Read(o, "width", stored.width);
    json::Read(o, "height", stored.height);
    json::Read(o, "jpeg", stored.jpeg);
    json::Read(o, "alpha", stored.alpha);
    thumbnail.SetStored(std::move(stored));
}

namespace {

// Adds its keys straight to the object the caller is building instead of nesting them. Base
// fields, graphic fields and class fields therefore share one level, and a key added at any of
// these layers must not repeat one used by another, as insert replaces the value already there.
void GraphicToJson(const TAGGraphic& graphic, QJsonObject& o) {
    o.insert("entry", ToJson(graphic.entry));
    o.insert("exit", ToJson(graphic.exit));
    o.insert("keepAspect", graphic.keepAspect);
}

void GraphicFromJson(const QJsonObject& o, TAGGraphic& graphic) {
    // The cast picks DanceEffect as ReadChild's record type, so the common effect reader is the
    // one called. It is only a reference to the base, so the effect keeps its run-time type and
    // the registry choice in that reader still works.
    ReadChild(o, "entry", static_cast<DanceEffect&>(graphic.entry));
    ReadChild(o, "exit", static_cast<DanceEffect&>(graphic.exit));
    json::Read(o, "keepAspect", graphic.keepAspect);
}

void FileToJson(const TAGFileGraphic& file, QJsonObject& o) {
    GraphicToJson(file, o);
    o.insert("path", json::Value(file.path));
    o.insert("width", file.width);
    o.insert("height", file.height);
}

void FileFromJson(const QJsonObject& o, TAGFileGraphic& file) {
    GraphicFromJson(o, file);
    json::Read(o, "path", file.path);
    json::Read(o, "width", file.width);
    json::Read(o, "height", file.height);
}

}  // namespace

// Writes the fields common to all objects first, then lets the switch add those of the concrete
// class, relying on GetType to match the real class for its static_casts. "class" is there for
// people reading the output: TagObjectFromJson goes by "type" alone, so editing "class" by itself
// changes nothing.
QJsonValue ToJson(const TandGObj& object) {
    QJsonObject o{
        {"class", kClassNames[std::size_t(object.GetType())]},
        {"type", object.GetType()},
        {"rect", ToJson(object.rect)},
        {"mouseOverStyle", object.mouseOverStyle},
        {"action", ToJson(object.action)},
        {"slideIds", QJsonObject{{"pinned", object.slideIds.pinned}, {"ids", IntArray(object.slideIds.ids)}}},
        {"rotation", object.rotation}};
    switch (object.GetType()) {
        case TandGObj::kTextBox: {
            const auto& box = static_cast<const TAGTextBox&>(object);
            o.insert("font", ToJson(box.font));
            o.insert("text", json::Value(box.text));
            o.insert("background", ToJson(box.background));
            o.insert("entry", ToJson(box.entry));
            o.insert("exit", ToJson(box.exit));
            o.insert("margin", box.margin);
            o.insert("rightToLeft", box.rightToLeft);
            break;
        }
        case TandGObj::kPicture: {
            const auto& picture = static_cast<const TAGPicture&>(object);
            FileToJson(picture, o);
            o.insert("rotationCode", qint64(picture.rotationCode));
            o.insert("dropShadow", picture.dropShadow);
            o.insert("background", ToJson(picture.background));
            o.insert("borderSize", picture.borderSize);
            o.insert("thumbnail", ToJson(picture.Thumbnail()));
            break;
        }
        case TandGObj::kSwfMovie: {
            const auto& movie = static_cast<const TAGSwfMovie&>(object);
            FileToJson(movie, o);
            o.insert("flags", qint64(movie.flags));
            // Goes through RealValue because this rate may be NaN or infinite. The reader must use
            // ReadReal for the same key, since the value can then arrive as text.
            o.insert("frameRate", RealValue(movie.frameRate));
            o.insert("frameCount", qint64(movie.frameCount));
            break;
        }
        case TandGObj::kShape: {
            const auto& shape = static_cast<const TAGShape&>(object);
            GraphicToJson(shape, o);
            o.insert("background", ToJson(shape.background));
            break;
        }
        case TandGObj::kGroup: {
            const auto& group = static_cast<const TAGGroup&>(object);
            GraphicToJson(group, o);
            // Recursion happens here: the members are a TagObjectList, whose writer calls this
            // function again for each member, so nested groups come out as nested "members"
            // objects.
            o.insert("members", ToJson(group.members));
            o.insert("linkedToNavigation", group.linkedToNavigation);
            o.insert("modeOver", group.modeOver);
            o.insert("modeNotOver", group.modeNotOver);
            break;
        }
        case TandGObj::kSlideNav: {
            const auto& navigation = static_cast<const TAGSlideNav&>(object);
            GraphicToJson(navigation, o);
            o.insert("background", ToJson(navigation.background));
            o.insert("thumbnailSize", navigation.thumbnailSize);
            o.insert("cropThumbnail", navigation.cropThumbnail);
            break;
        }
        default:
            break;
    }
    return o;
}

namespace {
// Groups hold lists of objects; JSON cannot make the reader nest without end.
thread_local int jsonNesting = 0;
}  // namespace

std::unique_ptr<TandGObj> TagObjectFromJson(const QJsonValue& value) {
    const QJsonObject o = json::Object(value, "object");
    // The start value of -1 is no class's code, so an object without a "type" ends in the same
    // error as one with an unknown code.
    std::int32_t type = -1;
    json::Read(o, "type", type);
    std::unique_ptr<TandGObj> object = CreateTagObject(type);
    if (!object) Bad("type");
    json::Read(o, "rect", object->rect);
    json::Read(o, "mouseOverStyle", object->mouseOverStyle);
    ReadChild(o, "action", object->action);
    if (o.contains("slideIds")) {
        const QJsonObject ids = json::Object(o.value("slideIds"), "slideIds");
        json::Read(ids, "pinned", object->slideIds.pinned);
        if (ids.contains("ids")) {
            // A list in the JSON replaces the ids and is not added to them: an empty array leaves
            // none, while a missing "ids" key keeps what the new object started with. If a bad id
            // throws half way, the partly filled object is destroyed with its unique_ptr and the
            // caller sees none of it.
            object->slideIds.ids.clear();
            for (const QJsonValue& id : json::Array(ids.value("ids"), "ids")) {
                // JSON numbers arrive as doubles, so whole value and range are checked before the
                // narrowing cast, which would be undefined for a value that does not fit. 7 is
                // accepted, 7.5 fails the trunc comparison and 2147483648 is one above INT32_MAX.
                // Text or null is turned away by isDouble, and the fallback of 0.5 would fail the
                // trunc test too.
                const double d = id.toDouble(0.5);
                if (!id.isDouble() || std::trunc(d) != d || d < INT32_MIN || d > INT32_MAX) Bad("ids");
                object->slideIds.ids.push_back(std::int32_t(d));
            }
        }
    }
    json::Read(o, "rotation", object->rotation);
    // The casts below depend on CreateTagObject having made the class that belongs to this code. A
    // new type needs a case both here and in the ToJson switch, with the same keys.
    switch (type) {
        case TandGObj::kTextBox: {
            auto& box = static_cast<TAGTextBox&>(*object);
            ReadChild(o, "font", box.font);
            json::Read(o, "text", box.text);
            ReadChild(o, "background", box.background);
            ReadChild(o, "entry", static_cast<DanceEffect&>(box.entry));
            ReadChild(o, "exit", static_cast<DanceEffect&>(box.exit));
            json::Read(o, "margin", box.margin);
            json::Read(o, "rightToLeft", box.rightToLeft);
            break;
        }
        case TandGObj::kPicture: {
            auto& picture = static_cast<TAGPicture&>(*object);
            FileFromJson(o, picture);
            json::Read(o, "rotationCode", picture.rotationCode);
            json::Read(o, "dropShadow", picture.dropShadow);
            ReadChild(o, "background", picture.background);
            json::Read(o, "borderSize", picture.borderSize);
            ReadChild(o, "thumbnail", picture.Thumbnail());
            break;
        }
        case TandGObj::kSwfMovie: {
            auto& movie = static_cast<TAGSwfMovie&>(*object);
            FileFromJson(o, movie);
            json::Read(o, "flags", movie.flags);
            ReadReal(o, "frameRate", movie.frameRate);
            json::Read(o, "frameCount", movie.frameCount);
            break;
        }
        case TandGObj::kShape: {
            auto& shape = static_cast<TAGShape&>(*object);
            GraphicFromJson(o, shape);
            ReadChild(o, "background", shape.background);
            break;
        }
        case TandGObj::kGroup: {
            auto& group = static_cast<TAGGroup&>(*object);
            GraphicFromJson(o, group);
            // The count is the number of groups already open around this one on this thread. If
            // the limit were 2, an outer group would see 0, a group inside it 1, and a third level
            // would see 2 and be refused. The test comes before the key is looked up, so a group
            // too deep is refused even when it has no "members".
            if (jsonNesting >= TAGGroup::kMaxNesting) Bad("members");
            ++jsonNesting;
            try {
                ReadChild(o, "members", group.members);
            } catch (...) {
                // The count outlives this call, so it has to come down on the error path too.
                // Otherwise each failed read would leave it one higher, and after enough of them
                // this thread would refuse groups that are not nested at all.
                --jsonNesting;
                throw;
            }
            --jsonNesting;
            json::Read(o, "linkedToNavigation", group.linkedToNavigation);
            json::Read(o, "modeOver", group.modeOver);
            json::Read(o, "modeNotOver", group.modeNotOver);
            break;
        }
        case TandGObj::kSlideNav: {
            auto& navigation = static_cast<TAGSlideNav&>(*object);
            GraphicFromJson(o, navigation);
            ReadChild(o, "background", navigation.background);
            json::Read(o, "thumbnailSize", navigation.thumbnailSize);
            json::Read(o, "cropThumbnail", navigation.cropThumbnail);
            break;
        }
        default:
            break;
    }
    return object;
}

// The array keeps the list's order, and the reader appends in that same order. Each entry is
// dereferenced, so the list must hold no null pointers; the reader keeps to this because
// TagObjectFromJson either returns an object or throws.
QJsonValue ToJson(const TagObjectList& list) {
    QJsonArray objects;
    for (const auto& object : list.GetObjects()) objects.append(ToJson(*object));
    return QJsonObject{{"flag", list.flag}, {"objects", objects}};
}

void FromJson(const QJsonValue& value, TagObjectList& list) {
    const QJsonObject o = json::Object(value, "objects");
    json::Read(o, "flag", list.flag);
    // Without the key the present objects stay, whereas an empty array removes them all. The type
    // is checked separately because toArray turns any other kind of value into an empty array,
    // which would wipe the list without an error.
    if (!o.contains("objects")) return;
    if (!o.value("objects").isArray()) Bad("objects");
    // The new objects are built in a local and moved in once all of them have been read, so a bad
    // object leaves the old ones in place. The flag has already been taken by then and is not put
    // back.
    TagObjectList::Objects objects;
    for (const QJsonValue& object : o.value("objects").toArray())
        objects.push_back(TagObjectFromJson(object));
    list.GetObjects() = std::move(objects);
}

QJsonValue ToJson(const SlideTransition& transition) {
    QJsonObject o{{"name", QString::fromWCharArray(transition.GetName())},
                  {"duration", qint64(transition.GetDuration())}};
    // The first matching cast ends the chain, so a class derived from another one tested here must
    // come before its base, or its own options would not be written. A transition that matches
    // none has just its name and duration.
    if (const auto* push = dynamic_cast<const PushTransition*>(&transition)) {
        o.insert("direction", qint64(push->direction));
        o.insert("blur", push->blur);
    } else if (const auto* spin = dynamic_cast<const AuntieEmTransition*>(&transition)) {
        o.insert("angle", qint64(spin->angle));
        o.insert("blur", spin->blur);
    } else if (const auto* one = dynamic_cast<const DirectionTransition*>(&transition)) {
        o.insert("direction", qint64(one->direction));
    } else if (const auto* window = dynamic_cast<const WindowTransition*>(&transition)) {
        o.insert("closing", qint64(window->closing));
        o.insert("shape", qint64(window->shape));
    } else if (const auto* blinds = dynamic_cast<const BlindsTransition*>(&transition)) {
        o.insert("vertical", blinds->vertical);
        o.insert("closing", blinds->closing);
        o.insert("slats", qint64(blinds->slats));
    }
    return o;
}

std::unique_ptr<SlideTransition> TransitionFromJson(const QJsonValue& value) {
    const QJsonObject o = json::Object(value, "transition");
    std::wstring name;
    json::Read(o, "name", name);
    std::unique_ptr<SlideTransition> transition = CreateTransitionByName(name);
    // The duration sits behind a getter and a setter, so it is read through a local. Starting from
    // the new transition's own value means that a missing "duration" puts the same value back.
    UINT duration = transition->GetDuration();
    json::Read(o, "duration", duration);
    transition->SetDuration(duration);
    // Tests the classes in the same order as the writer, so a given class takes the same branch
    // both ways and finds the keys that were written for it. Options left out of the JSON keep the
    // values the new transition was made with.
    if (auto* push = dynamic_cast<PushTransition*>(transition.get())) {
        json::Read(o, "direction", push->direction);
        json::Read(o, "blur", push->blur);
    } else if (auto* spin = dynamic_cast<AuntieEmTransition*>(transition.get())) {
        json::Read(o, "angle", spin->angle);
        json::Read(o, "blur", spin->blur);
    } else if (auto* one = dynamic_cast<DirectionTransition*>(transition.get())) {
        json::Read(o, "direction", one->direction);
    } else if (auto* window = dynamic_cast<WindowTransition*>(transition.get())) {
        json::Read(o, "closing", window->closing);
        json::Read(o, "shape", window->shape);
    } else if (auto* blinds = dynamic_cast<BlindsTransition*>(transition.get())) {
        json::Read(o, "vertical", blinds->vertical);
        json::Read(o, "closing", blinds->closing);
        json::Read(o, "slats", blinds->slats);
    }
    return transition;
}
