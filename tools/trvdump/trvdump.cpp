// Prints a show (.trv) or template (.trt) file as JSON: every field of every record under
// the name the code gives it. A template's help file is shown as stored, never written.
// trvdump SHOW
#include <QJsonDocument>
#include <cstdio>
#include <iostream>

#include "document/TrevoltDoc.h"
#include "document/json/DocumentJson.h"
#include "support/Exceptions.h"
#include "support/StringConvert.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: trvdump SHOW\n");
        return 2;
    }
    try {
        CTrevoltDoc document;
        StoredTemplateInfo templateInfo;
        bool isTemplate = false;
        CFileStream file(argv[1], CFileStream::modeRead);
        CArchive ar(file, CArchive::load);
        document.ReadShow(ar);
        // Only a template carries anything after the show.
        if (ar.BytesLeft() > 0) {
            ShowArchiveContext context{document.GetFileBuild()};
            templateInfo.Load(ar, context);
            isTemplate = true;
        }
        const QJsonObject json = ShowToJson(document, isTemplate ? &templateInfo : nullptr);
        std::cout << QJsonDocument(json).toJson(QJsonDocument::Indented).toStdString();
    } catch (const CArchiveException& e) {
        std::fprintf(stderr, "trvdump: %s: damaged or unreadable show file: %s\n", argv[1], e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "trvdump: %s: %s\n", argv[1], e.what());
        return 1;
    }
    return 0;
}
