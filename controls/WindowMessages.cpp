/*
 * Hands out message numbers by name from one process-wide map and delivers a message as a Qt event
 * built on the stack. A receiver can recognise it by EventType and the number, and has to set
 * result before its handler returns, because SendWindowMessage reads it right after sendEvent.
 */
#include "controls/WindowMessages.h"

#include <cwctype>
#include <map>

#include <QCoreApplication>
#include <QObject>

namespace {
constexpr UINT kFirstMessage = 0xC000;
constexpr UINT kLastMessage = 0xFFFF;

std::map<std::wstring, UINT>& Registered() {
    static std::map<std::wstring, UINT> messages;
    return messages;
}

std::wstring Folded(const std::wstring& name) {
    std::wstring folded = name;
    for (wchar_t& c : folded) c = wchar_t(std::towlower(wint_t(c)));
    return folded;
}
}  // namespace

UINT RegisterWindowMessage(const std::wstring& name) {
    if (name.empty()) return 0;
    auto& messages = Registered();
    const std::wstring key = Folded(name);
    if (auto found = messages.find(key); found != messages.end()) return found->second;
    // Names are never removed, so the map's size is the next free offset: the third name gets
    // 0xC002.
    const UINT number = kFirstMessage + UINT(messages.size());
    if (number > kLastMessage) return 0;
    messages.emplace(key, number);
    return number;
}

WindowMessageEvent::WindowMessageEvent(UINT message, WPARAM wParam, LPARAM lParam, std::wstring text)
    : QEvent(EventType()), message(message), wParam(wParam), lParam(lParam), text(std::move(text)) {}

QEvent::Type WindowMessageEvent::EventType() {
    // The static registers the type on the first call and keeps it for later ones.
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

LRESULT SendWindowMessage(QObject* target, UINT message, WPARAM wParam, LPARAM lParam,
                          const std::wstring& text) {
    if (!target) return 0;
    WindowMessageEvent event(message, wParam, lParam, text);
    QCoreApplication::sendEvent(target, &event);
    return event.result;
}
