#pragma once
// Tests that draw with the program's symbol font: it is installed for the suite, as the
// program installs it at start-up, and taken away afterwards.

#include <gtest/gtest.h>

#include <memory>

#include "resources/PrivateFonts.h"

class SymbolFontSuite : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { scope_ = std::make_unique<resources::ResourceFontScope>(); }
    static void TearDownTestSuite() { scope_.reset(); }
    void SetUp() override { ASSERT_TRUE(scope_->Error().empty()) << scope_->Error(); }

    static const resources::ResourceFontScope& SymbolFont() { return *scope_; }

  private:
    inline static std::unique_ptr<resources::ResourceFontScope> scope_;
};
