#pragma once
// Unsigned integers in a given byte order at any (unaligned) byte address: the one copy
// that every file-format reader and writer uses. Pointers may be to char, signed char,
// unsigned char or std::byte; bytes are always taken as unsigned. Signed fields are read
// by casting the unsigned result (std::int16_t(LoadLE16(p))). The caller guarantees that
// the 2, 4 or 8 bytes are there.

#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace byteorder {

template <class B>
concept Byte = sizeof(B) == 1 && (std::is_integral_v<B> || std::is_same_v<std::remove_cv_t<B>, std::byte>);

namespace detail {
template <class T>
constexpr T Swap(T v) {
    if constexpr (sizeof(T) == 2)
        return __builtin_bswap16(v);
    else if constexpr (sizeof(T) == 4)
        return __builtin_bswap32(v);
    else
        return __builtin_bswap64(v);
}
// At run time one unaligned load or store (GCC does not merge the byte loop into one);
// the byte loop keeps the functions usable in constant expressions.
template <std::unsigned_integral T, Byte B>
constexpr T Load(const B* p, std::endian order) {
    T v = 0;
    if (std::is_constant_evaluated()) {
        for (std::size_t i = 0; i < sizeof(T); ++i) v |= T(std::uint8_t(p[i])) << (8 * i);
        return order == std::endian::little ? v : Swap(v);
    }
    std::memcpy(&v, p, sizeof v);
    return order == std::endian::native ? v : Swap(v);
}
template <std::unsigned_integral T, Byte B>
constexpr void Store(B* p, T v, std::endian order) {
    if (std::is_constant_evaluated()) {
        if (order != std::endian::little) v = Swap(v);
        for (std::size_t i = 0; i < sizeof(T); ++i) p[i] = B(std::uint8_t(v >> (8 * i)));
        return;
    }
    if (order != std::endian::native) v = Swap(v);
    std::memcpy(p, &v, sizeof v);
}
}  // namespace detail

constexpr std::uint16_t LoadLE16(const Byte auto* p) {
    return detail::Load<std::uint16_t>(p, std::endian::little);
}
constexpr std::uint32_t LoadLE32(const Byte auto* p) {
    return detail::Load<std::uint32_t>(p, std::endian::little);
}
constexpr std::uint64_t LoadLE64(const Byte auto* p) {
    return detail::Load<std::uint64_t>(p, std::endian::little);
}
constexpr std::uint16_t LoadBE16(const Byte auto* p) {
    return detail::Load<std::uint16_t>(p, std::endian::big);
}
constexpr std::uint32_t LoadBE32(const Byte auto* p) {
    return detail::Load<std::uint32_t>(p, std::endian::big);
}
constexpr std::uint64_t LoadBE64(const Byte auto* p) {
    return detail::Load<std::uint64_t>(p, std::endian::big);
}

constexpr void StoreLE16(Byte auto* p, std::uint16_t v) {
    detail::Store(p, v, std::endian::little);
}
constexpr void StoreLE32(Byte auto* p, std::uint32_t v) {
    detail::Store(p, v, std::endian::little);
}
constexpr void StoreLE64(Byte auto* p, std::uint64_t v) {
    detail::Store(p, v, std::endian::little);
}
constexpr void StoreBE16(Byte auto* p, std::uint16_t v) {
    detail::Store(p, v, std::endian::big);
}
constexpr void StoreBE32(Byte auto* p, std::uint32_t v) {
    detail::Store(p, v, std::endian::big);
}
constexpr void StoreBE64(Byte auto* p, std::uint64_t v) {
    detail::Store(p, v, std::endian::big);
}

// Formats whose order is named in the file (TIFF's "II"/"MM", Canon raw).
constexpr std::uint16_t Load16(const Byte auto* p, std::endian order) {
    return order == std::endian::big ? LoadBE16(p) : LoadLE16(p);
}
constexpr std::uint32_t Load32(const Byte auto* p, std::endian order) {
    return order == std::endian::big ? LoadBE32(p) : LoadLE32(p);
}

// Appending to a growing byte container (std::vector<std::uint8_t>, std::string ...).
template <class Bytes>
constexpr void AppendLE16(Bytes& out, std::uint16_t v) {
    const std::size_t at = out.size();
    out.resize(at + 2);
    StoreLE16(out.data() + at, v);
}
template <class Bytes>
constexpr void AppendLE32(Bytes& out, std::uint32_t v) {
    const std::size_t at = out.size();
    out.resize(at + 4);
    StoreLE32(out.data() + at, v);
}
template <class Bytes>
constexpr void AppendBE16(Bytes& out, std::uint16_t v) {
    const std::size_t at = out.size();
    out.resize(at + 2);
    StoreBE16(out.data() + at, v);
}
template <class Bytes>
constexpr void AppendBE32(Bytes& out, std::uint32_t v) {
    const std::size_t at = out.size();
    out.resize(at + 4);
    StoreBE32(out.data() + at, v);
}

// A value turned into the other byte order in place (words already loaded from memory).
constexpr std::uint16_t Swap16(std::uint16_t v) {
    return detail::Swap(v);
}
constexpr std::uint32_t Swap32(std::uint32_t v) {
    return detail::Swap(v);
}
constexpr std::uint64_t Swap64(std::uint64_t v) {
    return detail::Swap(v);
}

}  // namespace byteorder
