#include "swf/Filters.h"

#include "swf/OutputStream.h"

namespace swf {

void FFilterList::Write(FOutputStream& stream) const {
    stream.WriteU8(filters_.size() & 0xFF);
    for (const auto& f : filters_) f->Write(stream);
}

}  // namespace swf
