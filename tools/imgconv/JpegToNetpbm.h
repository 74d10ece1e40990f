#pragma once
// A JPEG picture written as PPM or PAM while it is decoded: the picture is never held whole
// in memory. Needs only the JPEG decoder, so that a program doing nothing else starts fast.

#include "tools/imgconv/Options.h"

namespace imgconv {

// The exit status: 0 written, 1 the output could not be written, 3 written from a picture
// whose data end early (with a warning on stderr). Decoder failures are thrown.
int StreamJpegToNetpbm(const Options& options);

// The warning for a picture whose data end early.
void WarnPartial(const std::string& in, const char* cause, int rowsRead, int height);

}  // namespace imgconv
