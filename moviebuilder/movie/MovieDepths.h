#pragma once
// Depths on the movie's root timeline, fixed per kind of content; every writer keeps to them.

namespace depth {

inline constexpr int kController = 1;       // the "__togglepp" sprite
inline constexpr int kMatte = 2;            // the show's matte picture
inline constexpr int kShowClick = 3;        // invisible button of the show's click action
inline constexpr int kFirstPicture = 20;    // slide pictures and transition masks, upwards
inline constexpr int kPreloader = 100;      // the preloader sprite
inline constexpr int kSlideClick = 9999;    // invisible button of the current slide's click
inline constexpr int kFirstObject = 10000;  // text-and-graphics objects, one per object
inline constexpr int kIndexMask = 64489;    // navigation index clip mask
inline constexpr int kIndex = 64490;        // the "__index" sprite
inline constexpr int kFrameRing = 65000;    // frame ring; its four shaded edges follow
inline constexpr int kControlBar = 65100;   // the "__vcr" sprite

}  // namespace depth
