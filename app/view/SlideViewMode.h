#pragma once
// The slide list's three ways of showing slides, numbered as the "ViewMode" setting
// stores them.

enum class SlideViewMode : int { kDetailedList = 0, kCompactList = 1, kSlideSorter = 2 };

inline constexpr int kDefaultViewMode = 2;
