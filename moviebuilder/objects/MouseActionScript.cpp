/*
 * Turns a mouse action into ActionScript appended to a list the caller owns. One switch picks the
 * kind of action, and small helpers write the shared sequences for stepping, jumping to a label
 * and opening a URL. The script relies on names in the root movie, such as the playing flag and
 * the slide labels, so it either uses absolute paths or sets the target to the root before using
 * relative ones. Whatever is known at build time is written as a constant, and the rest is read
 * from variables during playback.
 */
#include "moviebuilder/objects/MouseActionScript.h"

#include <algorithm>

#include "content/TandGObj.h"
#include "moviebuilder/movie/FlashSlideShow.h"
#include "support/PathName.h"

namespace {

void GetUrl2(swf::FActionList& a) {
    a.ActionGetURL2(0, false, false);
}

// The flag is written before the step call so that the step already sees the new play state. With
// other options the flag keeps its value and the show goes on as it was.
void Step(swf::FActionList& a, const MouseAction& action, int inc) {
    if (action.option == MouseAction::kPauseAfter) a.SetVar("/:__bPlaying", false);
    if (action.option == MouseAction::kPlayAfter) a.SetVar("/:__bPlaying", true);
    controller::CallStep(a, inc);
}

// The label travels on the ActionScript stack, so it must be pushed before the goto is written.
void JumpToLabel(swf::FActionList& a, const std::string& label, int option) {
    a.PushString(label);
    controller::AddGotoWithPlayState(a, option);
}

// In mode 3 just the file name is kept and put behind the folder: "\movies" and "C:\a\b.swf"
// become "movies/b.swf". An empty folder gives the bare name. Other modes use the path as stored.
std::wstring PlaySwfUrl(const MouseAction& action, const MouseActionShow& show) {
    if (show.mode != 3) return action.filePath;
    const std::wstring folder = NormalizeSeparators(show.swfFolder);
    return (folder.empty() ? std::wstring() : folder + L"/") + PathName(action.filePath).GetFileName();
}

}  // namespace

std::wstring NormalizeSeparators(const std::wstring& folder) {
    std::wstring f = folder;
    std::replace(f.begin(), f.end(), L'\\', L'/');
    // If the text is all separators the search returns npos; the min turns that into the full
    // length, leaving an empty string.
    f.erase(0, std::min(f.size(), f.find_first_not_of(L'/')));
    return f;
}

bool AddMouseActionScript(swf::FActionList& a, const MouseAction& action, const MouseActionShow& show) {
    switch (action.kind) {
        case MouseAction::kHyperlink:
            // A URL with text variables is only known during playback, so it is assembled on the
            // stack, URL first and then target, for GetURL2. Without a movie to look the variables
            // up in, the URL is written as it stands.
            if (HasTextVariable(action.link.url) && show.movie) {
                a.ActionSetTarget("/");
                controller::PushTextWithVariables(a, *show.movie, action.link.url);
                a.PushString(action.link.target);
                GetUrl2(a);
            } else {
                a.ActionGetURL(action.link.url, action.link.target);
            }
            if (action.pause) controller::CallAndPop(a, "/__pause");
            return true;
        case MouseAction::kPlaySwf:
            a.ActionGetURL(PlaySwfUrl(action, show), L"_level0");
            return true;
        case MouseAction::kJumpToSlide:
        case MouseAction::kJumpToSlideIndex: {
            int index = action.slide;
            // Without a lookup callback the index is -1, which the range check below rejects
            // before anything has been appended.
            if (action.kind == MouseAction::kJumpToSlide)
                index = show.findSlideById ? show.findSlideById(action.slide) : -1;
            if (index < 0 || index >= show.slideCount) return false;
            // Indexes count from 0 and labels from 1: index 2 jumps to "__slide3".
            JumpToLabel(a, "__slide" + std::to_string(index + 1), action.option);
            return true;
        }
        case MouseAction::kPause:
            controller::CallAndPop(a, "/__pause");
            return true;
        case MouseAction::kPlay:
            controller::CallAndPop(a, "/__play");
            return true;
        case MouseAction::kTogglePlayPause:
            // The 0 is the argument count, pushed ahead of the branch because the function name
            // must lie on top of it. Each branch pushes one name, so a single call serves both,
            // and the pop discards the result.
            a.PushInt(0);
            a.GetVar("/:__bPlaying");
            a.IfNot();
            a.PushString("__play");
            a.Else();
            a.PushString("__pause");
            a.EndIf();
            a.ActionCallFunction();
            a.ActionPop();
            return true;
        case MouseAction::kPreviousSlide:
            Step(a, action, -1);
            return true;
        case MouseAction::kNextSlide:
            Step(a, action, 1);
            return true;
        case MouseAction::kRewind:
            a.ActionSetTarget("/");
            JumpToLabel(a, "__start", MouseAction::kContinue);
            return true;
        case MouseAction::kMute:
            a.ActionSetTarget("/");
            a.GetVar("__bMuted");
            a.IfNot();
            controller::CallAndPop(a, "__mute");
            a.Else();
            controller::CallAndPop(a, "__unmute");
            a.EndIf();
            return true;
        case MouseAction::kJumpToLastViewed:
            // The label is joined during playback, since the slide last seen is not known earlier:
            // with 3 in __iPrev it becomes "__slide3".
            a.ActionSetTarget("/");
            a.PushString("__slide");
            a.GetVar("__iPrev");
            a.ActionStringAdd();
            controller::AddGotoWithPlayState(a, action.option);
            a.ActionSetTarget("");
            return true;
        case MouseAction::kSendMail:
            // With text variables the URL differs from slide to slide, so the script reads it from
            // the registered variable. Otherwise the subject and body are escaped in a copy,
            // leaving the action unchanged, and the finished mailto URL is constant.
            if ((HasTextVariable(action.mail.subject) || HasTextVariable(action.mail.body)) &&
                show.registerMailVariable) {
                const std::string variable = show.registerMailVariable(action.mail);
                a.ActionSetTarget("/");
                a.GetVar(variable);
                a.PushString("_level0");
                GetUrl2(a);
            } else {
                MailLink mail = action.mail;
                mail.subject = EscapeURLText(mail.subject);
                mail.body = EscapeURLText(mail.body);
                a.ActionGetURL(mail.GetMailtoURL(), L"_level0");
            }
            return true;
        case MouseAction::kJumpToEnd:
            a.ActionSetTarget("/");
            JumpToLabel(a, "__slide" + std::to_string(show.slideCount), action.option);
            return true;
        case MouseAction::kToggleIndex:
            controller::CallAndPop(a, "/__index/fader/OnButton");
            return true;
        case MouseAction::kDownloadPicture:
            a.GetVar("/:__filename");
            a.PushString("");
            GetUrl2(a);
            return true;
        default:
            return false;
    }
}
