/*
 * Both directions convert the encoding first and then swap separators, and both stop at the first
 * NUL because the view is built from c_str().
 */
#include "platform/NativePath.h"

#include <algorithm>

#include "platform/Utf8.h"

std::string NativePath(const std::wstring& path) {
    std::string out = utf8::EncodeName(std::wstring_view(path.c_str()));
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

std::wstring FromNativePath(const std::string& path) {
    std::wstring out = utf8::DecodeName(std::string_view(path.c_str()));
    std::replace(out.begin(), out.end(), L'/', L'\\');
    return out;
}
