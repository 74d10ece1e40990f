#pragma once
// The error of the SWF library: the writer refuses to produce a broken movie (ids or jump
// offsets that do not fit their fields, failed compression, a file that cannot be written)
// and the reader refuses malformed input with it.

#include "support/Exceptions.h"

namespace swf {

class ErrorSWF : public verbose_exception {
  public:
    using verbose_exception::verbose_exception;
};

}  // namespace swf
