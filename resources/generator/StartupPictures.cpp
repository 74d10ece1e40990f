// The start-up dialog's three pictures, side by side in one strip of 32 x 32 squares: a
// new blank slide with a spark, a folder of pictures, and an existing show (the program's
// own icon).
#include "resources/generator/Artwork.h"
#include "resources/generator/ProgramArt.h"
#include "resources/generator/Shapes.h"

namespace resgen {
namespace {

Point Shift(Point p, double dx, double dy) {
    return {p.x - dx, p.y - dy};
}

Canvas NewShowPicture() {
    Canvas square(32, 32);
    square.Fill([](Point p) { return Box(Shift(p, 1, 1.5), 3, 7, 27, 28, 2); }, Rgba{0, 0, 0, 0.3});
    square.Fill([](Point p) { return Box(p, 3, 7, 27, 28, 2); }, Rgb255(150, 160, 176));
    square.Fill([](Point p) { return Box(p, 4, 8, 26, 27, 1.5); }, Rgb255(252, 252, 250));
    // A four-pointed spark at the top right.
    square.Fill(
        [](Point p) {
            return Polygon(p, {{25, 1}, {27, 5.5}, {31.5, 7.5}, {27, 9.5}, {25, 14}, {23, 9.5}, {18.5, 7.5}, {23, 5.5}});
        },
        Rgb255(255, 196, 40));
    return square;
}

Canvas FolderPicture() {
    Canvas square(32, 32);
    const Rgba back = Rgb255(222, 168, 52), front = Rgb255(250, 206, 96);
    square.Fill([](Point p) { return Polygon(p, {{2, 8}, {11, 8}, {14, 11}, {29, 11}, {29, 27}, {2, 27}}) - 0.5; }, back);
    DrawPrint(square, {17, 14}, 18, 13, 0.15, 0);
    square.Fill([](Point p) { return Box(Shift(p, 0, 1), 2, 16, 30, 28, 1.5); }, Rgba{0, 0, 0, 0.25});
    square.Fill([](Point p) { return Box(p, 2, 16, 30, 28, 1.5); },
                [=](Point p) { return Mix(front, back, (p.y - 16) / 12); });
    return square;
}

}  // namespace

Canvas StartupPictures() {
    Canvas strip(96, 32);
    strip.Blit(NewShowPicture(), 0, 0);
    strip.Blit(FolderPicture(), 32, 0);
    strip.Blit(ProgramIcon(32), 64, 0);
    return strip;
}

}  // namespace resgen
