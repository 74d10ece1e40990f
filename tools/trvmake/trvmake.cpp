// Writes the JSON that trvdump prints back as a show file (a template file when the JSON
// has a "template" record). Fields left out keep their defaults, so tests can make shows
// of any shape. The file is written under a temporary name and renamed into place.
// trvmake JSON -o SHOW
#include <QJsonDocument>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include "document/TrevoltDoc.h"
#include "document/json/DocumentJson.h"
#include "platform/ReadableFile.h"
#include "support/Exceptions.h"

int main(int argc, char** argv) {
    if (argc != 4 || std::strcmp(argv[2], "-o") != 0) {
        std::fprintf(stderr, "usage: trvmake JSON -o SHOW\n");
        return 2;
    }
    try {
        platform::ReadableFile input;
        QByteArray text;
        int failure = input.Open(argv[1]);
        if (!failure && input.Size() > std::uint64_t(std::numeric_limits<int>::max())) failure = EFBIG;
        if (!failure) {
            text.resize(qsizetype(input.Size()));
            failure = input.ReadExactly(text.data(), std::size_t(text.size()));
        }
        if (failure) {
            std::fprintf(stderr, "trvmake: cannot open %s: %s\n", argv[1],
                         platform::OpenErrorText(failure).c_str());
            return 1;
        }
        QJsonParseError error;
        const QJsonDocument parsed = QJsonDocument::fromJson(text, &error);
        if (parsed.isNull() || !parsed.isObject()) {
            std::fprintf(stderr, "trvmake: %s: not a JSON object: %s\n", argv[1],
                         error.errorString().toLocal8Bit().constData());
            return 1;
        }
        CTrevoltDoc document;
        StoredTemplateInfo templateInfo;
        const bool isTemplate = ShowFromJson(parsed.object(), document, templateInfo);
        // As a save does: records embed only files that are embedded already.
        document.GetTemplateInfo().exportable = false;
        CFileStream file(argv[3], CFileStream::modeWrite);
        CArchive ar(file, CArchive::store);
        document.WriteShow(ar);
        if (isTemplate) templateInfo.Store(ar);
        file.Commit();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "trvmake: %s\n", e.what());
        return 1;
    }
    return 0;
}
