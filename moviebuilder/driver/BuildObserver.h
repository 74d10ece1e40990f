#pragma once
// What a movie build shows and asks the user, so that a build runs with or without a
// window: the application implements it for its main window, trevolt-build for the
// terminal. Every member has a quiet default.

#include <string>
#include <vector>

#include "support/Exceptions.h"

class BuildObserver {
  public:
    enum class Answer { kYes, kNo, kCancel };

    virtual ~BuildObserver() = default;

    virtual void BeginWaitCursor() {}
    virtual void EndWaitCursor() {}
    // Status pane 0 holds the current step, pane 2 the show's length.
    virtual void SetStatusText(int /*pane*/, const std::wstring& /*text*/) {}
    // A passing status of pane 0 ("Reading <title>" while a picture is read) and its end;
    // without a status stack the text simply shows until the next one.
    virtual void PushStatusText(const std::wstring& text) { SetStatusText(0, text); }
    virtual void PopStatusText() {}
    // The progress of a build of that many steps (movie frames).
    virtual void BeginProgress(unsigned /*steps*/) {}
    // One step done; true when the user asked to cancel (Escape, Ctrl-C).
    virtual bool StepProgress() { return false; }
    virtual void EndProgress() {}
    // A Yes/No/Cancel question; the default keeps things as they are.
    virtual Answer AskYesNoCancel(const std::wstring& /*text*/) { return Answer::kNo; }
    // The files that failed, after the movie was written; only called when there are any.
    virtual void ShowFailedFiles(const std::vector<file_exception>& /*files*/) {}
    // A failure with the heading it is shown under ("Error creating the show").
    virtual void ShowError(const std::wstring& /*heading*/, const verbose_exception& /*error*/) {}
    // A plain message (sound files that could not be mixed).
    virtual void ShowMessage(const std::wstring& /*text*/) {}
    // Between slides: let the window repaint.
    virtual void Idle() {}
    // The user cancelled the build (no file was written), after "Create show canceled".
    virtual void Cancelled() {}
    // The label "__slide" + (index + 1) lies on that movie frame (counted from 1).
    virtual void OnSlideLabel(int /*index*/, int /*frame*/) {}
};

// The cancel request surfacing from the frame that was being ended.
class BuildCancelled : public std::exception {
  public:
    const char* what() const noexcept override { return "Create show canceled"; }
};
