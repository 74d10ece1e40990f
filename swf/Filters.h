#pragma once
// Bitmap filters of a placement written as PlaceObject3 (FILTERLIST).

#include <cstdint>
#include <memory>
#include <vector>

namespace swf {

class FOutputStream;

class FFilter {
  public:
    virtual ~FFilter() = default;
    virtual void Write(FOutputStream& stream) const = 0;
};

class FFilterList {
  public:
    virtual ~FFilterList() = default;
    // Takes the filter over.
    void Add(std::unique_ptr<FFilter> filter) { filters_.push_back(std::move(filter)); }
    bool IsEmpty() const { return filters_.empty(); }
    // One count byte (low 8 bits), then each filter.
    virtual void Write(FOutputStream& stream) const;

  private:
    std::vector<std::unique_ptr<FFilter>> filters_;
};

}  // namespace swf
