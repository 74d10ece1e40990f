#pragma once
// The image-file codec of "jpg" and "jpeg" files: maps the whole file and leaves the JPEG
// work to the codec's decoder; offers the Exif thumbnail and reads the Exif directory as
// metadata. JPEG files are only read here.

#include "Libraries/ImageFile/ImageFile.h"
#include "imaging/jpeg/IppJpegD.h"

class JpegImageFile : public ImageFile {
  public:
    explicit JpegImageFile(ImageFileStream* stream) : ImageFile(stream) {}

    // What a user reads about a file longer than the largest picture the program keeps
    // would take uncompressed (4 bytes for each of its 400 million pixels).
    static constexpr char kFileTooLargeText[] =
        "The file is too large: the program reads JPEG files of at most 1.6 GB.";

    // The decoder's failures come as ImageFile::Exception, and ImageFile::PartialReadWarning
    // after part of a picture, in the words a user reads about a file: one that ends early,
    // one that holds no JPEG picture, a damaged picture.
    void OpenRead(CameraInfo* camera, std::vector<BYTE>* icc) override;
    void OpenWrite(bool append) override;
    // The sink is the picture's size, or its half, quarter or eighth (IppJpegD::ScaleFor)
    // for a picture decoded reduced; any other size raises ImageFile::Exception. Every row
    // of the sink is written, also when decoding fails part way.
    void ReadImage(ImageOut& out) override;
    void WriteImage(ImageIn& in) override;
    bool GetThumbnailInfo(ThumbnailInfo& info) override;
    void ReadThumbnail(ImageOut& out) override;
    // Fills the Exif directory; image-file errors of the directory reader end it quietly.
    void ReadMetadata(tiff::Directory& directory) override;

  private:
    void Deliver(ImageOut& out, JpegImageParams& description, bool thumbnail);

    const BYTE* data_ = nullptr;
    UINT size_ = 0;
    IppJpegDecoder decoder_;
    JpegImageParams picture_;
    JpegImageParams thumbnail_;
};

// Registers the codec for "jpg" and "jpeg" with the file-type registry.
void RegisterJpegImageFile();
