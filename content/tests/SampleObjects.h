/*
 * Builds sample objects in code, so that a field lost in storing or copying shows up as a
 * difference. EveryKind() returns a new list that owns its objects, drawing on TextureFill() and
 * SampleThumbnail() for the larger values. Tests reach into that list by position, for example the
 * picture at 1 and the group at 4, and expect six top-level objects, so additions and reordering
 * affect them.
 */
#pragma once
// Objects of every kind with values other than their defaults, for tests of their stored
// and JSON forms.

#include "content/TAGFileGraphic.h"
#include "content/TAGShapes.h"
#include "content/TAGTextBox.h"
#include "content/TagObjectList.h"

inline FillProps TextureFill() {
    FillProps fill;
    fill.type = FillProps::kTexture;
    fill.transparency = 30;
    fill.texture = FillTexture{12, L"Quorvane", 7};
    return fill;
}

// Takes 24 or 32 bits per pixel; the fourth byte of a pixel is written only at 32, because at 24
// it would belong to the next pixel.
inline WinBitmap SampleThumbnail(int bits) {
    WinBitmap picture(40, 30, bits);
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            BYTE* p = picture.PixelAt(x, y);
            // The ramps stay within a byte: at most 39 * 6 = 234 across and 29 * 8 = 232 down.
            p[0] = BYTE(x * 6);
            p[1] = BYTE(y * 8);
            p[2] = 128;
            // Two alpha levels, 255 on the left half and 64 on the right, make a lost or constant
            // alpha channel visible.
            if (bits == 32) p[3] = BYTE(x < 20 ? 255 : 64);
        }
    return picture;
}

// One object of every kind, each with values other than its defaults.
inline TagObjectList EveryKind() {
    TagObjectList list;
    auto box = std::make_unique<TAGTextBox>();
    box->text = L"Hello ^(Name)\nsecond line";
    box->font.face = L"Liberation Sans";
    box->font.bold = true;
    box->background.fill = TextureFill();
    box->entry = TAGTextBox::Effect(2);
    box->entry.startTime = 500;
    box->exit = TAGTextBox::Effect(3);
    box->exit.startMode = DanceEffect::kAfterEntry;
    box->rotation = 15;
    box->mouseOverStyle = TandGObj::kGlow;
    box->action.kind = MouseAction::kHyperlink;
    box->action.link.url = L"http://example.org";
    list.Append(std::move(box));

    auto picture = std::make_unique<TAGPicture>();
    picture->path = L"C:\\pictures\\beach.jpg";
    picture->width = 3000;
    picture->height = 2000;
    picture->rotationCode = TAGPicture::kQuarter;
    picture->dropShadow = true;
    picture->borderSize = 5;
    picture->background = TAGBackground(kSymbolFontName, FillProps(0x00FF00), '4');
    picture->SetThumbnail(SampleThumbnail(32));
    picture->entry = TAGGraphic::Effect(3);
    picture->slideIds.pinned = true;
    // The ids are deliberately unsorted, so a store or load that reorders them fails the
    // comparison.
    picture->slideIds.ids = {3, 9, 5};
    list.Append(std::move(picture));

    auto movie = std::make_unique<TAGSwfMovie>();
    movie->path = L"C:\\movies\\intro.swf";
    movie->width = 11000;
    movie->height = 8000;
    movie->flags = TAGSwfMovie::kClip;
    // 12.5 has an exact binary form, so it can be compared without a tolerance.
    movie->frameRate = 12.5;
    movie->frameCount = 240;
    movie->keepAspect = false;
    list.Append(std::move(movie));

    auto shape = std::make_unique<TAGShape>();
    shape->background.bevel = 7;
    shape->background.fill.type = FillProps::kGradient;
    shape->background.fill.gradient =
        FillGradient{FillGradient::kDiagonalUp, FillGradient::kOneTwoOne, 0x80112233, 0xFF445566};
    shape->exit = TAGGraphic::Effect(4);
    list.Append(std::move(shape));

    auto group = std::make_unique<TAGGroup>();
    group->rect = RECT{1000, 1000, 5000, 5000};
    group->linkedToNavigation = true;
    group->modeOver = TAGGroup::kHideTop;
    group->modeNotOver = TAGGroup::kHideAll;
    auto navigation = std::make_unique<TAGSlideNav>();
    navigation->thumbnailSize = 80;
    navigation->cropThumbnail = true;
    navigation->action.slide = 4;
    // Member order counts too: a test changes the text box at position 1 inside this group.
    group->members.Append(std::move(navigation));
    auto inner = std::make_unique<TAGTextBox>();
    inner->text = L"inside";
    group->members.Append(std::move(inner));
    list.Append(std::move(group));

    auto navigation2 = std::make_unique<TAGSlideNav>();
    navigation2->background.fill = FillProps(0x0000FF);
    navigation2->action.kind = MouseAction::kJumpToSlideIndex;
    navigation2->action.slide = 2;
    list.Append(std::move(navigation2));
    // A copied list starts with the flag set, so false can only survive a round trip if it is
    // really stored.
    list.flag = false;
    return list;
}
