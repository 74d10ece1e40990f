/*
 * Converts a show document to a tree of JSON values and back, with paired ToJson and FromJson
 * functions for its records. ShowToJson and ShowFromJson stand at the top and call these
 * downwards, from the show and its slides to pictures, movements, sounds and embedded files. The
 * readers fill records that already exist, so a sparse JSON object is laid over former or default
 * values. Lists inside records are gathered in a local container and replace the old ones once
 * complete. Writer and reader share nothing but their key strings, so a key has to be changed in
 * both.
 */
#include "document/json/DocumentJson.h"

#include <QJsonArray>
#include <cstring>

#include "content/json/ContentJson.h"
#include "showcore/JsonFields.h"
#include "support/StringArchive.h"

using json::Read;
using json::Value;

namespace {

QJsonObject In(const QJsonValue& value, const char* what) {
    return json::Object(value, what);
}

QJsonValue ToJson(const Mp3CompressionSettings& m) {
    return QJsonObject{{"sampleRate", m.sampleRate}, {"dataRate", m.dataRate}, {"mono", m.mono}};
}

// Has to stand above ReadRecord. The template finds the overloads outside this unnamed namespace
// through the argument's type when it is instantiated, but that lookup skips the ones inside it
// unless they are declared first.
void FromJson(const QJsonValue& value, Mp3CompressionSettings& m) {
    const QJsonObject o = In(value, "compression");
    Read(o, "sampleRate", m.sampleRate);
    Read(o, "dataRate", m.dataRate);
    Read(o, "mono", m.mono);
}


// A member record under a key, filled only when the key is present.
template <class T>
void ReadRecord(const QJsonObject& o, const char* key, T& record) {
    // Only an absent key gives undefined. An explicit null is a value of its own kind, so a camera
    // key set to null still goes to FromJson, where In receives the null.
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isUndefined()) FromJson(v, record);
}

// A list under a key: each element made by the function, the list replaced when present.
template <class T, class Make>
void ReadList(const QJsonObject& o, const char* key, std::vector<T>& list, Make make) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return;
    // The new elements are collected apart, so an exception from make leaves the caller's list as
    // it was. An empty array is not the same as an absent key: the first empties the list, the
    // second keeps it.
    std::vector<T> items;
    for (const QJsonValue& element : json::Array(v, key)) items.push_back(make(element));
    list = std::move(items);
}

QJsonValue ToJson(const PanZoomKeyFrame& k) {
    return QJsonObject{{"moveTime", k.moveTime}, {"pause", k.pause}, {"rect", Value(k.rect)}};
}

// Returns the key frame by value so that ReadList can use it as its make function. Each frame
// starts from PanZoomKeyFrame's own defaults, not from the frame that stood at the same index
// before.
PanZoomKeyFrame KeyFrameFromJson(const QJsonValue& value) {
    const QJsonObject o = In(value, "keyFrame");
    PanZoomKeyFrame k;
    Read(o, "moveTime", k.moveTime);
    Read(o, "pause", k.pause);
    Read(o, "rect", k.rect);
    return k;
}

}  // namespace

// --- picture ---

QJsonValue ToJson(const CameraInfo& c) {
    // strnlen stops at the array's end, so a date that fills the array without a closing zero is
    // still read within bounds.
    return QJsonObject{{"orientation", c.orientation},
                       {"date", Value(std::string(c.date, strnlen(c.date, sizeof c.date)))},
                       {"focalLength", c.focalLength},
                       {"fNumber", double(c.fNumber)},
                       {"exposureTime", double(c.exposureTime)},
                       {"isoSpeed", c.isoSpeed}};
}

void FromJson(const QJsonValue& value, CameraInfo& c) {
    const QJsonObject o = In(value, "camera");
    Read(o, "orientation", c.orientation);
    std::string date(c.date, strnlen(c.date, sizeof c.date));
    Read(o, "date", date);
    // One byte stays free for the closing zero: with the 20 bytes that the message implies, 19
    // characters pass and 20 are refused. The memcpy below has no check of its own and relies on
    // Fail not returning.
    if (date.size() >= sizeof c.date) json::Fail(L"JSON field \"date\" is longer than 19 characters");
    // Clearing the whole array supplies the closing zero and wipes the rest of a longer text:
    // copying "abc" over "xyzdef" would otherwise leave "abcdef".
    std::memset(c.date, 0, sizeof c.date);
    std::memcpy(c.date, date.data(), date.size());
    Read(o, "focalLength", c.focalLength);
    Read(o, "fNumber", c.fNumber);
    Read(o, "exposureTime", c.exposureTime);
    // The temporary's type, not the field's, picks the Read overload, so the speed is taken as an
    // unsigned 16-bit number, 0 to 65535, before it is assigned.
    std::uint16_t iso = std::uint16_t(c.isoSpeed);
    Read(o, "isoSpeed", iso);
    c.isoSpeed = iso;
}

QJsonValue ToJson(const SlidePicture& p) {
    return QJsonObject{{"path", Value(p.path)},        {"width", p.width},
                       {"height", p.height},           {"camera", ToJson(p.camera)},
                       {"pictureLess", p.pictureLess}, {"includeInIndex", p.includeInIndex},
                       {"crop", Value(p.crop)},        {"rotation", p.rotation},
                       {"mirror", p.mirror},           {"brightness", p.brightness},
                       {"contrast", p.contrast},       {"saturation", p.saturation}};
}

void FromJson(const QJsonValue& value, SlidePicture& p) {
    const QJsonObject o = In(value, "picture");
    Read(o, "path", p.path);
    Read(o, "width", p.width);
    Read(o, "height", p.height);
    ReadRecord(o, "camera", p.camera);
    Read(o, "pictureLess", p.pictureLess);
    Read(o, "includeInIndex", p.includeInIndex);
    Read(o, "crop", p.crop);
    Read(o, "rotation", p.rotation);
    Read(o, "mirror", p.mirror);
    Read(o, "brightness", p.brightness);
    Read(o, "contrast", p.contrast);
    Read(o, "saturation", p.saturation);
}

// --- movement ---

QJsonValue ToJson(const SlideMovement& m) {
    QJsonArray frames;
    for (const PanZoomKeyFrame& k : m.panZoom.keyFrames) frames.append(ToJson(k));
    const QJsonObject pan{{"panTime", m.pan.panTime},
                          {"throughTransitions", m.pan.throughTransitions},
                          {"numberOfPans", m.pan.numberOfPans},
                          {"bounce", m.pan.bounce},
                          {"startSide", m.pan.startSide}};
    const QJsonObject zoom{
        {"lowPass", m.zoom.lowPass},      {"throughTransitions", m.zoom.throughTransitions},
        {"zoomOut", m.zoom.zoomOut},      {"magnification", double(m.zoom.magnification)},
        {"centreX", m.zoom.centreX},      {"centreY", m.zoom.centreY},
        {"zoomTime", m.zoom.zoomTime},    {"pauseBefore", m.zoom.pauseBefore},
        {"pauseAfter", m.zoom.pauseAfter}};
    const QJsonObject panZoom{{"lowPass", m.panZoom.lowPass},
                              {"throughTransitions", m.panZoom.throughTransitions},
                              {"windowShape", m.panZoom.windowShape},
                              {"keyFrames", frames}};
    return QJsonObject{
        {"kind", m.kind}, {"pan", pan}, {"zoom", zoom}, {"panZoom", panZoom}, {"showTime", m.showTime}};
}

void FromJson(const QJsonValue& value, SlideMovement& m) {
    const QJsonObject o = In(value, "movement");
    Read(o, "kind", m.kind);
    Read(o, "showTime", m.showTime);
    const QJsonObject pan = json::Object(o, "pan");
    Read(pan, "panTime", m.pan.panTime);
    Read(pan, "throughTransitions", m.pan.throughTransitions);
    Read(pan, "numberOfPans", m.pan.numberOfPans);
    Read(pan, "bounce", m.pan.bounce);
    Read(pan, "startSide", m.pan.startSide);
    const QJsonObject zoom = json::Object(o, "zoom");
    Read(zoom, "lowPass", m.zoom.lowPass);
    Read(zoom, "throughTransitions", m.zoom.throughTransitions);
    Read(zoom, "zoomOut", m.zoom.zoomOut);
    Read(zoom, "magnification", m.zoom.magnification);
    Read(zoom, "centreX", m.zoom.centreX);
    Read(zoom, "centreY", m.zoom.centreY);
    Read(zoom, "zoomTime", m.zoom.zoomTime);
    Read(zoom, "pauseBefore", m.zoom.pauseBefore);
    Read(zoom, "pauseAfter", m.zoom.pauseAfter);
    const QJsonObject panZoom = json::Object(o, "panZoom");
    Read(panZoom, "lowPass", m.panZoom.lowPass);
    Read(panZoom, "throughTransitions", m.panZoom.throughTransitions);
    Read(panZoom, "windowShape", m.panZoom.windowShape);
    // The key frames are the one part of the movement that is replaced as a whole: two frames in
    // the JSON over five in the record give two.
    ReadList(panZoom, "keyFrames", m.panZoom.keyFrames, KeyFrameFromJson);
}

// --- links ---

QJsonValue ToJson(const SlideWebLink& l) {
    // QJsonObject keeps its keys sorted, so the order of the pairs in these lists has no effect on
    // the written text. Order counts in the arrays, such as clips, cells and slides.
    return QJsonObject{{"clickAction", ToJson(l.clickAction)},
                       {"endAction", ToJson(l.endAction)},
                       {"frameLabel", l.frameLabel},
                       {"htmlAnchor", l.htmlAnchor},
                       {"label", Value(l.label)}};
}

void FromJson(const QJsonValue& value, SlideWebLink& l) {
    const QJsonObject o = In(value, "webLink");
    ReadRecord(o, "clickAction", l.clickAction);
    ReadRecord(o, "endAction", l.endAction);
    Read(o, "frameLabel", l.frameLabel);
    Read(o, "htmlAnchor", l.htmlAnchor);
    Read(o, "label", l.label);
}

QJsonValue ToJson(const ShowWebLink& l) {
    return QJsonObject{{"endAction", ToJson(l.endAction)}, {"clickAction", ToJson(l.clickAction)}};
}

void FromJson(const QJsonValue& value, ShowWebLink& l) {
    const QJsonObject o = In(value, "webLink");
    ReadRecord(o, "endAction", l.endAction);
    ReadRecord(o, "clickAction", l.clickAction);
}

// --- sound ---

QJsonValue ToJson(const SoundTrack& track) {
    QJsonArray clips;
    for (const SoundClip& c : track.clips) {
        QJsonArray points;
        for (const EnvelopePoint& p : c.envelope.Points())
            points.append(QJsonObject{{"time", p.time}, {"gain", double(p.gain)}});
        clips.append(QJsonObject{{"file", Value(c.file)},
                                 {"duration", c.duration},
                                 {"inPoint", c.inPoint},
                                 {"outPoint", c.outPoint},
                                 {"start", c.start},
                                 {"envelope", points}});
    }
    return clips;
}

void FromJson(const QJsonValue& value, SoundTrack& track) {
    // Clips are built from SoundClip's defaults in a separate vector and moved into the track at
    // the end. An exception in the third clip therefore leaves the track's old clips untouched.
    std::vector<SoundClip> clips;
    for (const QJsonValue& element : json::Array(value, "clips")) {
        const QJsonObject o = In(element, "clip");
        SoundClip c;
        Read(o, "file", c.file);
        Read(o, "duration", c.duration);
        Read(o, "inPoint", c.inPoint);
        Read(o, "outPoint", c.outPoint);
        Read(o, "start", c.start);
        // Points() has to return a changeable reference here, because ReadList assigns the new
        // points to the clip's own vector. A clip without an envelope key keeps the points that a
        // new SoundClip starts with.
        ReadList(o, "envelope", c.envelope.Points(), [](const QJsonValue& v) {
            const QJsonObject p = In(v, "envelope point");
            EnvelopePoint point;
            Read(p, "time", point.time);
            Read(p, "gain", point.gain);
            return point;
        });
        clips.push_back(std::move(c));
    }
    track.clips = std::move(clips);
}

QJsonValue ToJson(const SlideSound& s) {
    return QJsonObject{{"include", s.include},
                       {"fadeIn", s.fadeIn},
                       {"fadeOut", s.fadeOut},
                       {"crossfadeBefore", s.crossfadeBefore},
                       {"crossfadeAfter", s.crossfadeAfter},
                       {"foregroundVolume", s.foregroundVolume},
                       {"backgroundVolume", s.backgroundVolume},
                       {"clips", ToJson(s.clips)},
                       {"timing", s.timing}};
}

void FromJson(const QJsonValue& value, SlideSound& s) {
    const QJsonObject o = In(value, "sound");
    Read(o, "include", s.include);
    Read(o, "fadeIn", s.fadeIn);
    Read(o, "fadeOut", s.fadeOut);
    Read(o, "crossfadeBefore", s.crossfadeBefore);
    Read(o, "crossfadeAfter", s.crossfadeAfter);
    Read(o, "foregroundVolume", s.foregroundVolume);
    Read(o, "backgroundVolume", s.backgroundVolume);
    ReadRecord(o, "clips", s.clips);
    Read(o, "timing", s.timing);
}

// --- variables ---

QJsonValue ToJson(const UserVariableList& variables) {
    QJsonArray list;
    for (const UserVariable& v : variables)
        list.append(QJsonObject{
            {"name", Value(v.name)}, {"value", Value(v.value)}, {"slideSpecific", v.slideSpecific}});
    return list;
}

void FromJson(const QJsonValue& value, UserVariableList& variables) {
    // The variables replace the former set rather than being merged by name. Names aren't
    // compared, so two elements with the same name give two entries, in the JSON's order.
    UserVariableList list;
    for (const QJsonValue& element : json::Array(value, "variables")) {
        const QJsonObject o = In(element, "variable");
        UserVariable v;
        Read(o, "name", v.name);
        Read(o, "value", v.value);
        Read(o, "slideSpecific", v.slideSpecific);
        list.push_back(std::move(v));
    }
    variables = std::move(list);
}

// --- slide ---

QJsonValue ToJson(const SlideRecord& s) {
    QJsonArray cells;
    for (const ButtonGridCell& c : s.buttonGrid.cells)
        cells.append(QJsonObject{{"caption", Value(c.caption)},
                                 {"picturePath", Value(c.picturePath)},
                                 {"action", ToJson(c.action)}});
    const QJsonObject grid{{"on", s.buttonGrid.on},
                           {"layout1", s.buttonGrid.layout1},
                           {"layout2", s.buttonGrid.layout2},
                           {"textMode", s.buttonGrid.textMode},
                           {"rows", s.buttonGrid.rows},
                           {"columns", s.buttonGrid.columns},
                           {"font", ToJson(s.buttonGrid.font)},
                           {"cells", cells}};
    const QJsonObject prompt{{"mode", s.templatePrompt.mode},
                             {"prompt", Value(s.templatePrompt.prompt)},
                             {"count", s.templatePrompt.count},
                             {"askAgain", s.templatePrompt.askAgain}};
    const QJsonObject thumbnail{{"width", s.thumbnail.Width()},
                                {"height", s.thumbnail.Height()},
                                {"bytes", Value(s.thumbnail.Bytes())}};
    return QJsonObject{{"id", qint64(s.id)},           {"picture", ToJson(s.picture)},
                       {"thumbnail", thumbnail},       {"movement", ToJson(s.movement)},
                       {"webLink", ToJson(s.webLink)}, {"transition", ToJson(s.GetTransition())},
                       {"buttonGrid", grid},           {"sound", ToJson(s.sound)},
                       {"objects", ToJson(s.objects)}, {"variableValues", ToJson(s.variableValues)},
                       {"templatePrompt", prompt}};
}

void FromJson(const QJsonValue& value, SlideRecord& s) {
    const QJsonObject o = In(value, "slide");
    Read(o, "id", s.id);
    ReadRecord(o, "picture", s.picture);
    if (o.contains("thumbnail")) {
        const QJsonObject t = In(o.value("thumbnail"), "thumbnail");
        // Width, height and bytes start from the present thumbnail, so the archive below gets a
        // full set of three even from a JSON object that carries just one of them.
        std::int32_t width = s.thumbnail.Width(), height = s.thumbnail.Height();
        std::vector<BYTE> bytes = s.thumbnail.Bytes();
        Read(t, "width", width);
        Read(t, "height", height);
        Read(t, "bytes", bytes);
        // The archive form is the way to set a thumbnail's size without decoding it.
        CMemFile file;
        CArchive out(file, CArchive::store);
        // The order and types have to match what LoadJpegBitmap reads: two DWORDs for width and
        // height, then the vector. Changing one side alone would make it take sizes for data.
        out << DWORD(width) << DWORD(height) << bytes;
        CMemFile stored(file.Detach());
        CArchive in(stored, CArchive::load);
        s.thumbnail.Bytes().clear();
        LoadJpegBitmap(in, s.thumbnail);
    }
    ReadRecord(o, "movement", s.movement);
    ReadRecord(o, "webLink", s.webLink);
    // TransitionFromJson sees only the JSON value, not the slide's present transition, so a
    // partial transition object isn't laid over the old one as a partial picture would be.
    if (o.contains("transition")) s.SetTransition(TransitionFromJson(o.value("transition")));
    if (o.contains("buttonGrid")) {
        const QJsonObject g = In(o.value("buttonGrid"), "buttonGrid");
        SlideButtonGrid& grid = s.buttonGrid;
        Read(g, "on", grid.on);
        Read(g, "layout1", grid.layout1);
        Read(g, "layout2", grid.layout2);
        Read(g, "textMode", grid.textMode);
        Read(g, "rows", grid.rows);
        Read(g, "columns", grid.columns);
        if (g.contains("font")) FromJson(g.value("font"), grid.font);
        // Each cell starts from ButtonGridCell's defaults and the list is replaced whole, while
        // the grid's other fields are set in place. A grid object with rows but no cells key
        // changes the rows and keeps the old cells.
        ReadList(g, "cells", grid.cells, [](const QJsonValue& v) {
            const QJsonObject c = In(v, "cell");
            ButtonGridCell cell;
            Read(c, "caption", cell.caption);
            Read(c, "picturePath", cell.picturePath);
            if (c.contains("action")) FromJson(c.value("action"), cell.action);
            return cell;
        });
    }
    ReadRecord(o, "sound", s.sound);
    if (o.contains("objects")) FromJson(o.value("objects"), s.objects);
    ReadRecord(o, "variableValues", s.variableValues);
    if (o.contains("templatePrompt")) {
        const QJsonObject p = In(o.value("templatePrompt"), "templatePrompt");
        Read(p, "mode", s.templatePrompt.mode);
        Read(p, "prompt", s.templatePrompt.prompt);
        Read(p, "count", s.templatePrompt.count);
        Read(p, "askAgain", s.templatePrompt.askAgain);
    }
}

// --- preloader ---

QJsonValue ToJson(const PreloadProperties& p) {
    // The style's name is written for every style and tells the reader which class to make. The
    // casts add further fields for two of the classes; a style of another class gives an object
    // with just a name.
    QJsonObject style{{"name", Value(p.GetStyle().GetName())}};
    if (const auto* text = dynamic_cast<const PreloadText*>(&p.GetStyle())) {
        style.insert("font", ToJson(text->font));
        style.insert("position", qint64(text->position));
    } else if (const auto* bar = dynamic_cast<const PreloadSmoothBar*>(&p.GetStyle())) {
        style.insert("textStyle", qint64(bar->textStyle));
        style.insert("position", qint64(bar->position));
        style.insert("size", qint64(bar->size));
        style.insert("font", ToJson(bar->font));
        style.insert("barColour", qint64(bar->barColour));
    }
    return QJsonObject{{"preload", p.preload},
                       {"percentage", qint64(p.percentage)},
                       {"showFirstSlide", p.showFirstSlide},
                       {"adaptive", p.adaptive},
                       {"style", style}};
}

void FromJson(const QJsonValue& value, PreloadProperties& p) {
    const QJsonObject o = In(value, "preload");
    Read(o, "preload", p.preload);
    Read(o, "percentage", p.percentage);
    Read(o, "showFirstSlide", p.showFirstSlide);
    Read(o, "adaptive", p.adaptive);
    // Without a style key the present style object stays. With one, a new object takes its place,
    // even when the name is the same.
    if (!o.contains("style")) return;
    const QJsonObject s = In(o.value("style"), "style");
    // The present name is the starting value, so a style object that only sets, say, the position
    // still produces the same kind of style. Its other fields come from the new object's defaults,
    // not from the style being replaced.
    std::wstring name = p.GetStyle().GetName();
    Read(s, "name", name);
    // The class is settled by the name before its fields are read, and the casts then pick the
    // fields that class has. Keys belonging to another class are ignored: a barColour beside the
    // name of a text style has no effect.
    auto style = NewPreloadStyle(FindPreloadStyle(name));
    if (auto* text = dynamic_cast<PreloadText*>(style.get())) {
        if (s.contains("font")) FromJson(s.value("font"), text->font);
        Read(s, "position", text->position);
    } else if (auto* bar = dynamic_cast<PreloadSmoothBar*>(style.get())) {
        Read(s, "textStyle", bar->textStyle);
        Read(s, "position", bar->position);
        Read(s, "size", bar->size);
        if (s.contains("font")) FromJson(s.value("font"), bar->font);
        Read(s, "barColour", bar->barColour);
    }
    // Comes last, so an exception from a font or a number leaves the former style in place,
    // although the plain fields read above have already changed.
    p.SetStyle(std::move(style));
}

// --- show ---

QJsonValue ToJson(const ShowProperties& s) {
    const MovieSettings& m = s.movie;
    const WebPublishSettings& w = s.web;
    const SoundTrackProps& t = s.soundTrack;
    const ControlBarSettings& c = s.controlBar;
    const TitleSlideProps& title = s.titleSlide;
    // The movie, web, soundTrack, controlBar and titleSlide groups are written out inline, while
    // the other records are nested through a ToJson of their own. A new field in an inline group
    // needs a pair here and a Read in the matching group of FromJson.
    return QJsonObject{
        {"nextSlideId", qint64(s.nextSlideId)},
        {"movie", QJsonObject{{"width", m.width},
                              {"height", m.height},
                              {"frameRate", m.frameRate},
                              {"loop", m.loop},
                              {"loopToSlide", m.loopToSlide},
                              {"pictureCompression", m.pictureCompression}}},
        {"web", QJsonObject{{"swfSubFolder", Value(w.swfSubFolder)},
                            {"photoSubFolder", Value(w.photoSubFolder)},
                            {"makeReferencesRelative", w.makeReferencesRelative},
                            {"copyToSwfSubFolder", w.copyToSwfSubFolder},
                            {"dontPublishHtml", w.dontPublishHtml},
                            {"publishJavaScript", w.publishJavaScript},
                            {"webSite", Value(w.webSite)},
                            {"folder", Value(w.folder)},
                            {"swfFileName", Value(w.swfFileName)},
                            {"htmlFileName", Value(w.htmlFileName)},
                            {"htmlBackground", qint64(w.htmlBackground)},
                            {"bitmapSmoothing", w.bitmapSmoothing}}},
        {"frameAndMatte", ToJson(s.frameAndMatte)},
        {"soundTrack", QJsonObject{{"include", t.include},
                                   {"compression", ToJson(t.compression)},
                                   {"previewQuality", t.previewQuality},
                                   {"synchronizeWithVideo", t.synchronizeWithVideo},
                                   {"loop", t.loop},
                                   {"fadeIn", t.fadeIn},
                                   {"fadeOut", t.fadeOut},
                                   {"clips", ToJson(t.clips)}}},
        {"webLink", ToJson(s.webLink)},
        {"preload", ToJson(s.preload)},
        {"controlBar", QJsonObject{{"flags", qint64(c.flags)},
                                   {"style", c.style},
                                   {"position", c.position},
                                   {"size", c.size},
                                   {"background", ToJson(c.background)}}},
        {"masterObjects", ToJson(s.masterObjects)},
        {"masterSlide", ToJson(s.masterSlide)},
        {"userVariables", ToJson(s.userVariables)},
        {"titleSlide", QJsonObject{{"present", title.present},
                                   {"fontValue", qint64(title.fontValue)},
                                   {"unused", qint64(title.unused)},
                                   {"text", Value(title.text)},
                                   {"duration", title.duration},
                                   {"font", ToJson(title.font)},
                                   {"unusedFlag", title.unusedFlag},
                                   {"picturePath", Value(title.picturePath)}}},
    };
}

// Fills the properties in place, group by group, and doesn't undo the earlier groups when a later
// one throws. A caller that must keep the old properties on failure needs a copy beforehand.
void FromJson(const QJsonValue& value, ShowProperties& s) {
    const QJsonObject o = In(value, "show");
    Read(o, "nextSlideId", s.nextSlideId);
    const QJsonObject m = json::Object(o, "movie");
    Read(m, "width", s.movie.width);
    Read(m, "height", s.movie.height);
    Read(m, "frameRate", s.movie.frameRate);
    Read(m, "loop", s.movie.loop);
    Read(m, "loopToSlide", s.movie.loopToSlide);
    Read(m, "pictureCompression", s.movie.pictureCompression);
    const QJsonObject w = json::Object(o, "web");
    Read(w, "swfSubFolder", s.web.swfSubFolder);
    Read(w, "photoSubFolder", s.web.photoSubFolder);
    Read(w, "makeReferencesRelative", s.web.makeReferencesRelative);
    Read(w, "copyToSwfSubFolder", s.web.copyToSwfSubFolder);
    Read(w, "dontPublishHtml", s.web.dontPublishHtml);
    Read(w, "publishJavaScript", s.web.publishJavaScript);
    Read(w, "webSite", s.web.webSite);
    Read(w, "folder", s.web.folder);
    Read(w, "swfFileName", s.web.swfFileName);
    Read(w, "htmlFileName", s.web.htmlFileName);
    Read(w, "htmlBackground", s.web.htmlBackground);
    Read(w, "bitmapSmoothing", s.web.bitmapSmoothing);
    if (o.contains("frameAndMatte")) FromJson(o.value("frameAndMatte"), s.frameAndMatte);
    const QJsonObject t = json::Object(o, "soundTrack");
    Read(t, "include", s.soundTrack.include);
    ReadRecord(t, "compression", s.soundTrack.compression);
    Read(t, "previewQuality", s.soundTrack.previewQuality);
    Read(t, "synchronizeWithVideo", s.soundTrack.synchronizeWithVideo);
    Read(t, "loop", s.soundTrack.loop);
    Read(t, "fadeIn", s.soundTrack.fadeIn);
    Read(t, "fadeOut", s.soundTrack.fadeOut);
    ReadRecord(t, "clips", s.soundTrack.clips);
    ReadRecord(o, "webLink", s.webLink);
    ReadRecord(o, "preload", s.preload);
    const QJsonObject c = json::Object(o, "controlBar");
    Read(c, "flags", s.controlBar.flags);
    Read(c, "style", s.controlBar.style);
    Read(c, "position", s.controlBar.position);
    Read(c, "size", s.controlBar.size);
    if (c.contains("background")) FromJson(c.value("background"), s.controlBar.background);
    if (o.contains("masterObjects")) FromJson(o.value("masterObjects"), s.masterObjects);
    ReadRecord(o, "masterSlide", s.masterSlide);
    ReadRecord(o, "userVariables", s.userVariables);
    const QJsonObject title = json::Object(o, "titleSlide");
    Read(title, "present", s.titleSlide.present);
    // fontValue, unused and unusedFlag are carried in both directions like the other fields, so
    // going through JSON doesn't drop their values.
    Read(title, "fontValue", s.titleSlide.fontValue);
    Read(title, "unused", s.titleSlide.unused);
    Read(title, "text", s.titleSlide.text);
    Read(title, "duration", s.titleSlide.duration);
    if (title.contains("font")) FromJson(title.value("font"), s.titleSlide.font);
    Read(title, "unusedFlag", s.titleSlide.unusedFlag);
    Read(title, "picturePath", s.titleSlide.picturePath);
}

// --- embedded files and template ---

QJsonValue ToJson(const EmbeddedFileList& files) {
    QJsonArray entries;
    // Entries go out in list order with their ids and reference counts as stored, so the reader
    // can rebuild the list without counting references again.
    for (std::size_t i = 0; i < files.GetCount(); ++i) {
        const EmbeddedFileEntry& e = files.GetEntry(i);
        entries.append(QJsonObject{{"path", Value(e.path)},
                                   {"time", Value(e.time)},
                                   {"size", qint64(e.size)},
                                   {"references", qint64(e.references)},
                                   {"id", qint64(e.id)},
                                   {"bytes", Value(e.bytes)}});
    }
    // The DWORD goes through qint64 because QJsonValue has no constructor for unsigned 32-bit
    // numbers, and as an int a value such as 4294967295 would turn into -1.
    return QJsonObject{{"nextId", qint64(files.GetNextId())}, {"entries", entries}};
}

void FromJson(const QJsonValue& value, EmbeddedFileList& files) {
    const QJsonObject o = In(value, "embeddedFiles");
    DWORD nextId = files.GetNextId();
    Read(o, "nextId", nextId);
    // The list is rebuilt apart and swapped in at the end, so an exception in an entry leaves
    // files as it was. Here, other than in ReadList, an object without entries gives an empty
    // list; just nextId falls back to the present value.
    EmbeddedFileList list;
    list.SetNextId(nextId);
    if (o.contains("entries")) {
        for (const QJsonValue& element : json::Array(o.value("entries"), "entries")) {
            const QJsonObject e = In(element, "entry");
            EmbeddedFileEntry entry;
            Read(e, "path", entry.path);
            Read(e, "time", entry.time);
            Read(e, "references", entry.references);
            Read(e, "id", entry.id);
            Read(e, "bytes", entry.bytes);
            // The byte count is the default size, so it has to be set after bytes and before size
            // is read. Three bytes without a size key give 3; with a size of 10 beside them the
            // entry says 10.
            entry.size = DWORD(entry.bytes.size());
            Read(e, "size", entry.size);
            list.AppendEntry(std::move(entry));
        }
    }
    files.Swap(list);
}

QJsonValue ToJson(const StoredTemplateInfo& t) {
    QJsonObject o{{"promptToPreview", t.info.promptToPreview},
                  {"description", Value(t.info.description)},
                  {"helpFile", Value(t.info.helpFile)}};
    // The contents are written only for a help file that HelpFileHasContents accepts, so the key's
    // absence is an ordinary case. The reader doesn't repeat that test and looks for the contents
    // either way.
    if (HelpFileHasContents(t.info.helpFile)) o.insert("helpContents", Value(t.helpContents));
    return o;
}

void FromJson(const QJsonValue& value, StoredTemplateInfo& t) {
    const QJsonObject o = In(value, "template");
    Read(o, "promptToPreview", t.info.promptToPreview);
    Read(o, "description", t.info.description);
    Read(o, "helpFile", t.info.helpFile);
    Read(o, "helpContents", t.helpContents);
}

// --- the whole file ---

QJsonObject ShowToJson(const CTrevoltDoc& document, const StoredTemplateInfo* templateInfo) {
    QJsonArray slides;
    for (const auto& slide : document.GetSlides()) slides.append(ToJson(*slide));
    // A file build of 0 counts as none, so the current build is written instead; another number is
    // kept.
    QJsonObject o{{"build", qint64(document.GetFileBuild() ? document.GetFileBuild() : kCurrentBuild)},
                  {"formatVersion", qint64(kShowFormatVersion)},
                  {"show", ToJson(document.GetShowProperties())},
                  {"slides", slides},
                  {"embeddedFiles", ToJson(document.GetEmbeddedFiles())}};
    if (templateInfo) o.insert("template", ToJson(*templateInfo));
    return o;
}

// Returns whether the JSON carried a template; on false, templateInfo hasn't been touched. The
// build and formatVersion that ShowToJson writes aren't looked at here. Properties, slides and
// embedded files go into the document as they are read, so an exception leaves the parts before it
// in place.
bool ShowFromJson(const QJsonObject& json, CTrevoltDoc& document, StoredTemplateInfo& templateInfo) {
    ReadRecord(json, "show", document.GetShowProperties());
    if (json.contains("slides")) {
        for (const QJsonValue& element : json::Array(json.value("slides"), "slides")) {
            // Each slide is filled before it is inserted, so one that fails halfway doesn't enter
            // the document.
            auto slide = std::make_unique<SlideRecord>();
            FromJson(element, *slide);
            // The slide count as position appends, which keeps the JSON's order. Slides already in
            // the document stay in front: two of them plus three in the JSON make five, so a
            // document meant to equal the JSON has to start without slides.
            document.InsertSlide(std::move(slide), document.GetSlideCount());
        }
    }
    ReadRecord(json, "embeddedFiles", document.GetEmbeddedFiles());
    if (!json.contains("template")) return false;
    FromJson(json.value("template"), templateInfo);
    return true;
}
