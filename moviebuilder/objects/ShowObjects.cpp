/*
 * Builds the objects that stay across slides, those of a single slide, and the scripts that go
 * with them. AddMasterObjects places the master objects and hides them, and ShowMasterObjects then
 * writes each slide's visibility by the same index-based names, so both need the same list in the
 * same order. While objects are written, mail links with variables are collected through the
 * callback set in the constructor; SetMailVariables covers the links registered by the time it is
 * called.
 */
#include "moviebuilder/objects/ShowObjects.h"

#include "content/TagObjectList.h"
#include "content/TandGObj.h"
#include "moviebuilder/movie/FlashSlideShow.h"
#include "swf/Button.h"

namespace {

constexpr int kVisible = 7;  // the _visible property

std::string PinName(std::size_t i) {
    return "__pin" + std::to_string(i);
}

void SetVisible(swf::FActionList& a, std::size_t i, int visible) {
    // The leading slash makes the path absolute, so the script works from any timeline. The action
    // takes target, property and value in this order.
    a.PushString("/" + PinName(i));
    a.PushInt(kVisible);
    a.PushInt(visible);
    a.ActionSetProperty();
}

}  // namespace

ShowObjects::ShowObjects(FlashSlideShow& movie) {
    objects_.movie = &movie;
    objects_.actions.movie = &movie;
    // The callback holds this object's address, so it must not move while scripts are being
    // written.
    objects_.actions.registerMailVariable = [this](const MailLink& mail) {
        return RegisterMailVariable(mail);
    };
}

std::string ShowObjects::RegisterMailVariable(const MailLink& mail) {
    std::string name = objects_.movie->MakeGlobalVarName();
    mail_.emplace_back(name, mail);
    return name;
}

void ShowObjects::SetMailVariables(swf::FActionList& a,
                                   const std::function<void(std::wstring&)>& expand) const {
    for (const auto& [name, link] : mail_) {
        // Expansion overwrites the texts, so it works on a copy and the stored link keeps its
        // variables for the next slide.
        MailLink mail = link;
        expand(mail.subject);
        expand(mail.body);
        // Escaping comes after expansion, so an & inside a variable's value becomes %26 and cannot
        // start a new part of the URL.
        mail.subject = EscapeURLText(mail.subject);
        mail.body = EscapeURLText(mail.body);
        a.PushString(name);
        a.PushString(mail.GetMailtoURL());
        a.ActionSetVariable();
    }
}

void ShowObjects::AddMasterObjects(const TagObjectList& masters) {
    const auto& objects = masters.GetObjects();
    // The index counts unpinned objects too: if only the second of three is unpinned, the names
    // are __pin0 and __pin2.
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const TandGObj& object = *objects[i];
        if (object.IsNavigationGroup()) {
            // The group expands its texts for its own target slide.
            std::unique_ptr<TandGObj> copy = object.Clone();
            copy->ExpandVariables(nullptr);
            AddObjectToMovie(objects_, *copy, object.slideIds.pinned ? PinName(i) : std::string());
        } else {
            AddObjectToMovie(objects_, object, object.slideIds.pinned ? PinName(i) : std::string());
        }
        SetVisible(objects_.movie->FrameActions(), i, 0);
    }
}

void ShowObjects::ShowMasterObjects(swf::FActionList& a, const TagObjectList& masters, std::int32_t slideId) {
    const auto& objects = masters.GetObjects();
    for (std::size_t i = 0; i < objects.size(); ++i)
        SetVisible(a, i, objects[i]->slideIds.Contains(slideId) ? 0 : 1);
}

void ShowObjects::AddSlideObjects(const TagObjectList& objects, const TextVariableSlide& slide) {
    for (const auto& object : objects.GetObjects()) {
        // Expanding changes the object, so the slide's own list keeps its unexpanded texts.
        std::unique_ptr<TandGObj> copy = object->Clone();
        copy->ExpandVariables(&slide);
        AddObjectToMovie(objects_, *copy, "");
    }
}

void ShowObjects::AddClickButton(FlashSlideShow& movie, int depth, const swf::FActionList& actions) {
    const RECT& f = movie.GetFrameRect();
    const int hit = movie.DefineBlackRect(f.left, f.top, f.right, f.bottom)->id;
    auto button = swf::FTagDefineButton2::Create(false);
    // The black rectangle is used for the hit test alone, so it catches clicks without being
    // drawn.
    button->AddRecord(swf::FButtonRecord::kHitTest, std::uint16_t(hit), std::uint16_t(depth), swf::FMatrix(),
                      swf::FAlphaTransform());
    button->AddCondAction(actions, swf::FButtonCondAction::kRelease, 0);
    const int id = movie.AddButton(std::move(button))->id;
    movie.PlaceObject(std::uint16_t(id), std::uint16_t(depth));
}
