/*
 * Builds a one-slide movie from the objects being edited and saves it to a path. It works on
 * copies of the slide and show, so the caller's data stays unchanged, and returns an empty string
 * on success or the exception's text on failure.
 */
#include "dialogs/slide/ObjectsPreview.h"

#include <memory>
#include <vector>

#include "content/SlideTransition.h"
#include "document/ShowProperties.h"
#include "document/SlideRecord.h"
#include "dialogs/camera/CameraPreview.h"
#include "moviebuilder/driver/CreateShow.h"
#include "support/StringConvert.h"

std::wstring BuildObjectsPreviewMovie(const SlideRecord& slide, const TagObjectList& objects,
                                      const ShowProperties& show, const std::wstring& path,
                                      const std::atomic_bool* cancel) {
    try {
        auto only = std::make_unique<SlideRecord>(slide);
        // The slide's own objects give way to clones of the passed list, without the pinned ones
        // hidden here.
        only->objects.Clear();
        for (const auto& object : objects.GetObjects())
            if (!(object->slideIds.pinned && object->slideIds.hiddenHere))
                only->objects.Append(object->Clone());
        only->SetTransition(CreateTransitionByName(L"None"));
        only->GetTransition().SetDuration(0);
        ShowProperties copy = show;
        // Master objects, preloader and control bar settings are reset so that the preview carries
        // just this slide's content.
        copy.masterObjects.Clear();
        copy.preload = PreloadProperties{};
        copy.controlBar = ControlBarSettings{};
        std::vector<std::unique_ptr<SlideRecord>> slides;
        slides.push_back(std::move(only));
        PreviewCancelObserver observer(cancel);
        CreateShow builder(ShowSource{&copy, &slides}, kPublishPreview, &observer);
        builder.Movie().AddController(false);
        builder.CollectFontText();
        builder.AssignStringVariables();
        builder.AddFrameAndMatte();
        builder.SetCurrentSlide(0);
        builder.AddSlide();
        builder.Movie().Save(path);
        return {};
    } catch (const std::exception& e) {
        return Utf8ToWide(e.what());
    }
}
