#include "content/json/ContentJson.h"

#include <array>

#include "content/TAGFileGraphic.h"
#include "content/TAGShapes.h"
#include "content/TAGTextBox.h"
#include "content/json/JsonFields.h"

using json::Reader;

namespace {

constexpr std::array<const char*, TandGObj::kTypeCount> kClassNames = {
    "TAGTextBox", "TAGPicture", "TAGSwfMovie", "TAGShape", "TAGGroup", "TAGSlideNav"};

QJsonArray IntArray(const std::vector<std::int32_t>& values) {
    QJsonArray array;
    for (std::int32_t v : values) array.append(v);
    return array;
}

}  // namespace

QJsonValue ToJson(const RECT& rect) {
    return QJsonArray{rect.left, rect.top, rect.right, rect.bottom};
}

void FromJson(const QJsonValue& value, RECT& rect) {
    const QJsonArray array = value.toArray();
    if (!value.isArray() || array.size() != 4) json::Bad("rect");
    LONG edges[4];
    for (int i = 0; i < 4; ++i) {
        const double d = array[i].toDouble(0.5);
        if (!array[i].isDouble() || std::trunc(d) != d || d < INT32_MIN || d > INT32_MAX) json::Bad("rect");
        edges[i] = LONG(d);
    }
    rect = RECT{edges[0], edges[1], edges[2], edges[3]};
}

QJsonValue ToJson(const FontProps& font) {
    return QJsonObject{{"face", json::Text(font.face)},
                       {"size", font.size},
                       {"bold", font.bold},
                       {"italic", font.italic},
                       {"dropShadow", font.dropShadow},
                       {"colour", qint64(font.colour)},
                       {"alignment", font.alignment}};
}

void FromJson(const QJsonValue& value, FontProps& font) {
    const QJsonObject o = json::ObjectOf(value, "font");
    Reader r(o);
    r.Text("face", font.face);
    r.Int("size", font.size);
    r.Bool("bold", font.bold);
    r.Bool("italic", font.italic);
    r.Bool("dropShadow", font.dropShadow);
    r.Int("colour", font.colour);
    r.Int("alignment", font.alignment);
}

QJsonValue ToJson(const Hyperlink& link) {
    return QJsonObject{{"url", json::Text(link.url)}, {"target", json::Text(link.target)}};
}

void FromJson(const QJsonValue& value, Hyperlink& link) {
    const QJsonObject o = json::ObjectOf(value, "link");
    Reader r(o);
    r.Text("url", link.url);
    r.Text("target", link.target);
}

QJsonValue ToJson(const MailLink& mail) {
    return QJsonObject{{"to", json::Text(mail.to)},
                       {"cc", json::Text(mail.cc)},
                       {"bcc", json::Text(mail.bcc)},
                       {"subject", json::Text(mail.subject)},
                       {"body", json::Text(mail.body)}};
}

void FromJson(const QJsonValue& value, MailLink& mail) {
    const QJsonObject o = json::ObjectOf(value, "mail");
    Reader r(o);
    r.Text("to", mail.to);
    r.Text("cc", mail.cc);
    r.Text("bcc", mail.bcc);
    r.Text("subject", mail.subject);
    r.Text("body", mail.body);
}

QJsonValue ToJson(const MouseAction& action) {
    return QJsonObject{{"kind", action.kind},
                       {"link", ToJson(action.link)},
                       {"pause", action.pause},
                       {"mail", ToJson(action.mail)},
                       {"slide", action.slide},
                       {"option", action.option},
                       {"filePath", json::Text(action.filePath)}};
}

void FromJson(const QJsonValue& value, MouseAction& action) {
    const QJsonObject o = json::ObjectOf(value, "action");
    Reader r(o);
    r.Int("kind", action.kind);
    r.Child("link", action.link);
    r.Bool("pause", action.pause);
    r.Child("mail", action.mail);
    r.Int("slide", action.slide);
    r.Int("option", action.option);
    r.Text("filePath", action.filePath);
}

QJsonValue ToJson(const FillProps& fill) {
    QJsonObject o{{"type", qint64(fill.type)},
                  {"transparency", qint64(fill.transparency)},
                  {"colour", qint64(fill.colour)}};
    o.insert("gradient", QJsonObject{{"kind", qint64(fill.gradient.kind)},
                                     {"variant", qint64(fill.gradient.variant)},
                                     {"colour1", qint64(fill.gradient.colour1)},
                                     {"colour2", qint64(fill.gradient.colour2)}});
    o.insert("texture", QJsonObject{{"index", fill.texture.index},
                                    {"name", json::Text(fill.texture.name)},
                                    {"scaleIndex", qint64(fill.texture.scaleIndex)}});
    o.insert("picture", QJsonObject{{"flag", fill.picture.flag},
                                    {"layout", qint64(fill.picture.layout)},
                                    {"path", json::Text(fill.picture.path)}});
    return o;
}

void FromJson(const QJsonValue& value, FillProps& fill) {
    const QJsonObject o = json::ObjectOf(value, "fill");
    Reader r(o);
    r.Int("type", fill.type);
    r.Int("transparency", fill.transparency);
    r.Int("colour", fill.colour);
    if (r.Has("gradient")) {
        const QJsonObject g = json::ObjectOf(r.Value("gradient"), "gradient");
        Reader gr(g);
        gr.Int("kind", fill.gradient.kind);
        gr.Int("variant", fill.gradient.variant);
        gr.Int("colour1", fill.gradient.colour1);
        gr.Int("colour2", fill.gradient.colour2);
    }
    if (r.Has("texture")) {
        const QJsonObject t = json::ObjectOf(r.Value("texture"), "texture");
        Reader tr(t);
        tr.Int("index", fill.texture.index);
        tr.Text("name", fill.texture.name);
        tr.Int("scaleIndex", fill.texture.scaleIndex);
    }
    if (r.Has("picture")) {
        const QJsonObject p = json::ObjectOf(r.Value("picture"), "picture");
        Reader pr(p);
        pr.Bool("flag", fill.picture.flag);
        pr.Int("layout", fill.picture.layout);
        pr.Text("path", fill.picture.path);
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
    const QJsonObject o = json::ObjectOf(value, "indexSettings");
    Reader r(o);
    r.Bool("shown", index.shown);
    r.Bool("cropThumbnails", index.cropThumbnails);
    r.Int("position", index.position);
    r.Bool("scrollArrows", index.scrollArrows);
    r.Int("thumbnailSize", index.thumbnailSize);
    r.Int("lanes", index.lanes);
    r.Child("background", index.background);
    r.Int("effect", index.effect);
    r.Int("showCondition", index.showCondition);
    r.Int("action", index.action);
    r.Bool("hotTrack", index.hotTrack);
    r.Int("track", index.track);
    r.Bool("hideWhenSelected", index.hideWhenSelected);
    r.Bool("hideWhenOutside", index.hideWhenOutside);
    r.Int("indicatorColour", index.indicatorColour);
    r.Int("arrowColour", index.arrowColour);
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

void FromJson(const QJsonValue& value, FrameAndMatte& record) {
    const QJsonObject o = json::ObjectOf(value, "frameAndMatte");
    Reader r(o);
    r.Child("matteFill", record.matteFill);
    r.Child("margins", record.margins);
    r.Int("borderKind", record.borderKind);
    r.Int("matteTexture", record.matteTexture);
    r.Bool("extendedMatte", record.extendedMatte);
    r.Child("frameFill", record.frameFill);
    r.Int("frameStyle", record.frameStyle);
    r.Int("frameWidth", record.frameWidth);
    r.Child("indexSettings", record.indexSettings);
}

QJsonValue ToJson(const TAGBackground& background) {
    return QJsonObject{{"fontName", json::Text(background.fontName)},
                       {"glyph", background.glyph},
                       {"fill", ToJson(background.fill)},
                       {"shadow", background.shadow},
                       {"bevel", background.bevel}};
}

void FromJson(const QJsonValue& value, TAGBackground& background) {
    const QJsonObject o = json::ObjectOf(value, "background");
    Reader r(o);
    r.Text("fontName", background.fontName);
    r.Int("glyph", background.glyph);
    r.Child("fill", background.fill);
    r.Bool("shadow", background.shadow);
    r.Int("bevel", background.bevel);
}

namespace {

QJsonObject SlideRollJson(const EffectStyleSlideRoll& s) {
    return QJsonObject{{"direction", qint64(s.direction)},
                       {"speed", qint64(s.speed)},
                       {"useTime", s.useTime},
                       {"duration", qint64(s.duration)},
                       {"fade", s.fade}};
}

void SlideRollFromJson(const Reader& r, EffectStyleSlideRoll& s) {
    r.Int("direction", s.direction);
    r.Int("speed", s.speed);
    r.Bool("useTime", s.useTime);
    r.Int("duration", s.duration);
    r.Bool("fade", s.fade);
}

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

void StyleFromJson(const Reader& r, PMStyle& style) {
    if (auto* fade = StyleSettings<EffectStyleFade>(style)) r.Int("duration", fade->duration);
    if (auto* slide = StyleSettings<EffectStyleSlide>(style)) SlideRollFromJson(r, *slide);
    if (auto* roll = StyleSettings<GERoll>(style)) SlideRollFromJson(r, *roll);
    if (auto* zoom = StyleSettings<EffectStyleZoom>(style)) {
        r.Int("duration", zoom->duration);
        r.Int("amount", zoom->amount);
        r.Bool("fade", zoom->fade);
    }
}

}  // namespace

QJsonValue ToJson(const DanceEffect& effect) {
    return QJsonObject{{"style", json::Text(effect.GetName())},
                       {"startTime", qint64(effect.startTime)},
                       {"startMode", qint64(effect.startMode)},
                       {"settings", StyleJson(effect.Style())}};
}

void FromJson(const QJsonValue& value, DanceEffect& effect) {
    const QJsonObject o = json::ObjectOf(value, "effect");
    Reader r(o);
    if (r.Has("style")) {
        std::wstring name;
        r.Text("style", name);
        const bool text = dynamic_cast<const TAGTextBox::Effect*>(&effect) != nullptr;
        effect.SetStyle((text ? TextEffectRegistry() : GraphicEffectRegistry()).Find(name));
    }
    r.Int("startTime", effect.startTime);
    r.Int("startMode", effect.startMode);
    if (r.Has("settings")) {
        const QJsonObject settings = json::ObjectOf(r.Value("settings"), "settings");
        StyleFromJson(Reader(settings), effect.Style());
    }
}

QJsonValue ToJson(const StoredThumbnail& thumbnail) {
    const StoredThumbnail::Stored stored = thumbnail.GetStored();
    return QJsonObject{{"width", qint64(stored.width)},
                       {"height", qint64(stored.height)},
                       {"jpeg", json::Bytes(stored.jpeg)},
                       {"alpha", json::Bytes(stored.alpha)}};
}

void FromJson(const QJsonValue& value, StoredThumbnail& thumbnail) {
    const QJsonObject o = json::ObjectOf(value, "thumbnail");
    Reader r(o);
    StoredThumbnail::Stored stored;
    r.Int("width", stored.width);
    r.Int("height", stored.height);
    r.Bytes("jpeg", stored.jpeg);
    r.Bytes("alpha", stored.alpha);
    thumbnail.SetStored(std::move(stored));
}

namespace {

void GraphicToJson(const TAGGraphic& graphic, QJsonObject& o) {
    o.insert("entry", ToJson(graphic.entry));
    o.insert("exit", ToJson(graphic.exit));
    o.insert("keepAspect", graphic.keepAspect);
}

void GraphicFromJson(const Reader& r, TAGGraphic& graphic) {
    r.Child("entry", static_cast<DanceEffect&>(graphic.entry));
    r.Child("exit", static_cast<DanceEffect&>(graphic.exit));
    r.Bool("keepAspect", graphic.keepAspect);
}

void FileToJson(const TAGFileGraphic& file, QJsonObject& o) {
    GraphicToJson(file, o);
    o.insert("path", json::Text(file.path));
    o.insert("width", file.width);
    o.insert("height", file.height);
}

void FileFromJson(const Reader& r, TAGFileGraphic& file) {
    GraphicFromJson(r, file);
    r.Text("path", file.path);
    r.Int("width", file.width);
    r.Int("height", file.height);
}

}  // namespace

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
            o.insert("text", json::Text(box.text));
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
            o.insert("frameRate", json::Real(movie.frameRate));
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
    const QJsonObject o = json::ObjectOf(value, "object");
    Reader r(o);
    std::int32_t type = -1;
    r.Int("type", type);
    std::unique_ptr<TandGObj> object = CreateTagObject(type);
    if (!object) json::Bad("type");
    r.Child("rect", object->rect);
    r.Int("mouseOverStyle", object->mouseOverStyle);
    r.Child("action", object->action);
    if (r.Has("slideIds")) {
        const QJsonObject ids = json::ObjectOf(r.Value("slideIds"), "slideIds");
        Reader ir(ids);
        ir.Bool("pinned", object->slideIds.pinned);
        if (ir.Has("ids")) {
            if (!ir.Value("ids").isArray()) json::Bad("ids");
            object->slideIds.ids.clear();
            for (const QJsonValue& id : ir.Value("ids").toArray()) {
                const double d = id.toDouble(0.5);
                if (!id.isDouble() || std::trunc(d) != d || d < INT32_MIN || d > INT32_MAX) json::Bad("ids");
                object->slideIds.ids.push_back(std::int32_t(d));
            }
        }
    }
    r.Int("rotation", object->rotation);
    switch (type) {
        case TandGObj::kTextBox: {
            auto& box = static_cast<TAGTextBox&>(*object);
            r.Child("font", box.font);
            r.Text("text", box.text);
            r.Child("background", box.background);
            r.Child("entry", static_cast<DanceEffect&>(box.entry));
            r.Child("exit", static_cast<DanceEffect&>(box.exit));
            r.Int("margin", box.margin);
            r.Bool("rightToLeft", box.rightToLeft);
            break;
        }
        case TandGObj::kPicture: {
            auto& picture = static_cast<TAGPicture&>(*object);
            FileFromJson(r, picture);
            r.Int("rotationCode", picture.rotationCode);
            r.Bool("dropShadow", picture.dropShadow);
            r.Child("background", picture.background);
            r.Int("borderSize", picture.borderSize);
            r.Child("thumbnail", picture.Thumbnail());
            break;
        }
        case TandGObj::kSwfMovie: {
            auto& movie = static_cast<TAGSwfMovie&>(*object);
            FileFromJson(r, movie);
            r.Int("flags", movie.flags);
            r.Real("frameRate", movie.frameRate);
            r.Int("frameCount", movie.frameCount);
            break;
        }
        case TandGObj::kShape: {
            auto& shape = static_cast<TAGShape&>(*object);
            GraphicFromJson(r, shape);
            r.Child("background", shape.background);
            break;
        }
        case TandGObj::kGroup: {
            auto& group = static_cast<TAGGroup&>(*object);
            GraphicFromJson(r, group);
            if (jsonNesting >= TAGGroup::kMaxNesting) json::Bad("members");
            ++jsonNesting;
            try {
                r.Child("members", group.members);
            } catch (...) {
                --jsonNesting;
                throw;
            }
            --jsonNesting;
            r.Bool("linkedToNavigation", group.linkedToNavigation);
            r.Int("modeOver", group.modeOver);
            r.Int("modeNotOver", group.modeNotOver);
            break;
        }
        case TandGObj::kSlideNav: {
            auto& navigation = static_cast<TAGSlideNav&>(*object);
            GraphicFromJson(r, navigation);
            r.Child("background", navigation.background);
            r.Int("thumbnailSize", navigation.thumbnailSize);
            r.Bool("cropThumbnail", navigation.cropThumbnail);
            break;
        }
        default:
            break;
    }
    return object;
}

QJsonValue ToJson(const TagObjectList& list) {
    QJsonArray objects;
    for (const auto& object : list.GetObjects()) objects.append(ToJson(*object));
    return QJsonObject{{"flag", list.flag}, {"objects", objects}};
}

void FromJson(const QJsonValue& value, TagObjectList& list) {
    const QJsonObject o = json::ObjectOf(value, "objects");
    Reader r(o);
    r.Bool("flag", list.flag);
    if (!r.Has("objects")) return;
    if (!r.Value("objects").isArray()) json::Bad("objects");
    TagObjectList::Objects objects;
    for (const QJsonValue& object : r.Value("objects").toArray())
        objects.push_back(TagObjectFromJson(object));
    list.GetObjects() = std::move(objects);
}

QJsonValue ToJson(const SlideTransition& transition) {
    QJsonObject o{{"name", QString::fromWCharArray(transition.GetName())},
                  {"duration", qint64(transition.GetDuration())}};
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
    const QJsonObject o = json::ObjectOf(value, "transition");
    Reader r(o);
    std::wstring name;
    r.Text("name", name);
    std::unique_ptr<SlideTransition> transition = CreateTransitionByName(name);
    UINT duration = transition->GetDuration();
    r.Int("duration", duration);
    transition->SetDuration(duration);
    if (auto* push = dynamic_cast<PushTransition*>(transition.get())) {
        r.Int("direction", push->direction);
        r.Bool("blur", push->blur);
    } else if (auto* spin = dynamic_cast<AuntieEmTransition*>(transition.get())) {
        r.Int("angle", spin->angle);
        r.Bool("blur", spin->blur);
    } else if (auto* one = dynamic_cast<DirectionTransition*>(transition.get())) {
        r.Int("direction", one->direction);
    } else if (auto* window = dynamic_cast<WindowTransition*>(transition.get())) {
        r.Int("closing", window->closing);
        r.Int("shape", window->shape);
    } else if (auto* blinds = dynamic_cast<BlindsTransition*>(transition.get())) {
        r.Bool("vertical", blinds->vertical);
        r.Bool("closing", blinds->closing);
        r.Int("slats", blinds->slats);
    }
    return transition;
}
