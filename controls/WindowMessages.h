#pragma once
// Registered window messages between the program's windows: a message number registered
// once by name (the same name, in any letter case, always gives the same number, from
// 0xC000 up) and delivered synchronously to a window as one WindowMessageEvent, whose
// handler sets the result. Messages that carry a text carry it in the event, so nothing
// has to be freed by the receiver. User-interface thread only.

#include <cstdint>
#include <string>

#include <QEvent>

#include "platform/wintypes.h"

class QObject;

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

// 0 when the name is empty or the numbers are used up.
UINT RegisterWindowMessage(const std::wstring& name);

class WindowMessageEvent : public QEvent {
  public:
    WindowMessageEvent(UINT message, WPARAM wParam, LPARAM lParam, std::wstring text = {});

    // The one Qt event type of every registered message.
    static QEvent::Type EventType();

    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::wstring text;
    LRESULT result = 0;
};

// Delivers the message to the target now and returns the handler's result; 0 without a
// target or when nobody handled it.
LRESULT SendWindowMessage(QObject* target, UINT message, WPARAM wParam, LPARAM lParam,
                          const std::wstring& text = {});
