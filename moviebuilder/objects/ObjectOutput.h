#pragma once
// Text-and-graphics objects in the movie: each kind writes its own character (pictures,
// imported movies, shapes, groups, slide-navigation buttons; text boxes through a writer
// the caller supplies), and an object on the root timeline is wrapped in a button when it
// has a mouse action or a look of its own under the pointer, then animated by its entry and
// exit effects or, pinned on the master slide, placed once under a name.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "moviebuilder/objects/MouseActionScript.h"
#include "moviebuilder/objects/ObjectAnimator.h"
#include "platform/wintypes.h"
#include "swf/DisplayList.h"

class FlashSlideShow;
class SlideRecord;
class TandGObj;
class TAGTextBox;
class DanceEffect;

// What an object writes: its character and, when it has one, the character it shows while
// the pointer is over it (0: none). id 0: nothing was written.
struct ObjectCharacters {
    int id = 0;
    int rollover = 0;
};

// The show an object is written into.
struct ObjectMovie {
    FlashSlideShow* movie = nullptr;
    MouseActionShow actions;
    SlideFrames frames;  // of the slide the objects belong to
    // The slides, for the thumbnails of slide-navigation buttons (null: none are written).
    const std::vector<std::unique_ptr<SlideRecord>>* slides = nullptr;
    // Writes a text box's character for its area (twips) over its background's sprite (not
    // yet defined); null writes nothing.
    std::function<ObjectCharacters(const TAGTextBox&, const RECT& area,
                                   std::unique_ptr<swf::FSprite> background)>
        textBox;
    // Depth of the next object on the root timeline; grows with every object.
    int nextDepth = 10000;
};

// The object's character for the area it lies in (twips: the movie's frame, or the group's
// own rectangle moved to the origin); the character's top-left corner goes to the object's
// rectangle in that area. Files that fail are listed among the movie's failed files and
// give id 0.
ObjectCharacters WriteObjectCharacter(ObjectMovie& show, const TandGObj& object, const RECT& area);

// One object on the root timeline at the next object depth. A pinned object is placed at
// once under the name; any other gets an animator.
void AddObjectToMovie(ObjectMovie& show, const TandGObj& object, const std::string& name);

// The effect's key frames for an object rectangle in the movie's frame rectangle.
EffectPlan MakeEffectPlan(const DanceEffect& effect, const RECT& object, const RECT& frame, int rate,
                          bool exit);

// Styles 10 and 11 are rendered at 1.5 and 2 times the object's size; 1 for the others.
double ObjectRenderScale(int mouseOverStyle);
// The rectangle grown about its centre by the factor.
RECT ScaleRectAboutCentre(const RECT& rect, double factor);
