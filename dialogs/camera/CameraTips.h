/*
 * Numbers the tip strings that the camera editors' tip tables pair with control ids; one id can
 * serve two editors, as kThroughTransitions does for pan and pan-and-zoom.
 */
#pragma once
// String ids of the camera editors' tips.

namespace camera_tips {

enum : int {
    kMagnification = 601,
    kZoomInOut = 602,
    kLowPass = 603,
    kThroughTransitions = 604,
    kPans = 605,
    kContinuous = 606,
    kBounce = 607,
    kKeyFrameList = 608,
    kAddKeyFrame = 609,
    kDeleteKeyFrame = 610,
    kKeyFrameUp = 611,
    kKeyFrameDown = 612,
    kPictureShape = 613,
    kMovieShape = 614,
    kCut = 615,
    kCopy = 616,
    kPaste = 617,
    kViewZoomIn = 618,
    kPreview = 619,
    kViewZoomOut = 620,
};

}  // namespace camera_tips
