#pragma once
// The picture the objects page places its objects on: the show's frame, a dotted line
// around the picture area, and the slide's picture there as its camera move begins.

class ShowProperties;
class SlideRecord;
class WinBitmap;

// Makes `out` a 32-bit picture of the frame rectangle's size (pixels). With `withPicture`
// and a slide that has a picture file, the picture is drawn centred in the picture area;
// a picture that fails to load throws, and `out` then keeps the frame and the dotted line.
void DrawSlideBackground(const ShowProperties& show, const SlideRecord& slide, bool withPicture,
                         WinBitmap& out);
