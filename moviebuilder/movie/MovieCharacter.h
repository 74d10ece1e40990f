#pragma once
// The handle through which slide pictures, transitions and objects place and move one
// defined character: where it stands and how large it is (twips), its character id (-1 for
// none), its instance name (empty for unnamed characters; named ones are sprites that the
// root timeline steps frame by frame), the next frame such a sprite is sent to, and the depth
// at which it was placed last. A value: copied freely.

#include <string>

#include "platform/wintypes.h"
#include "swf/DisplayList.h"

struct MovieCharacter {
    int x = 0;  // twips
    int y = 0;
    int width = 0;
    int height = 0;
    int id = -1;
    std::string name;
    int frameCounter = 0;
    int depth = 0;

    bool IsDefined() const { return id != -1; }
    // (x, y, x + width, y + height) in twips.
    RECT GetRect() const { return RECT{x, y, x + width, y + height}; }

    // PlaceObject2 at (x, y), named when the character has a name; records the depth.
    void Place(swf::FDisplayList& list, int depth);
    void PlaceWithColor(swf::FDisplayList& list, const swf::FAlphaTransform& cx, int depth);
    void PlaceWithMatrix(swf::FDisplayList& list, int depth, const swf::FMatrix& matrix);
    void PlaceWithMatrixColor(swf::FDisplayList& list, int depth, const swf::FMatrix& matrix,
                              const swf::FAlphaTransform& cx);
    // Moves at the recorded depth: back to the plain translation (x, y), or to a new matrix
    // and/or colour transform.
    void ResetMatrix(swf::FDisplayList& list) const;
    void SetMatrix(swf::FDisplayList& list, const swf::FMatrix& matrix) const;
    void SetColorTransform(swf::FDisplayList& list, const swf::FAlphaTransform& cx) const;
    void SetMatrixColor(swf::FDisplayList& list, const swf::FMatrix& matrix,
                        const swf::FAlphaTransform& cx) const;
    // RemoveObject2 at the recorded depth.
    void Remove(swf::FDisplayList& list) const;
    // A named sprite goes to its next frame (a DoAction at once); unnamed characters are
    // left alone.
    void NextSpriteFrame(swf::FDisplayList& list);
};
