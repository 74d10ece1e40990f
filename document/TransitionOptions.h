#pragma once
// The "Transition Options" command on the document: which slide's transition the options
// start from, and the options chosen given to the selected slides.

class CTrevoltDoc;
class SlideTransition;

// The focused slide when it is selected, else the first selected slide; -1 when none is.
int TransitionOptionsSlide(CTrevoltDoc& document, int focused);

// Every selected slide whose transition is of the edited one's kind takes its options,
// keeping its own duration; slides of other kinds keep theirs. One undo record ("Slide
// properties") holds the slides that changed; nothing is recorded when none did. Returns
// the number of slides changed.
int ApplyTransitionOptions(CTrevoltDoc& document, const SlideTransition& edited);
