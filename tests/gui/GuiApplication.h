#pragma once
// A QGuiApplication for tests that draw, use the clipboard, screens or windows, or take
// outlines from fonts. Qt allows one application object at a time.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <memory>

namespace testgui {

// A new application named after the test program, on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise (test discovery runs programs without the test
// environment).
std::unique_ptr<QGuiApplication> MakeApplication();

// Fixture: each test runs with a fresh application, destroyed after it.
class GuiApplicationTest : public ::testing::Test {
  protected:
    void SetUp() override { app_ = MakeApplication(); }
    void TearDown() override { app_.reset(); }

  private:
    std::unique_ptr<QGuiApplication> app_;
};

}  // namespace testgui
