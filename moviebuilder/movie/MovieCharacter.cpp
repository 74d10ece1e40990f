/*
 * Places, moves and removes one defined character on an SWF display list by its id and depth. The
 * four Place variants store the depth they are given, and the later matrix, colour and removal
 * calls address the character through that stored depth alone, so a placement has to come first. A
 * named character is placed under its name, which NextSpriteFrame then uses as a target path.
 */
#include "moviebuilder/movie/MovieCharacter.h"

#include "swf/ActionList.h"

namespace {

std::uint16_t Id(const MovieCharacter& c) {
    // The undefined id -1 would become 65535 in the 16-bit field, so a character must be defined
    // before it is placed.
    return static_cast<std::uint16_t>(c.id);
}
std::uint16_t Depth(int depth) {
    return static_cast<std::uint16_t>(depth);
}

}  // namespace

void MovieCharacter::Place(swf::FDisplayList& list, int atDepth) {
    depth = atDepth;
    if (name.empty())
        list.PlaceObject(Id(*this), Depth(depth), x, y);
    else
        list.PlaceObject(Id(*this), Depth(depth), x, y, name);
}

void MovieCharacter::PlaceWithColor(swf::FDisplayList& list, const swf::FAlphaTransform& cx, int atDepth) {
    depth = atDepth;
    if (name.empty())
        list.PlaceObject(Id(*this), Depth(depth), x, y, cx);
    else
        list.PlaceObject(Id(*this), Depth(depth), x, y, cx, name);
}

void MovieCharacter::PlaceWithMatrix(swf::FDisplayList& list, int atDepth, const swf::FMatrix& matrix) {
    depth = atDepth;
    if (name.empty())
        list.PlaceObject(Id(*this), Depth(depth), matrix);
    else
        list.PlaceObject(Id(*this), Depth(depth), matrix, name);
}

void MovieCharacter::PlaceWithMatrixColor(swf::FDisplayList& list, int atDepth, const swf::FMatrix& matrix,
                                          const swf::FAlphaTransform& cx) {
    depth = atDepth;
    if (name.empty())
        list.PlaceObject(Id(*this), Depth(depth), matrix, cx);
    else
        list.PlaceObject(Id(*this), Depth(depth), matrix, cx, name);
}

void MovieCharacter::ResetMatrix(swf::FDisplayList& list) const {
    list.MoveObject(Depth(depth), swf::FMatrix(x, y));
}

void MovieCharacter::SetMatrix(swf::FDisplayList& list, const swf::FMatrix& matrix) const {
    list.MoveObject(Depth(depth), matrix);
}

void MovieCharacter::SetColorTransform(swf::FDisplayList& list, const swf::FAlphaTransform& cx) const {
    list.MoveObject(Depth(depth), cx);
}

void MovieCharacter::SetMatrixColor(swf::FDisplayList& list, const swf::FMatrix& matrix,
                                    const swf::FAlphaTransform& cx) const {
    list.MoveObject(Depth(depth), matrix, cx);
}

void MovieCharacter::Remove(swf::FDisplayList& list) const {
    list.RemoveObject(Depth(depth));
}

void MovieCharacter::NextSpriteFrame(swf::FDisplayList& list) {
    if (name.empty()) return;
    swf::FActionList actions;
    actions.ActionSetTarget("/" + name);
    // ActionGotoFrame counts from zero, so a fresh character's first call goes to frame 0, and the
    // counter then names the frame for the next call.
    actions.ActionGotoFrame(static_cast<std::uint16_t>(frameCounter));
    actions.ActionSetTarget("");
    list.DoAction(actions);
    ++frameCounter;
}
