/*
 * Tests that a message name maps to one number and that a message sent to a QObject is handled
 * before the send returns. Receiver writes its answer into the event itself, which is how 2 + 40
 * comes back to the sender as 42.
 */
#include "controls/WindowMessages.h"

#include <gtest/gtest.h>

#include <QObject>

namespace {

TEST(WindowMessages, OneNumberPerNameInAnyCase) {
    const UINT status = RegisterWindowMessage(L"{0E2EC3C2-DF49-43ad-A451-11B56271AC87}");
    const UINT progress = RegisterWindowMessage(L"{6DF380AF-5082-4f63-AE6C-90FE8B648C11}");
    EXPECT_GE(status, 0xC000u);
    EXPECT_NE(status, progress);
    // Letter case makes no difference to the number, and an empty name gives 0, outside the range
    // from 0xC000.
    EXPECT_EQ(RegisterWindowMessage(L"{0e2ec3c2-df49-43AD-a451-11b56271ac87}"), status);
    EXPECT_EQ(RegisterWindowMessage(L""), 0u);
}

class Receiver : public QObject {
  public:
    bool event(QEvent* event) override {
        if (event->type() != WindowMessageEvent::EventType()) return QObject::event(event);
        auto* message = static_cast<WindowMessageEvent*>(event);
        received = message->text;
        message->result = LRESULT(message->wParam) + message->lParam;
        return true;
    }
    std::wstring received;
};

TEST(WindowMessages, SentSynchronouslyWithTextAndResult) {
    Receiver receiver;
    const UINT message = RegisterWindowMessage(L"test message");
    EXPECT_EQ(SendWindowMessage(&receiver, message, 2, 40, L"100% done"), 42);
    EXPECT_EQ(receiver.received, L"100% done");
    EXPECT_EQ(SendWindowMessage(nullptr, message, 2, 40), 0);
}

}  // namespace
