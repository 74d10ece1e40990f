#pragma once
// What a show's build does with its objects and mouse actions beyond one object: the master
// objects ("__pin" + i, shown or hidden per slide), a slide's objects from a copy with its
// text variables expanded, the per-slide values of mail links whose texts hold variables,
// and the invisible button of a click action.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "content/MouseAction.h"
#include "moviebuilder/objects/ObjectOutput.h"
#include "swf/ActionList.h"

class TagObjectList;
class TextVariableSlide;

class ShowObjects {
  public:
    explicit ShowObjects(FlashSlideShow& movie);
    ShowObjects(const ShowObjects&) = delete;
    ShowObjects& operator=(const ShowObjects&) = delete;

    // The objects' context; the builder sets the slide's frames and the action settings
    // before each use.
    ObjectMovie& Objects() { return objects_; }

    // A new "_g_" variable for a mail link whose subject or body holds text variables; the
    // link is kept until the build ends.
    std::string RegisterMailVariable(const MailLink& mail);
    // At a slide's start: every registered link's URL for the slide (subject and body
    // expanded, then escaped).
    void SetMailVariables(swf::FActionList& actions, const std::function<void(std::wstring&)>& expand) const;

    // Every master object at the current frame, named "__pin" + i when pinned, and the
    // frame's actions hide each one.
    void AddMasterObjects(const TagObjectList& masters);
    // _visible of every "/__pin" + i for the slide: 0 where the slide is in its hide list.
    static void ShowMasterObjects(swf::FActionList& actions, const TagObjectList& masters,
                                  std::int32_t slideId);
    // A copy of each object with its text variables expanded for the slide.
    void AddSlideObjects(const TagObjectList& objects, const TextVariableSlide& slide);

    // An invisible button over the movie's frame whose actions run on release, at the depth.
    static void AddClickButton(FlashSlideShow& movie, int depth, const swf::FActionList& actions);

  private:
    std::vector<std::pair<std::string, MailLink>> mail_;
    ObjectMovie objects_;
};
