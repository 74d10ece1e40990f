#pragma once
// A scoped progress operation shown in the main window's status bar: begun with its number
// of steps, advanced once per unit of work (a slide, a picture, a frame), ended when the
// scope is left, by an exception too. The user cancels by pressing Escape: the next Step
// throws Cancel, which the operation that owns the progress catches to abandon its work.
// Without a main window every Step throws Cancel.

class TrevoltProgressBar {
  public:
    class Cancel {};

    explicit TrevoltProgressBar(int steps);
    ~TrevoltProgressBar();
    TrevoltProgressBar(const TrevoltProgressBar&) = delete;
    TrevoltProgressBar& operator=(const TrevoltProgressBar&) = delete;

    // Throws Cancel when the user pressed Escape (or there is no main window).
    void Step();
};
