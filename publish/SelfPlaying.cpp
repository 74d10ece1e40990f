/*
 * Writes a show as a plain Flash file or as a program that plays itself. For the latter, a player
 * image is unpacked from the resources and WriteSelfPlayingShow appends flags, the built movie, an
 * optional icon, linked movies and additional files, then commits. The document's links are
 * changed to bare stored names while the movie is built and restored afterwards, so the order of
 * steps there matters. Two kinds of ending without a file are kept apart: an empty failure text
 * means the build stopped without an error, any other text is an error to show.
 */
#include "publish/SelfPlaying.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "document/TrevoltDoc.h"
#include "moviebuilder/driver/BuildObserver.h"
#include "moviebuilder/driver/CreateShow.h"
#include "publish/LinkedFiles.h"
#include "publish/LinkedSwfPaths.h"
#include "publish/PublishCommon.h"
#include "platform/resources/ProgramResources.h"
#include "support/PathName.h"
#include "support/SFXFile.h"
#include "support/StringConvert.h"
#include "support/ZLib.h"

using publish_detail::FileNameOf;
using publish_detail::LowerAscii;

namespace {

// Icon files are small; a larger file is no icon the program takes.
constexpr std::uint64_t kMaxIconBytes = 16u << 20;

// The player shows the icon through Qt's icon loading, which takes every depth an icon
// file may hold: the file is an icon when Qt reads one of its images.
bool HoldsLoadableIcon(const std::vector<BYTE>& bytes, std::wstring& why) {
    // fromRawData does not copy, so bytes must outlive data, the buffer and the reader; all three
    // end with this call.
    QByteArray data =
        QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    // The first image is read before any jump. One that decodes is enough, so an unreadable image
    // does not by itself reject a file that holds others.
    do {
        if (!reader.read().isNull()) return true;
    } while (reader.jumpToNextImage());
    why = reader.errorString().toStdWString();
    return false;
}

}  // namespace

// On either failure image is left empty, so a caller never sees old or half-unpacked content.
bool UnpackRczResource(UINT id, std::vector<BYTE>& image) {
    image.clear();
    std::vector<BYTE> blob;
    if (!resources::LoadRawResource(L"RCZ", id, blob)) return false;
    if (!ZLib::Uncompress(blob, image)) {
        image.clear();
        return false;
    }
    return true;
}

std::vector<BYTE> ReadIconFile(const std::wstring& path) {
    std::vector<BYTE> bytes;
    try {
        CFileStream in(NativePath(path), CFileStream::modeRead);
        const std::uint64_t length = in.GetLength();
        // Checked before the resize, so an oversized file costs no memory. Exactly 16 MiB
        // (16,777,216 bytes) still passes.
        if (length > kMaxIconBytes)
            throw PublishFailure(L"The file is too large for an icon", VEX_WHERE("ReadIconFile"));
        bytes.resize(std::size_t(length));
        if (in.Read(bytes.data(), bytes.size()) != bytes.size())
            throw PublishFailure(L"The file changed while it was read", VEX_WHERE("ReadIconFile"));
        std::wstring why;
        if (!HoldsLoadableIcon(bytes, why)) throw PublishFailure(why, VEX_WHERE("ReadIconFile"));
    } catch (const std::exception& e) {
        // Whatever standard exception ended the reading, the message starts with the same line and
        // gives the particular reason on the next.
        throw PublishFailure(std::wstring(kInvalidIconMessage) + L"\n" + Utf8ToWide(e.what()),
                             VEX_WHERE("ReadIconFile"));
    }
    return bytes;
}

// Returns the first additional file whose name is already taken, as the path the caller passed, or
// empty when there is none. Each accepted name joins the taken ones, so additional files are also
// compared with each other: of "/a/notes.txt" and "/b/notes.txt" the second is returned. The
// stored names are not compared among themselves.
std::wstring FindNameClash(const std::vector<std::wstring>& additionalFiles,
                           const std::vector<std::wstring>& storedNames) {
    std::vector<std::wstring> taken = {LowerAscii(kStoredMovieName), LowerAscii(kStoredIconName)};
    for (const std::wstring& name : storedNames) taken.push_back(LowerAscii(name));
    for (const std::wstring& path : additionalFiles) {
        const std::wstring name = LowerAscii(FileNameOf(path));
        if (std::find(taken.begin(), taken.end(), name) != taken.end()) return path;
        taken.push_back(name);
    }
    return {};
}

bool WriteSelfPlayingShow(const std::vector<std::wstring>& additionalFiles, const std::vector<BYTE>& icon,
                          CTrevoltDoc& document, const std::wstring& outputPath,
                          const std::vector<BYTE>& image, DWORD flags, BuildObserver& observer,
                          std::uint32_t* frames, std::wstring* failure) {
    // Declared first and therefore destroyed last: the built movie in it is still needed when the
    // entries are written.
    publish_detail::ScratchFolder scratch;
    const std::wstring movie = scratch.NewFile(L"movie.swf");

    // The player extracts every stored file into one folder: the actions name bare files,
    // each stored file under a name of its own.
    LinkedSwfPaths links;
    links.Collect(document);
    // Must come before CreateFlashMovie, so that the movie is built with the names the files are
    // stored under. The two reserved names are passed so that linked movies don't take them.
    links.Redirect(L"", {kStoredMovieName, kStoredIconName});
    std::vector<std::wstring> linkedNames;
    for (const std::wstring* path : links.GetUnique()) linkedNames.push_back(*path);
    // Two stored files of one name would overwrite each other when the show is extracted.
    const std::wstring clash = FindNameClash(additionalFiles, linkedNames);
    if (!clash.empty())
        throw PublishFailure(L"The additional file \"" + DisplayPath(clash) +
                                 L"\" has the same name as another file of the show (\"" + FileNameOf(clash) +
                                 L"\").\nRename it or remove it from the additional files.",
                             VEX_WHERE("WriteSelfPlayingShow"));

    // The output is opened before the movie is built, so that a place it cannot be written
    // to ends the publish at once; unless committed it leaves nothing.
    std::unique_ptr<SFXFile> file;
    try {
        // With an error code the test doesn't throw; a path that can't be examined counts as no
        // folder, and opening it below decides.
        std::error_code ignored;
        if (std::filesystem::is_directory(NativePath(outputPath), ignored))
            throw std::runtime_error(NativePath(outputPath) + " is a folder");
        file = std::make_unique<SFXFile>(outputPath);
    } catch (const std::exception& e) {
        throw PublishFailure(L"Couldn't open output file\n" + Utf8ToWide(e.what()),
                             VEX_WHERE("WriteSelfPlayingShow"));
    }

    const std::uint32_t built = CreateFlashMovie(document, movie, kPublishFile, observer, failure);
    const std::vector<std::wstring*> unique = links.GetUnique();
    struct Stored {
        std::wstring name, path;
    };
    // GetUnique gives pointers to strings that Restore changes. The stored names must therefore be
    // copied before Restore and the user's paths read after it, through the same pointers; index i
    // pairs the two.
    std::vector<Stored> linked;
    for (const std::wstring* name : unique) linked.push_back({*name, {}});
    links.Restore();
    // The taken paths now name the movies as the user chose them.
    for (std::size_t i = 0; i < unique.size(); ++i) linked[i].path = *unique[i];
    // Set before the return below, so the caller also gets the 0 of a build that made no movie.
    if (frames) *frames = built;
    if (built == 0) return false;
    // Each stored movie as the user chose it, when it is one; the others are left out and listed.
    std::vector<file_exception> leftOut;
    // The predicate also records each movie it drops. A missing or unsuitable linked movie thus
    // doesn't end the publish; the show is written without it.
    std::erase_if(linked, [&](const Stored& stored) {
        const std::wstring refused = CheckLinkedFile({stored.path, LinkedKind::kMovie});
        if (refused.empty()) return false;
        leftOut.emplace_back(stored.path.c_str(),
                             verbose_exception(refused, VEX_WHERE("WriteSelfPlayingShow")));
        return true;
    });

    try {
        file->WriteImage(image);
        file->WriteFlags(flags);
        file->WriteFileEntry(kStoredMovieName, movie);
        // The flag alone decides, so it must be set exactly when icon holds a file's bytes. The
        // screen saver passes no flags and an empty icon, and no icon entry is written.
        if (flags & SFXFlagIcon) file->WriteEntry(kStoredIconName, icon);
        for (const Stored& stored : linked) file->WriteFileEntry(stored.name, stored.path);
        for (const std::wstring& path : additionalFiles) file->WriteFileEntry(FileNameOf(path), path);
        file->WriteTrailer();
        // Last, after the trailer: an exception in any earlier step leaves the file uncommitted.
        file->Commit();
    } catch (const std::exception& e) {
        // The file's destructor removes what was written.
        throw PublishFailure(L"File io error\n" + Utf8ToWide(e.what()), VEX_WHERE("WriteSelfPlayingShow"));
    }
    // Reported after the commit, so the list appears only for a show that was really written.
    if (!leftOut.empty()) observer.ShowFailedFiles(leftOut);
    return true;
}

// Paths are compared as exact strings, so adding one twice keeps one entry. Different files of the
// same name are both taken; Check reports them.
void SelfPlayingOptions::AddFiles(const std::vector<std::wstring>& paths) {
    for (const std::wstring& path : paths)
        if (std::find(additionalFiles.begin(), additionalFiles.end(), path) == additionalFiles.end())
            additionalFiles.push_back(path);
}

void SelfPlayingOptions::RemoveFile(std::size_t index) {
    // An index past the end, such as that of an empty selection, changes nothing.
    if (index < additionalFiles.size())
        additionalFiles.erase(additionalFiles.begin() + std::ptrdiff_t(index));
}

std::wstring SelfPlayingOptions::Check() const {
    if (customIcon) {
        try {
            // Read only to test it; the bytes are dropped and PublishSelfPlayingShow reads the
            // file again, so an icon changed in between is tested anew.
            ReadIconFile(iconPath);
        } catch (const PublishFailure&) {
            return kInvalidIconMessage;
        }
    }
    // Linked movies are not collected here, so a clash with one of their stored names shows up
    // only in WriteSelfPlayingShow.
    const std::wstring clash = FindNameClash(additionalFiles, {});
    if (!clash.empty())
        return L"The additional file \"" + DisplayPath(clash) +
               L"\" has the same name as another file of the show (\"" + FileNameOf(clash) +
               L"\").\nRename it or remove it from the additional files.";
    return {};
}

PublishOutcome NotWritten(const std::wstring& what, const std::wstring& failure, PublishUi& ui) {
    // No failure text means the build ended without an error: the status text is left alone and
    // the outcome is kNotWritten instead of kFailed.
    if (failure.empty()) return PublishOutcome::kNotWritten;
    ui.SetStatusText(what + L" not written: " + failure);
    return PublishOutcome::kFailed;
}

std::wstring ProposeFlashFileName(const CTrevoltDoc& document) {
    return PathName(document.GetPathName()).GetTitle();
}

std::wstring ProposeSelfPlayingName(const CTrevoltDoc& document) {
    return ProposeFlashFileName(document) + L" Slide Show";
}

PublishOutcome PublishFlashFile(CTrevoltDoc& document, const std::wstring& path, BuildObserver& observer,
                                PublishUi& ui, std::uint32_t* frames) {
    std::wstring failure;
    const std::uint32_t built = CreateFlashMovie(document, path, kPublishFile, observer, &failure);
    if (frames) *frames = built;
    if (built == 0) {
        // Unlike NotWritten, this sets the status text for an empty failure too; the outcome still
        // tells the two cases apart.
        ui.SetStatusText(FlashFileNotWrittenText(failure));
        return failure.empty() ? PublishOutcome::kNotWritten : PublishOutcome::kFailed;
    }
    ui.SetStatusText(L"Flash file written to " + DisplayPath(path));
    ui.Beep();
    return PublishOutcome::kWritten;
}

PublishOutcome PublishSelfPlayingShow(CTrevoltDoc& document, const SelfPlayingOptions& options,
                                      const std::wstring& path, BuildObserver& observer, PublishUi& ui,
                                      std::uint32_t* frames) {
    try {
        std::vector<BYTE> image;
        if (!UnpackRczResource(kPlayerPayload, image))
            throw PublishFailure(L"Bad Resource", VEX_WHERE("PublishSelfPlayingShow"));
        DWORD flags = 0;
        if (options.fullScreen) flags |= SFXFlagFullScreen;
        if (options.closeAtEnd) flags |= SFXFlagCloseAtEnd;
        std::vector<BYTE> icon;
        if (options.customIcon) {
            icon = ReadIconFile(options.iconPath);
            // Set only once the icon has been read, since the flag makes WriteSelfPlayingShow
            // store it. A bad icon throws before the output is opened.
            flags |= SFXFlagIcon;
        }
        std::wstring failure;
        if (!WriteSelfPlayingShow(options.additionalFiles, icon, document, path, image, flags, observer,
                                  frames, &failure))
            return NotWritten(L"Self-playing show", failure, ui);
    } catch (const verbose_exception& e) {
        ui.ShowError(L"Error creating self-playing Slide Show.", e);
        return NotWritten(L"Self-playing show", Utf8ToWide(e.what()), ui);
    }
    ui.SetStatusText(L"Self-playing show written to " + DisplayPath(path));
    // Reached only after the commit, so the program offered is complete.
    ui.OfferToPlay(path);
    return PublishOutcome::kWritten;
}
