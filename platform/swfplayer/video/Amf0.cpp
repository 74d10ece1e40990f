#include "platform/swfplayer/video/Amf0.h"

#include <bit>
#include <stdexcept>

namespace swfplayer::video {

namespace {

struct Damaged : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace

const Amf0Value* Amf0Value::Find(const std::string& name) const {
    for (const auto& [key, value] : properties)
        if (key == name) return &value;
    return nullptr;
}

std::uint32_t Amf0Reader::Be(int bytes) {
    if (bytes_.size() - at_ < std::size_t(bytes)) throw Damaged("cut off");
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | bytes_[at_++];
    return v;
}

double Amf0Reader::Double() {
    const std::uint64_t high = Be(4), low = Be(4);
    return std::bit_cast<double>(high << 32 | low);
}

std::string Amf0Reader::String(std::size_t length) {
    if (bytes_.size() - at_ < length) throw Damaged("a string past the end");
    std::string s(reinterpret_cast<const char*>(bytes_.data() + at_), length);
    at_ += length;
    return s;
}

void Amf0Reader::Properties(Amf0Value& into, int nesting) {
    into.type = Amf0Value::Type::Object;
    for (;;) {
        std::string name = String(Be(2));
        if (name.empty() && at_ < bytes_.size() && bytes_[at_] == 9) {
            ++at_;
            return;
        }
        // Writers end ECMA arrays early or not at all: the end of the bytes ends them too.
        if (at_ >= bytes_.size()) return;
        into.properties.emplace_back(std::move(name), Value(nesting + 1));
    }
}

Amf0Value Amf0Reader::Value(int nesting) {
    if (nesting > kMaxNesting) throw Damaged("values nested too deep");
    if (++values_ > kMaxValues) throw Damaged("too many values");
    Amf0Value v;
    const int marker = int(Be(1));
    switch (marker) {
        case 0:
            v.type = Amf0Value::Type::Number;
            v.number = Double();
            return v;
        case 1:
            v.type = Amf0Value::Type::Boolean;
            v.boolean = Be(1) != 0;
            return v;
        case 2:
            v.type = Amf0Value::Type::String;
            v.string = String(Be(2));
            return v;
        case 12:  // long string
        case 15:  // XML document
            v.type = Amf0Value::Type::String;
            v.string = String(Be(4));
            return v;
        case 3:
            Properties(v, nesting);
            return v;
        case 16:  // typed object: its class name, then an object
            String(Be(2));
            Properties(v, nesting);
            return v;
        case 8:  // ECMA array: a count writers do not keep to, then an object's properties
            Be(4);
            Properties(v, nesting);
            return v;
        case 10: {
            v.type = Amf0Value::Type::Array;
            const std::uint32_t count = Be(4);
            if (count > bytes_.size() - at_) throw Damaged("an array longer than its bytes");
            for (std::uint32_t i = 0; i < count; ++i) v.elements.push_back(Value(nesting + 1));
            return v;
        }
        case 11:
            v.type = Amf0Value::Type::Date;
            v.number = Double();
            Be(2);  // time zone, unused by readers
            return v;
        case 5:
            v.type = Amf0Value::Type::Null;
            return v;
        case 6:
        case 13:  // unsupported
            return v;
        default:
            throw Damaged("unknown value type " + std::to_string(marker));
    }
}

std::optional<Amf0Value> Amf0Reader::Next() {
    if (at_ >= bytes_.size() || !error_.empty()) return std::nullopt;
    try {
        return Value(0);
    } catch (const Damaged& e) {
        error_ = e.what();
        return std::nullopt;
    }
}

}  // namespace swfplayer::video
