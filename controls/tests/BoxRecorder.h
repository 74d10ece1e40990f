#pragma once
// Records the message boxes shown while it lives, answering each with OK.

#include <string>
#include <vector>

#include "platform/msgbox/MessageBoxHook.h"

class BoxRecorder {
  public:
    BoxRecorder() {
        previous_ = SetMessageBoxHandler([this](const std::wstring& text, UINT) {
            texts.push_back(text);
            return IDOK;
        });
    }
    ~BoxRecorder() { SetMessageBoxHandler(previous_); }
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    std::vector<std::wstring> texts;

  private:
    MessageBoxHandler previous_;
};
