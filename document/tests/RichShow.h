/*
 * Fills a document for tests that save, load and compare whole shows. Build writes the media files
 * first, because their paths go into the records, then sets the show properties, adds one slide
 * for each transition and puts objects on two of the slides. The small helpers above it make the
 * actions and fills it uses. The values are fixed from run to run, so a show saved twice can be
 * compared byte by byte.
 */
#pragma once
// A show holding every kind of record with values other than the defaults: all eleven
// transitions, every object type (with a group and slide navigation), fills of every type,
// a sound track, user variables and a template with a help file. Its media files are
// written into the given folder.

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "content/FillProps.h"
#include "content/TAGFileGraphic.h"
#include "content/TAGShapes.h"
#include "content/TAGTextBox.h"
#include "content/tests/SampleObjects.h"
#include "document/TrevoltDoc.h"
#include "showcore/tests/ScratchFolder.h"

namespace rich {

// A small PNG and the smallest movie.
inline std::vector<unsigned char> PngBytes() {
    // Found from the place of this header, not from the working directory. If the file cannot be
    // opened the result is an empty vector, with no error.
    const auto png = std::filesystem::path(__FILE__).parent_path() / "../../showcore/tests/data/png/7.png";
    std::ifstream in(png, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}
inline std::vector<unsigned char> MovieBytes() {
    return {'F', 'W', 'S', 8, 15, 0, 0, 0, 0x00, 0x00, 12, 1, 0, 0, 0};
}

inline MouseAction Hyperlink(const wchar_t* url) {
    MouseAction a;
    a.kind = MouseAction::kHyperlink;
    a.link.url = url;
    a.link.target = L"_blank";
    a.pause = true;
    return a;
}

inline MouseAction Mail() {
    MouseAction a;
    a.kind = MouseAction::kSendMail;
    a.mail = {L"a@example.com", L"b@example.com", L"c@example.com", L"Tom & Jerry", L"Hello ^(Name)"};
    return a;
}

// The target is a slide id, not a position in the show.
inline MouseAction JumpTo(std::int32_t id) {
    MouseAction a;
    a.kind = MouseAction::kJumpToSlide;
    a.slide = id;
    a.option = MouseAction::kPauseAfter;
    return a;
}

// The gradient and the transparency are set for every type, so even a solid fill carries values
// that must survive storing. The picture path is used by the texture and picture types alone and
// ignored for the others.
inline FillProps Fill(DWORD type, const std::wstring& picture) {
    FillProps f(0x336699);
    f.type = type;
    f.transparency = 25;
    f.gradient.kind = FillGradient::kDiagonalUp;
    f.gradient.variant = FillGradient::kOneTwoOne;
    f.gradient.colour1 = 0xFF0000FF;
    f.gradient.colour2 = 0x8000FF00;
    if (type == FillProps::kTexture) {
        f.texture.index = FillTexture::kCustom;
        f.texture.name = picture;
        f.texture.scaleIndex = 3;
    }
    if (type == FillProps::kPicture) {
        f.picture.layout = 1;
        f.picture.path = picture;
    }
    return f;
}

// Gives each object its own place, turn and mouse-over style from the number n. For n = 2 the
// rectangle is 200, 400, 5200, 6200, the rotation 30 and the style 2. The remainder keeps the
// style from 0 to 11.
template <class Object>
void Decorate(Object& o, int n) {
    o.rect = RECT{100 * n, 200 * n, 5000 + 100 * n, 6000 + 100 * n};
    o.rotation = 15 * n;
    o.mouseOverStyle = n % 12;
}

// The document must hold no slides yet: slides are added at the end but fetched below by the
// indexes 1 and 2. The folder has to last as long as the show is saved or compared, since the
// records keep paths into it.
inline void Build(CTrevoltDoc& doc, const ScratchFolder& folder) {
    const std::wstring picture = folder.Write("beach.png", PngBytes());
    const std::wstring movie = folder.Write("intro.swf", MovieBytes());
    const std::wstring help = folder.Write("guide.htm", {'<', 'p', '>', 'H', 'i'});

    ShowProperties& show = doc.GetShowProperties();
    // Must lie past the largest slide id, which is 20 with eleven transitions. Opening a show
    // raises a smaller counter, and the show properties would then differ from the saved ones.
    show.nextSlideId = 30;
    show.movie = {800, 600, 24, true, 2, 3};
    WebPublishSettings& web = show.web;
    web.swfSubFolder = L"swf", web.photoSubFolder = L"photos", web.makeReferencesRelative = false;
    web.copyToSwfSubFolder = false, web.dontPublishHtml = true, web.publishJavaScript = false;
    web.webSite = L"My site", web.folder = L"holiday", web.swfFileName = L"show.swf";
    web.htmlFileName = L"index.html", web.htmlBackground = 0x102030, web.bitmapSmoothing = false;
    show.frameAndMatte.matteFill = Fill(FillProps::kPicture, picture);
    show.frameAndMatte.frameFill = Fill(FillProps::kGradient, picture);
    show.frameAndMatte.margins = RECT{5, 6, 7, 8};
    show.frameAndMatte.frameWidth = 12;
    show.soundTrack.include = true;
    show.soundTrack.compression = {2, 6, true};
    show.soundTrack.previewQuality = 2;
    show.soundTrack.loop = true;
    show.soundTrack.fadeIn = 1.25;
    SoundClip clip;
    // Only the path is made here; no music.mp3 is written.
    clip.file = folder.Path("music.mp3");
    // The in and out points lie inside the duration, and the same clip is used twice in the sound
    // track and once on every slide.
    clip.duration = 180.5, clip.inPoint = 2, clip.outPoint = 170, clip.start = 0.5;
    clip.envelope.AddPoint(0, 0.0f);
    clip.envelope.AddPoint(3, 0.8f);
    show.soundTrack.clips.clips = {clip, clip};
    show.webLink.endAction = Hyperlink(L"http://example.com/end");
    show.webLink.clickAction = Mail();
    auto text = std::make_unique<PreloadText>();
    text->font.face = L"Verdana", text->font.bold = true, text->position = 4;
    show.preload.SetStyle(std::move(text));
    show.preload.preload = true, show.preload.percentage = 60, show.preload.adaptive = true;
    show.controlBar.flags = 0x400000E3, show.controlBar.style = 4, show.controlBar.position = 2;
    show.controlBar.size = 0;
    show.controlBar.background = Fill(FillProps::kTexture, picture);
    show.userVariables = {{L"Trip", L"Summer", true}, {L"Place", L"at ^(FileName)", false}};
    auto pinned = std::make_unique<TAGTextBox>();
    pinned->text = L"(c) ^(Trip)\n";
    pinned->slideIds.pinned = true;
    pinned->slideIds.ids = {2, 5};
    show.masterObjects.Append(std::move(pinned));
    show.masterSlide.SetDuration(2500);

    for (int k = 0; k < kTransitionCount; ++k) {
        auto slide = std::make_unique<SlideRecord>();
        // Ids run from 10 upwards, so that an id is never equal to the slide's index.
        slide->id = DWORD(10 + k);
        // Slides 0, 3, 6 and 9 have no picture. This makes 1 and 2 the first two picture slides,
        // which the objects below are put on.
        if (k % 3 == 0) {
            slide->picture.pictureLess = true;
            // The default name contains the id, so the id has to be set before this call.
            slide->SetDefaultName();
            MakeBlankThumbnail(slide->thumbnail);
        } else {
            slide->picture.path = picture;
            slide->picture.width = slide->picture.height = 2;
            slide->picture.crop = RECT{0, 0, 2, 2};
            // 19 characters and the closing zero, so the date field must have room for 20.
            std::strcpy(slide->picture.camera.date, "2010:09:21 08:30:00");
            slide->picture.camera.fNumber = 8.0f;
            slide->picture.saturation = 30 + k;
        }
        // A copy of prototype k, so each kind of transition appears on exactly one slide and can
        // be changed without touching the prototype.
        auto transition = CloneTransitionPrototype(k);
        transition->SetDuration(UINT(500 + 100 * k));
        // The seed differs from slide to slide but is the same in every run. The product is
        // unsigned and may wrap around.
        transition->Randomize(0x9E3779B9u * UINT(k + 1));
        slide->SetTransition(std::move(transition));
        // Goes through the kinds 0 to 3, while the zoom and key frame values are set on every
        // slide whatever its kind.
        slide->movement.kind = k % 4;
        slide->movement.showTime = 1500 + k;
        slide->movement.zoom.magnification = 1.5f;
        slide->movement.panZoom.keyFrames = {{800, 100, {0, 0, 2, 2}}, {0, 200, {0, 0, 1, 1}}};
        // Points to the id of the next slide; the remainder leads the last slide back to id 10.
        slide->webLink.clickAction = JumpTo(10 + (k + 1) % kTransitionCount);
        slide->webLink.endAction = Hyperlink(L"http://example.com/^(Slide Index)");
        slide->webLink.frameLabel = true, slide->webLink.htmlAnchor = k % 2 == 0;
        slide->webLink.label = L"Slide " + std::to_wstring(k);
        slide->sound.include = k % 2 == 1;
        slide->sound.clips.clips = {clip};
        slide->sound.timing = k % 4;
        slide->variableValues = {{L"Trip", L"Winter " + std::to_wstring(k), false}};
        slide->templatePrompt = {BYTE(k % 3), L"Pick a picture", 3 + k, k % 2 == 0};
        // Only the second slide is selected.
        slide->selected = k == 1;
        // The document takes over the slide. Adding at the end makes the index equal to k.
        doc.InsertSlide(std::move(slide), doc.GetSlideCount());
    }

    // One of each object on the first picture slide, and a group with slide navigation.
    TagObjectList& objects = doc.GetSlide(1).objects;
    auto box = std::make_unique<TAGTextBox>();
    Decorate(*box, 1);
    box->text = L"Hello ^(Name)\nsecond line\n";
    box->font.face = L"Times New Roman", box->font.size = 40, box->font.italic = true;
    box->font.colour = 0x0000FF, box->font.alignment = 2;
    box->background.fill = Fill(FillProps::kSolid, picture);
    box->background.shadow = true;
    box->entry = TAGTextBox::Effect(1);
    box->entry.startTime = 300;
    box->action = Hyperlink(L"http://example.com");
    objects.Append(std::move(box));
    auto photo = std::make_unique<TAGPicture>();
    Decorate(*photo, 2);
    photo->path = picture;
    photo->width = photo->height = 2;
    photo->rotationCode = TAGPicture::kHalf;
    photo->dropShadow = true;
    photo->borderSize = 3;
    photo->background.fill = Fill(FillProps::kNone, picture);
    photo->exit = TAGGraphic::Effect(3);
    photo->exit.startMode = 2;
    objects.Append(std::move(photo));
    auto swf = std::make_unique<TAGSwfMovie>();
    Decorate(*swf, 3);
    swf->path = movie;
    // Values of the record alone; they are not taken from the bytes of intro.swf.
    swf->width = 2000, swf->height = 1500, swf->frameRate = 12.5, swf->frameCount = 7;
    swf->flags = TAGSwfMovie::kClip;
    swf->keepAspect = false;
    objects.Append(std::move(swf));
    auto shape = std::make_unique<TAGShape>();
    Decorate(*shape, 4);
    shape->background.glyph = '4';
    shape->background.bevel = 7;
    shape->background.fill = Fill(FillProps::kGradient, picture);
    shape->action = Mail();
    objects.Append(std::move(shape));
    auto group = std::make_unique<TAGGroup>();
    Decorate(*group, 5);
    auto nav = std::make_unique<TAGSlideNav>();
    // Id 12 is the slide at index 2.
    nav->action = JumpTo(12);
    nav->thumbnailSize = 80;
    nav->cropThumbnail = true;
    nav->background.fill = Fill(FillProps::kTexture, picture);
    // The group takes over its members, and both are added before the group itself is moved into
    // the slide's list.
    group->AddMember(std::move(nav));
    auto caption = std::make_unique<TAGTextBox>();
    caption->text = L"Next\n";
    group->AddMember(std::move(caption));
    group->linkedToNavigation = true;
    group->modeOver = TAGGroup::kHideTop;
    group->modeNotOver = TAGGroup::kHideAll;
    objects.Append(std::move(group));

    // The objects tests elsewhere use, with a picture thumbnail, pinned ids and a symbol
    // glyph, on the next picture slide; their files are the show's own so templates embed them.
    TagObjectList& more = doc.GetSlide(2).objects;
    more = EveryKind();
    // EveryKind names files of its own. Movies get the path of the movie and all other file
    // objects that of the picture; the inner cast tells them apart, since a movie is a file object
    // too.
    for (std::size_t i = 0; i < more.Size(); ++i)
        if (auto* file = dynamic_cast<TAGFileGraphic*>(&more[i]))
            file->path = dynamic_cast<TAGSwfMovie*>(file) ? movie : picture;

    TemplateInfo& info = doc.GetTemplateInfo();
    info.promptToPreview = true;
    info.description = L"Every record kind";
    info.helpFile = help;
}

}  // namespace rich
