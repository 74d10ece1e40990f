#pragma once
// AMF0 values, as FLV files carry them in script tags (onMetaData): read within bounds on
// nesting and count; damaged bytes fail the read with a reason.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace swfplayer::video {

struct Amf0Value {
    enum class Type { Number, Boolean, String, Object, Null, Undefined, Array, Date };
    Type type = Type::Undefined;
    double number = 0;  // Number; Date in milliseconds since 1970
    bool boolean = false;
    std::string string;
    // Object (and ECMA arrays, typed objects) in the written order; Array's elements.
    std::vector<std::pair<std::string, Amf0Value>> properties;
    std::vector<Amf0Value> elements;

    // The property of that name, null when none (or not an object).
    const Amf0Value* Find(const std::string& name) const;
};

class Amf0Reader {
  public:
    static constexpr int kMaxNesting = 32;
    static constexpr std::size_t kMaxValues = 200000;

    explicit Amf0Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    // The next value; nullopt at the end or when the bytes are damaged (Error() says).
    std::optional<Amf0Value> Next();
    const std::string& Error() const { return error_; }

  private:
    Amf0Value Value(int nesting);
    std::string String(std::size_t length);
    void Properties(Amf0Value& into, int nesting);
    std::uint32_t Be(int bytes);
    double Double();

    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
    std::size_t values_ = 0;
    std::string error_;
};

}  // namespace swfplayer::video
