#pragma once
// Text boxes in the movie: their faces collected before the slides, their lines counted as
// the movie's text fields will wrap them, the sprite with one field (static text) or two
// cross-fading fields (text with variables, changed at every slide).

#include <string>
#include <vector>

#include "content/TAGTextBox.h"
#include "content/TagObjectList.h"
#include "showcore/TextVariables.h"
#include "moviebuilder/movie/FlashSlideShow.h"

namespace swf {
class FSprite;
}

// Adds the face of every text box of the lists (members of groups included) to the movie.
// A face that is not installed is left out here: the slide that needs it fails when its
// text box is written.
void CollectFontText(FlashSlideShow& movie, const std::vector<const TagObjectList*>& lists);

// The number of lines the text takes in the text box's field; the text becomes movie codes
// of the box's face (registered for the field's width). area in twips.
int CountMovieLines(const TAGTextBox& box, FlashSlideShow& movie, std::wstring& text, const RECT& area);
// The box's text with the slide's variables expanded, in movie codes, and its line count.
int CountSlideLines(const TAGTextBox& box, std::wstring& text, FlashSlideShow& movie,
                    const TextVariableSlide& slide, const UserVariableList& showVariables, const RECT& area);

// A record for a text box with variables: names made in the order T0, N0, T1, N1.
TextBoxVars& RegisterVariableTextBox(FlashSlideShow& movie, const TAGTextBox& box, const RECT& area);

// In the current frame's actions (target "/"): for every registered text box the previous
// line count and text become the current ones, then the current ones those of the slide.
void AddTextBoxSlideVariables(FlashSlideShow& movie, const TextVariableSlide& slide,
                              const UserVariableList& showVariables);

// Writes the text box (area in twips) and returns the character id to place at the box's
// position: its sprite, or at a rotation the sprite that turns it. background, when given,
// is the box's background sprite (not yet added to the movie) that receives the fields.
std::uint16_t AddTextBoxToMovie(const TAGTextBox& box, FlashSlideShow& movie, const RECT& area,
                                std::unique_ptr<swf::FSprite> background = nullptr);
