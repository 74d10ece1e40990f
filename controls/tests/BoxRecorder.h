#pragma once
// Records the message boxes shown while it lives, answering each with the given answer
// (OK unless told).

#include <string>
#include <vector>

#include "platform/msgbox/MessageBoxHook.h"

class BoxRecorder {
  public:
    explicit BoxRecorder(int answer = IDOK) {
        previous_ = SetMessageBoxHandler([this, answer](const std::wstring& text, UINT) {
            texts.push_back(text);
            return answer;
        });
    }
    ~BoxRecorder() { SetMessageBoxHandler(previous_); }
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    std::vector<std::wstring> texts;

  private:
    MessageBoxHandler previous_;
};
