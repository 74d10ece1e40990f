#include "player/sorbine/SaverName.h"

#include <array>

namespace sorbine {

namespace {

struct NameField {
    std::uint16_t length;
    char16_t text[kNameFieldChars];
};
static_assert(sizeof(NameField) == 2 + kNameFieldBytes, "the length sits right before the text");

constexpr NameField ShippedField() {
    constexpr char16_t start[] = u"Slide Show Screen Saver ";
    NameField field{kNameFieldChars, {}};
    int i = 0;
    for (; start[i] != 0; ++i) field.text[i] = start[i];
    for (; i < kNameFieldChars; ++i) field.text[i] = u'X';
    return field;
}

// volatile: the program must read the bytes of its file, which a published copy rewrites,
// not the value the compiler knew. The field is the only copy of this text in the program.
[[gnu::used]] const volatile NameField kNameField = ShippedField();

}  // namespace

QString SaverName() {
    const int length = std::min<int>(kNameField.length, kNameFieldChars);
    QString name;
    for (int i = 0; i < length; ++i) {
        const char16_t c = kNameField.text[i];
        if (c == 0) break;
        name.append(QChar(c));
    }
    return name;
}

}  // namespace sorbine
