/*
 * Decodes the strips or tiles of a TIFF picture into the rows of an ImageOut, and prepares a
 * stream for writing one. OpenRead loads the directories, settles layout and colour model in
 * members and checks that the stored bytes can fill the picture; ReadImage relies on all of that.
 * For each row, ReadSampleRow has DecodeRows decompress the bytes and FixRows put them right, and
 * PutRow turns the samples into sink pixels. Rows in strips must be asked for from top to bottom,
 * because the Segment objects carry the decoding state from row to row.
 */
#include "Libraries/ImageFile/TiffImageFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/ByteOrder.h"

namespace {

// How the samples of a pixel are to be read. ReadDirectory derives it from photometric_, and
// PutRow, GetPalette and the channel count in OpenRead depend on it.
enum Colour { kGrey, kPalette, kRGB, kYCbCr, kCMYK, kLab };

// Tags of the first directory whose data the reader needs.
const std::vector<WORD> kImageTags = {256, 257, 259, 317, 254, 266, 296, 282, 283, 258,   262,
                                      530, 529, 277, 284, 292, 293, 338, 274, 306, 34675, 320,
                                      291, 290, 323, 322, 278, 325, 324, 279, 273};

// Tile buffers beyond this many bytes are refused.
constexpr std::size_t kMaxTileBytes = std::size_t(1) << 30;

// The file and line recorded are those of this function whichever method fails, so the function
// argument is what tells the failures apart.
[[noreturn]] void Fail(const wchar_t* message, const char* function) {
    throw ImageFile::Exception(message, function, __FILE__, __LINE__);
}

// Swaps the nibbles, then the bit pairs in them, then the bits in each pair: 0x16 becomes 0x61,
// 0x94 and at last 0x68.
BYTE ReverseBits(BYTE b) {
    b = BYTE((b & 0xF0) >> 4 | (b & 0x0F) << 4);
    b = BYTE((b & 0xCC) >> 2 | (b & 0x33) << 2);
    return BYTE((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

// RGB pixels of kSpp samples (spp when 0) whose predictor is still to be undone, into sink
// pixels of kOut bytes (out when 0): blue, green, red, and alpha from the fourth sample or
// opaque.
template <int kSpp, int kOut>
void PutPredictedRgb(const BYTE* s, BYTE* row, int w, int spp = kSpp, int out = kOut) {
    // A nonzero template argument replaces the run-time value, so the strides are constants in the
    // loop for the common layouts.
    if constexpr (kSpp != 0) spp = kSpp;
    if constexpr (kOut != 0) out = kOut;
    const bool alpha = spp > 3;
    BYTE r = 0, g = 0, b = 0, a = 0;
    for (int x = 0; x < w; ++x, s += spp, row += out) {
        // Each sample is stored as the difference from the same sample one pixel to the left,
        // modulo 256; the casts to BYTE do that wrapping. With sums starting at 0, the first pixel
        // comes out as stored.
        r = BYTE(r + s[0]), g = BYTE(g + s[1]), b = BYTE(b + s[2]);
        row[0] = b, row[1] = g, row[2] = r;
        if (out == 4) {
            if (alpha) a = BYTE(a + s[3]);
            row[3] = alpha ? a : 255;
        }
    }
}

// Undoes the horizontal predictor of 8-bit samples, kStride to a pixel: the running sums
// stay in registers instead of being read back from the row.
template <std::size_t kStride>
void AccumulateRow(BYTE* p, std::size_t samples) {
    // A row without one full pixel has nothing to add up, and the copy into sum would read past
    // it.
    if (samples < kStride) return;
    BYTE sum[kStride];
    for (std::size_t c = 0; c < kStride; ++c) sum[c] = p[c];
    std::size_t i = kStride;
    for (; i + kStride <= samples; i += kStride)
        for (std::size_t c = 0; c < kStride; ++c) p[i + c] = sum[c] = BYTE(sum[c] + p[i + c]);
    // Samples left over when the count is not a multiple of kStride; for whole pixels this loop
    // does not run.
    for (std::size_t c = 0; i < samples; ++i, ++c) p[i] = BYTE(sum[c] + p[i]);
}

// Rounds to the nearest value by adding 0.5 before the cast, so 25.4 gives 25 and 25.6 gives 26.
BYTE Clamp255(double v) {
    return v <= 0 ? 0 : v >= 255 ? 255 : BYTE(v + 0.5);
}

// CIE L*a*b* (D65 white) to sRGB.
void LabToRgb(int lightness, int a, int b, BYTE rgb[3]) {
    // Lightness arrives as 0 to 255 and is scaled to 0 to 100, while a and b are used as signed
    // numbers without scaling.
    double l = lightness * 100.0 / 255.0;
    double fy = (l + 16) / 116, fx = fy + a / 500.0, fz = fy - b / 200.0;
    // The cube is replaced by a straight line at and below 6/29, as the L*a*b* definition has it
    // for dark colours.
    auto inverse = [](double t) {
        return t > 6.0 / 29 ? t * t * t : 3 * (6.0 / 29) * (6.0 / 29) * (t - 4.0 / 29);
    };
    double x = 0.950456 * inverse(fx), y = inverse(fy), z = 1.088754 * inverse(fz);
    double linear[3] = {3.2404542 * x - 1.5371385 * y - 0.4985314 * z,
                        -0.9692660 * x + 1.8760108 * y + 0.0415560 * z,
                        0.0556434 * x - 0.2040259 * y + 1.0572252 * z};
    for (int k = 0; k < 3; ++k) {
        double v = linear[k];
        // The linear branch also takes negative values, which occur for colours outside sRGB, so
        // pow never gets a negative base. Clamp255 then turns them into 0.
        v = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
        rgb[k] = Clamp255(v * 255);
    }
}

}  // namespace

// The compressed bytes of one strip or tile and the codec decoding them.
struct TiffImageFile::Segment {
    // Null for uncompressed data, which DecodeRows copies straight from the file.
    std::unique_ptr<Codec> codec;
    // Points into the mapped file or into reversed, and is not owned.
    const BYTE* data = nullptr;
    std::size_t length = 0;
    // Bytes of data consumed so far; the next row is decoded from here.
    std::size_t used = 0;
    std::vector<BYTE> reversed;  // bit-reversed copy for FillOrder 2
    std::vector<BYTE> whole;     // a deflate strip decoded in one step, served row by row
    // Bytes of whole already handed out. DecodeRows serves each part once, because FixRows changes
    // it where it lies.
    std::size_t wholeUsed = 0;
    bool haveWhole = false;
};

namespace {
// Strips decoded in one step are at most this large; larger ones are decoded row by row.
// A strip held whole beyond the caches costs more in memory and page faults than it saves
// (a 12-megapixel photograph in one strip: 35 MB more, and slower).
constexpr std::size_t kMaxWholeStrip = std::size_t(2) << 20;
}  // namespace

TiffImageFile::TiffImageFile(ImageFileStream* stream) : ImageFile(stream) {}
// Defined below Segment because deleting the segments needs the complete type.
TiffImageFile::~TiffImageFile() = default;

void TiffImageFile::OpenRead(CameraInfo* camera, std::vector<BYTE>* extra) {
    try {
        // The order is fixed: the directory must be loaded before its tags are read, the tile
        // layout needs the sample format, and the check needs the layout with its offsets and byte
        // counts.
        ReadHeader();
        ReadDirectory();
        GetTileInfo();
        CheckDataCanFill();
        const tiff::Directory& d = directories.front();
        width = int(imageWidth_);
        height = int(imageHeight_);
        outputWidth = width;
        outputHeight = height;
        int bits = 0;
        // Three samples of 8 bits make 24 bits per pixel.
        for (WORD b : bitsPerSample_) bits += b;
        bitsPerPixel = bits;
        // Samples left once those of the colour model are taken away: four RGB samples leave 1,
        // four CMYK samples leave 0.
        int extras = samplesPerPixel_;
        switch (colour_) {
            case kGrey:
                extras -= 1;
                break;
            case kPalette:
                extras = 0;
                break;
            case kCMYK:
                extras -= 4;
                break;
            default:
                extras -= 3;
                break;
        }
        const int base = colour_ == kGrey ? 1 : colour_ == kPalette ? 1 : 3;
        // Any number of extra samples counts as one alpha channel: grey becomes 2 channels and
        // colour 4. CMYK counts as 3, since PutRow converts it to RGB, and a palette picture stays
        // at 1.
        channels = extras > 0 && colour_ != kPalette ? (base == 1 ? 2 : 4) : base;
        std::vector<WORD> extraSamples;
        if (d.GetTag(338, extraSamples) && !extraSamples.empty()) extraSample_ = extraSamples[0];
        alphaMode = extraSample_ == 2 ? 0 : 1;
        if (camera) ReadCameraInfo(*camera);
        if (extra) d.GetTag(34675, *extra);
    } catch (const ImageFile::Exception&) {
        // Exceptions that already have their own message pass through; the other
        // verbose_exceptions, such as those from the typed tag queries, get a general one below.
        throw;
    } catch (const verbose_exception&) {
        Fail(L"garbled data", "TiffImageFile::OpenRead");
    }
}

void TiffImageFile::ReadHeader() {
    static const char* const kWhere = "TiffImageFile::ReadHeader";
    // The whole file is mapped, and file_ and fileSize_ serve as base and limit for the strip data
    // in StartSegment. The directories are read through the stream instead.
    file_ = stream->MapRead(fileSize_);
    stream->Seek(0, 0);
    tiff::Signature signature;
    swap_ = signature.Read(*stream);
    tiff::ChainGuard guard;
    // Each Directory::Read leaves the stream at the link to the next directory, which is where
    // SeekNextDirectory reads. The guard ends a chain that loops back on itself.
    while (tiff::SeekNextDirectory(*stream, swap_, guard)) {
        directories.emplace_back();
        try {
            directories.back().Read(*stream, swap_);
        } catch (const ImageFile::Exception&) {
            // A damaged directory ends the chain without failing the file, as the picture is read
            // from the first directory alone.
            break;
        }
    }
    if (directories.empty()) Fail(L"no directory", kWhere);
    // Taken only after the loop, because emplace_back may move the directories and leave an
    // earlier reference dangling.
    tiff::Directory& first = directories.front();
    // Loaded data are bounded: tags may share bytes, but not by more than twice the file.
    std::uint64_t total = 0;
    for (const auto& tag : first.tags)
        if (!tag.IsInline() && std::find(kImageTags.begin(), kImageTags.end(), tag.tag) != kImageTags.end())
            total += tag.DataSize();
    // A file of 10,000 bytes may load up to 85,536 bytes; the constant leaves room for small
    // files. The sum is made before LoadData, so a false count is refused before memory is taken
    // for it.
    if (total > 2 * std::uint64_t(fileSize_) + 65536) Fail(L"garbled data", kWhere);
    first.LoadData(*stream, swap_, &kImageTags);
    // The Exif and first sub-directory are optional: damage there is ignored.
    auto follow = [&](WORD tag, tiff::Directory& into) {
        try {
            DWORD offset = 0;
            std::vector<DWORD> offsets;
            // Tag 34665 is read as a single offset, the other as a list of which the first is
            // followed. An absent tag leaves the target directory empty.
            if (tag == 34665 ? !first.GetTag(tag, offset, true)
                             : !(first.GetTag(tag, offsets, true) && !offsets.empty()))
                return;
            if (tag != 34665) offset = offsets[0];
            stream->Seek(INT(offset), 0);
            into.Read(*stream, swap_);
            // The same bound as for the first directory, but over all entries, since LoadData is
            // called here without a list of tags.
            std::uint64_t bytes = 0;
            for (const auto& t : into.tags) bytes += t.IsInline() ? 0 : t.DataSize();
            if (bytes > 2 * std::uint64_t(fileSize_) + 65536)
                throw ImageFile::Exception(L"", VEX_WHERE(kWhere));
            into.LoadData(*stream, swap_);
        } catch (const verbose_exception&) {
            // Entries read before the damage showed are dropped too, so later queries see either a
            // fully loaded directory or an empty one.
            into.tags.clear();
        }
    };
    follow(34665, exif);
    follow(330, subDirectory);
}

void TiffImageFile::ReadDirectory() {
    static const char* const kWhere = "TiffImageFile::ReadDirectory";
    const tiff::Directory& d = directories.front();
    if (d.tags.size() <= 6) Fail(L"garbled data", kWhere);
    if (!d.GetTag(256, imageWidth_, true) || !d.GetTag(257, imageHeight_, true))
        Fail(L"missing size tag", kWhere);
    CheckPictureSize(imageWidth_, imageHeight_, kWhere);
    // This and the following queries ignore the result: an absent tag is expected to leave the
    // member at its default. A tag of the wrong type or count still throws, and OpenRead reports
    // it as garbled data.
    d.GetTag(259, compression_);
    d.GetTag(317, predictor_);
    d.GetTag(254, subfileType_, true);
    d.GetTag(266, fillOrder_);
    d.GetTag(296, resolutionUnit_);
    d.GetTag(282, xResolution_);
    d.GetTag(283, yResolution_);
    d.GetTag(258, bitsPerSample_);
    const bool fax = compression_ >= 2 && compression_ <= 4;
    // The default when tag 262 is absent. It has to be set before the query, and compression_ must
    // be known by then.
    photometric_ = fax ? 0 : 1;
    d.GetTag(262, photometric_);
    // Compression 2 overrides even a stated value; after the swap below such a picture has
    // photometric_ 1 and is not inverted.
    if (compression_ == 2) photometric_ = 0;
    // The fax decoder delivers 1 bits for white.
    if (fax) photometric_ = photometric_ == 1 ? 0 : 1;
    if (photometric_ == 6) {
        // Stands when tag 530 is absent or malformed. ReadImage refuses anything but 1 by 1, so a
        // file must state that it is not subsampled.
        subsampling_[0] = subsampling_[1] = 2;
        std::vector<WORD> sub;
        if (d.GetTag(530, sub) && sub.size() == 2) subsampling_[0] = sub[0], subsampling_[1] = sub[1];
        std::vector<std::pair<DWORD, DWORD>> coefficients;
        if (d.GetTag(529, coefficients) && coefficients.size() == 3) {
            double c[3];
            for (int k = 0; k < 3; ++k)
                c[k] = coefficients[k].second ? double(coefficients[k].first) / coefficients[k].second : 0;
            // Green is a divisor in BuildYCbCrTable, and red and blue must stay below 1 to keep
            // their factors positive. A zero denominator has become 0 above and fails here,
            // leaving the default coefficients.
            if (c[0] > 0 && c[1] > 0 && c[2] > 0 && c[0] < 1 && c[2] < 1)
                lumaRed_ = c[0], lumaGreen_ = c[1], lumaBlue_ = c[2];
        }
        // Must follow the coefficients, which are worked into the table.
        BuildYCbCrTable();
    }
    // The default count when tag 277 is absent: 3 for RGB, otherwise 1.
    WORD samples = photometric_ == 2 ? 3 : 1;
    d.GetTag(277, samples);
    samplesPerPixel_ = samples;
    WORD planar = 1;
    d.GetTag(284, planar);
    planar_ = planar == 2;
    if (compression_ == 3) d.GetTag(292, faxOptions_, true);
    if (compression_ == 4) d.GetTag(293, faxOptions_, true);
    if ((compression_ == 3 || compression_ == 4) && (faxOptions_ & 2))
        Fail(L"unsupported CCITT uncompressed mode", kWhere);
    // One depth must be given for each sample; this also makes sure that bitsPerSample_[0] exists
    // below.
    if (samplesPerPixel_ < 1 || int(bitsPerSample_.size()) != samplesPerPixel_)
        Fail(L"wrong number of BitsPerSample", kWhere);
    // Finds the first neighbours that differ, so 8, 8, 8 passes and 8, 8, 4 is refused. From here
    // on bits_ stands for all samples.
    if (std::adjacent_find(bitsPerSample_.begin(), bitsPerSample_.end(), std::not_equal_to<>()) !=
        bitsPerSample_.end())
        Fail(L"unsupported bit depth combination", kWhere);
    bits_ = bitsPerSample_[0];
    const bool palette = photometric_ == 3;
    // Palette pictures are held to these depths because an index has to fit in the one byte a
    // sample gets when unpacked.
    const bool small = bits_ == 1 || bits_ == 2 || bits_ == 4 || bits_ == 6 || bits_ == 8;
    const bool large = bits_ == 12 || bits_ == 16 || bits_ == 24;
    if (!small && !(large && !palette)) Fail(L"unsupported bit depth", kWhere);
    // Samples beyond these carry nothing the picture shows.
    if (samplesPerPixel_ > 16) Fail(L"unsupported color format", kWhere);
    switch (photometric_) {
        case 0:
        case 1:
        case 4:
            colour_ = kGrey;
            break;
        case 3:
            colour_ = kPalette;
            break;
        case 5:
            colour_ = kCMYK;
            break;
        case 6:
            colour_ = kYCbCr;
            break;
        case 8:
            colour_ = kLab;
            break;
        default:
            // Also taken for photometric values this reader does not know: the file can still be
            // opened for its properties, and ReadImage refuses to decode it.
            colour_ = kRGB;
            break;
    }
}

void TiffImageFile::ReadCameraInfo(CameraInfo& camera) {
    const tiff::Directory& d = directories.front();
    WORD orientation = 0;
    if (d.GetTag(274, orientation)) camera.orientation = orientation;
    std::string text;
    if (d.GetTag(306, text)) {
        // The text may hold a terminator and more behind it; only what comes before the first null
        // counts.
        std::string plain = text.substr(0, text.find('\0'));
        // Only a date of exactly 19 characters is taken, so that 20 bytes are the text and its
        // terminator.
        if (plain.size() == 19) std::memcpy(camera.date, plain.c_str(), 20);
    }
    if (exif.tags.empty()) return;
    try {
        double focal = 0;
        // Values that are not finite or too large are left out, because converting them to int
        // would be undefined. The rest are rounded: 49.6 gives 50.
        if (exif.GetTag(37386, focal) && std::isfinite(focal) && std::fabs(focal) < 1e9)
            camera.focalLength = int(std::floor(focal + 0.5));
        exif.GetTag(33437, camera.fNumber);
        exif.GetTag(33434, camera.exposureTime);
        DWORD iso = 0;
        if (exif.GetTag(34855, iso, true)) camera.isoSpeed = std::int32_t(iso);
        exif.GetTag(37380, camera.exposureBias);
        exif.GetTag(40961, camera.colorSpace);
        // Comes after tag 306, so the Exif date wins when both are present.
        if (exif.GetTag(36867, text)) {
            // Without a null, find returns npos and min gives 19, so the text is cut to 19
            // characters.
            std::string plain = text.substr(0, std::min<std::size_t>(19, text.find('\0')));
            // Cleared first, so that a shorter date leaves no tail of the one copied from tag 306.
            std::memset(camera.date, 0, sizeof camera.date);
            std::memcpy(camera.date, plain.c_str(), plain.size());
        }
    } catch (const verbose_exception&) {
        // A damaged Exif tag leaves the fields it would have filled.
    }
}

// Four tables of 256 entries in 16.16 fixed point, so PutRow needs just additions and a shift for
// each pixel. Chroma 128 is neutral and gives 0 in the first three.
void TiffImageFile::BuildYCbCrTable() {
    ycbcr_.assign(4 * 256, 0);
    // The factors follow from the luma weights: with lumaRed_ 0.299, red is 1.402.
    const double red = 2 - 2 * lumaRed_, blue = 2 - 2 * lumaBlue_;
    for (int i = 0; i < 256; ++i) {
        const double c = i - 128;
        ycbcr_[i] = int(std::lround(red * c * 65536));                                 // Cr to red
        ycbcr_[256 + i] = int(std::lround(blue * c * 65536));                          // Cb to blue
        ycbcr_[512 + i] = int(std::lround(-lumaRed_ * red / lumaGreen_ * c * 65536));  // Cr to green
        // The rounding half, 32768, is built in here, since green sums two entries; PutRow adds it
        // itself for red and blue.
        ycbcr_[768 + i] =
            int(std::lround(-lumaBlue_ * blue / lumaGreen_ * c * 65536 + 32768));  // Cb to green
    }
}

void TiffImageFile::GetTileInfo() {
    static const char* const kWhere = "TiffImageFile::GetTileInfo";
    const tiff::Directory& d = directories.front();
    DWORD tileLength = 0, tileWidth = 0, rows = 0;
    // The presence of tag 323 alone decides between tiles and strips.
    tiled_ = d.GetTag(323, tileLength, true);
    if (tiled_) {
        if (!d.GetTag(322, tileWidth, true)) Fail(L"no tile width tag", kWhere);
        // The limit keeps the size arithmetic below in range and rules out division by zero.
        if (tileWidth == 0 || tileLength == 0 || tileWidth > 65536 || tileLength > 65536)
            Fail(L"garbled data", kWhere);
        tileWidth_ = tileWidth;
        tileHeight_ = tileLength;
    } else {
        // A strip is treated as a tile as wide as the picture, so tilesAcross_ is 1 and the
        // formulas below serve both layouts.
        tileWidth_ = imageWidth_;
        // An absent, zero or too large row count means one strip for the whole picture.
        if (!d.GetTag(278, rows, true) || rows == 0 || rows > imageHeight_) rows = imageHeight_;
        tileHeight_ = rows;
    }
    // Rounded up to count a partly covered last tile: width 1000 with tiles of 256 gives 4.
    tilesAcross_ = (imageWidth_ + tileWidth_ - 1) / tileWidth_;
    tilesDown_ = (imageHeight_ + tileHeight_ - 1) / tileHeight_;
    // With separate planes each sample has its own full set of tiles, stored one plane after the
    // other.
    tileCount_ = tilesAcross_ * tilesDown_ * (planar_ ? samplesPerPixel_ : 1);
    const int rowBits = planar_ ? bits_ : bits_ * samplesPerPixel_;
    // Rows fill whole bytes: 10 pixels of 1 bit take 2.
    bytesPerRow_ = (std::size_t(imageWidth_) * rowBits + 7) / 8;
    bytesPerTileRow_ = (tileWidth_ * rowBits + 7) / 8;
    if (tiled_) {
        // Tiled files that use the strip tags for their tiles are accepted as well.
        if (!d.GetTag(325, byteCounts_, true) && !d.GetTag(279, byteCounts_, true))
            Fail(L"missing byte counts tag", kWhere);
        if (!d.GetTag(324, offsets_, true) && !d.GetTag(273, offsets_, true))
            Fail(L"missing offsets tag", kWhere);
    } else {
        if (compression_ == 1) {
            // For uncompressed strips the counts follow from the layout, so a stated count is not
            // consulted. The last strip may be given too much; StartSegment cuts it at the end of
            // the file.
            byteCounts_.assign(tileCount_,
                               DWORD(std::min<std::size_t>(0xFFFFFFFE, bytesPerRow_ * tileHeight_)));
        } else if (!d.GetTag(279, byteCounts_, true)) {
            // A single entry, so without byte counts only a picture of one strip passes the check
            // below.
            byteCounts_.assign(1, 0xFFFFFFFF);  // size not stated: up to the end of the file
        }
        if (!d.GetTag(273, offsets_, true)) Fail(L"missing offsets tag", kWhere);
    }
    // Surplus entries are allowed. From here on any index below tileCount_ is valid in both
    // arrays.
    if (byteCounts_.size() < tileCount_) Fail(L"not enough byte counts", kWhere);
    if (offsets_.size() < tileCount_) Fail(L"not enough offsets", kWhere);
}

// The most bytes a segment of `length` stored bytes can decode to: the largest expansion
// each codec allows (a PackBits pair gives 128 bytes, an LZW code of at least 9 bits at most
// 4,096, deflate at most 1,032 times its input, a fax row takes at least one bit).
std::uint64_t TiffImageFile::MostDecoded(std::uint64_t length, std::uint64_t rowBytes) const {
    // Nine bytes of LZW data hold at most 8 codes of 9 bits; with one added for rounding, the
    // bound is 9 * 4096 = 36,864 bytes.
    switch (compression_) {
        case 1:
            return length;
        case 2:
        case 3:
        case 4:
            return (length * 8 + 1) * rowBytes;
        case 5:
            return (length * 8 / 9 + 1) * 4096;
        case 8:
        case 32946:
            return (length + 1) * 1032;
        case 32773:
            return length * 64;
        default:
            return 0;
    }
}

// Before the caller allocates the picture: the stored strips or tiles must be able to give
// every row, so that a tiny file cannot claim a huge picture.
void TiffImageFile::CheckDataCanFill() {
    static const char* const kWhere = "TiffImageFile::OpenRead";
    // The codec is made only to learn whether the compression is supported, and is dropped at
    // once; mode 0 and width 1 are placeholders.
    if (compression_ != 1 && !MakeTiffCodec(compression_, 0, 1))
        Fail(L"unsupported compression type", kWhere);
    const std::size_t rowBytes = tiled_ ? bytesPerTileRow_ : bytesPerRow_;
    auto segmentBytes = [&](std::size_t i) {
        // The tile row a segment lies in, whatever its plane. With 3 tiles across and 2 down,
        // segment 10 belongs to the second plane: 10 / 3 % 2 = 1.
        const std::size_t down = tiled_ ? i / tilesAcross_ % tilesDown_ : i % tilesDown_;
        // The last strip or tile row counts only the rows inside the picture, as ReadSampleRow
        // decodes no more than those.
        return std::min<std::uint64_t>(tileHeight_, imageHeight_ - down * tileHeight_) * rowBytes;
    };
    std::uint64_t needed = 0, most = 0;
    for (std::size_t i = 0; i < tileCount_; ++i) needed += segmentBytes(i);
    for (std::size_t i = 0; i < tileCount_ && most < needed; ++i) {
        // An offset past the end contributes nothing, and a count is cut to what the file still
        // holds behind the offset.
        const std::uint64_t stored =
            offsets_[i] < fileSize_ ? std::min<std::uint64_t>(byteCounts_[i], fileSize_ - offsets_[i]) : 0;
        // Capped at the segment's own need, so a surplus in one strip cannot make up for a
        // shortage in another; the total is reached only if every segment can be filled.
        most += std::min(MostDecoded(stored, rowBytes), segmentBytes(i));
    }
    if (most < needed) Fail(L"unexpected end of file", kWhere);
}

// Points the segment at strip or tile index and puts its decoding state back to the start.
// expected is the decoded size when the caller wants the strip decoded in one step where possible.
void TiffImageFile::StartSegment(Segment& segment, std::size_t index, std::size_t expected) {
    static const char* const kWhere = "TiffImageFile::ReadStrip";
    const DWORD offset = offsets_[index];
    if (offset >= fileSize_) Fail(L"unexpected end of file", kWhere);
    segment.length = std::min<std::size_t>(byteCounts_[index], fileSize_ - offset);
    segment.data = file_ + offset;
    segment.used = 0;
    // Must come before any decoding, as the codecs read from segment.data. The mapped file itself
    // is not changed.
    if (fillOrder_ == 2) {
        segment.reversed.assign(segment.data, segment.data + segment.length);
        for (BYTE& b : segment.reversed) b = ReverseBits(b);
        segment.data = segment.reversed.data();
    }
    // Codecs are reused from strip to strip, and state such as the fax reference row must not
    // carry over.
    if (segment.codec) segment.codec->Reset();
    segment.haveWhole = false;
    if (segment.codec && expected > 0 && expected <= kMaxWholeStrip) {
        segment.whole.resize(expected);
        segment.wholeUsed = 0;
        // If this fails, haveWhole stays false and DecodeRows decodes row by row from the start of
        // the data.
        segment.haveWhole =
            segment.codec->DecodeWhole(segment.whole.data(), segment.data, segment.length, expected);
    }
}

// Returns the rows ready for unpacking, in out or inside segment.whole, so callers must use the
// result and not assume out was filled. A pointer into whole lasts until the next StartSegment.
// wholeSegment says that these rows are all the segment holds.
const BYTE* TiffImageFile::DecodeRows(Segment& segment, BYTE* out, std::size_t rows, std::size_t rowBytes,
                                      int pixels, bool wholeSegment) {
    static const char* const kWhere = "TiffImageFile::Expand";
    const std::size_t need = rows * rowBytes;
    if (segment.haveWhole && segment.whole.size() - segment.wholeUsed >= need) {
        out = segment.whole.data() + segment.wholeUsed;  // served where it lies
        segment.wholeUsed += need;
    } else if (wholeSegment && segment.codec &&
               segment.codec->DecodeWhole(out, segment.data, segment.length, need)) {
        // Marks the input as used up, since the whole segment was decoded at once.
        segment.used = segment.length;
    } else if (!segment.codec) {
        // used never passes length, so the subtraction cannot wrap.
        if (segment.length - segment.used < need) Fail(L"unexpected end of file", kWhere);
        std::memcpy(out, segment.data + segment.used, need);
        segment.used += need;
    } else {
        try {
            // Decode reports how many input bytes it consumed, and the next row starts there.
            segment.used +=
                segment.codec->Decode(out, segment.data + segment.used, segment.length - segment.used, need);
        } catch (const CodecException& e) {
            if (e.code == 0) Fail(L"Out of memory", kWhere);
            Fail(L"decompression error", kWhere);
        }
    }
    // Applied to each of the ways above, where the rows lie. A second pass over the same row would
    // add the predictor up twice.
    FixRows(out, rows, rowBytes, pixels);
    return out;
}

// Host byte order for 16- and 24-bit samples, then the horizontal predictor undone.
void TiffImageFile::FixRows(BYTE* data, std::size_t rows, std::size_t rowBytes, int pixels) {
    // Tile rows include the padding right of the picture, as pixels is then the tile width.
    const std::size_t samples = std::size_t(pixels) * (planar_ ? 1 : samplesPerPixel_);
    // The bytes end up least significant first, which is the order LoadLE16 expects below; the
    // predictor sums would be wrong if the swap came later. Depths of 12 bits and less are not
    // swapped.
    if (swap_ && (bits_ == 16 || bits_ == 24)) {
        const int n = bits_ / 8;
        for (std::size_t r = 0; r < rows; ++r) {
            BYTE* p = data + r * rowBytes;
            for (std::size_t i = 0; i < samples; ++i, p += n) std::reverse(p, p + n);
        }
    }
    // The predictor tag counts only with compressions 5, 8 and 32946; with others it is ignored.
    if (predictor_ != 2 || (compression_ != 5 && compression_ != 8 && compression_ != 32946)) return;
    // PutPredictedRgb adds the differences up while writing the pixels, so the row must stay as
    // decoded.
    if (predictorInPutRow_) return;
    // The distance to the same sample of the previous pixel. For RGB, 10 20 30 followed by 1 2 3
    // becomes 10 20 30 and 11 22 33.
    const std::size_t stride = planar_ ? 1 : samplesPerPixel_;
    for (std::size_t r = 0; r < rows; ++r) {
        BYTE* p = data + r * rowBytes;
        if (bits_ == 8) {
            switch (stride) {
                case 1:
                    AccumulateRow<1>(p, samples);
                    break;
                case 3:
                    AccumulateRow<3>(p, samples);
                    break;
                case 4:
                    AccumulateRow<4>(p, samples);
                    break;
                default:
                    for (std::size_t i = stride; i < samples; ++i) p[i] = BYTE(p[i] + p[i - stride]);
                    break;
            }
        } else {
            for (std::size_t i = stride; i < samples; ++i) {
                // Only 16-bit samples get here, as ReadImage refuses other depths with this
                // predictor. The sum wraps modulo 65536.
                const WORD before = byteorder::LoadLE16(p + 2 * (i - stride));
                byteorder::StoreLE16(p + 2 * i, WORD(byteorder::LoadLE16(p + 2 * i) + before));
            }
        }
    }
}

// Returns row y with one byte per sample, the samples of a pixel side by side. The result is
// samples or, for 8-bit data that need no change, the decoded row itself, so callers must use the
// returned pointer.
const BYTE* TiffImageFile::ReadSampleRow(int y, BYTE* samples) {
    const int spp = samplesPerPixel_;
    const int planes = planar_ ? spp : 1;
    const int perPixel = planar_ ? 1 : spp;
    // With photometric 0 the value 0 means white, so samples are complemented. Up to 8 bits
    // UnpackSamples does it; deeper samples are complemented once they are reduced to a byte.
    const bool invert = photometric_ == 0;
    const int mapping = sampleMapping;
    auto unpack = [&](BYTE* destination, const BYTE* source, int count) {
        UnpackSamples(destination, source, count, bits_, mapping, invert && bits_ <= 8);
        if (invert && bits_ > 8)
            for (int i = 0; i < count; ++i) destination[i] = BYTE(~destination[i]);
    };
    auto scatter = [&](int plane) {
        // Sample x of plane 1 in a picture of three goes to samples[3 * x + 1].
        for (DWORD x = 0; x < imageWidth_; ++x) samples[std::size_t(x) * spp + plane] = planeRow_[x];
    };
    if (!tiled_) {
        const std::size_t strip = std::size_t(y) / tileHeight_;
        for (int p = 0; p < planes; ++p) {
            Segment& segment = *segments_[p];
            // A strip is opened only at its first row and then read on, so rows must come in
            // ascending order without gaps. Each plane has its own segment, as the planes are read
            // in turn.
            if (std::size_t(y) % tileHeight_ == 0) {
                const std::size_t rows = std::min<std::size_t>(tileHeight_, imageHeight_ - y);
                // Strips of one plane follow each other, hence the step of tilesDown_ from plane
                // to plane.
                StartSegment(segment, p * tilesDown_ + strip, rows * bytesPerRow_);
            }
            const BYTE* raw = DecodeRows(segment, rawRow_.data(), 1, bytesPerRow_, int(imageWidth_), false);
            if (planar_) {
                unpack(planeRow_.data(), raw, int(imageWidth_));
                scatter(p);
            } else if (bits_ == 8 && !invert) {
                return raw;
            } else {
                unpack(samples, raw, int(imageWidth_) * spp);
            }
        }
        return samples;
    }
    const std::size_t tileRow = std::size_t(y) / tileHeight_;
    const std::size_t rows = std::min<std::size_t>(tileHeight_, imageHeight_ - tileRow * tileHeight_);
    // A row of the picture crosses all tiles of a tile row, so these are decoded together and kept
    // until a row of another tile row is asked for.
    if (tileRow != tileRowLoaded_) {
        Segment& segment = *segments_[0];
        for (int p = 0; p < planes; ++p)
            for (std::size_t tx = 0; tx < tilesAcross_; ++tx) {
                // No expected size is passed, so haveWhole stays false and DecodeRows writes into
                // tile itself; that is why its return value can be dropped below.
                StartSegment(segment, (p * tilesDown_ + tileRow) * tilesAcross_ + tx);
                BYTE* tile = tiles_[p * tilesAcross_ + tx].data();
                DecodeRows(segment, tile, rows, bytesPerTileRow_, int(tileWidth_), true);  // in place
            }
        tileRowLoaded_ = tileRow;
    }
    // The row within the tile: with tiles 256 high, y = 300 is row 44 of tile row 1.
    const std::size_t r = std::size_t(y) - tileRow * tileHeight_;
    for (int p = 0; p < planes; ++p) {
        BYTE* destination = planar_ ? planeRow_.data() : samples;
        for (std::size_t tx = 0; tx < tilesAcross_; ++tx) {
            // Leaves out the padding of the last tile: at width 1000 with tiles of 256, the fourth
            // gives 232 pixels.
            const std::size_t part = std::min<std::size_t>(tileWidth_, imageWidth_ - tx * tileWidth_);
            unpack(destination + tx * tileWidth_ * perPixel,
                   tiles_[p * tilesAcross_ + tx].data() + r * bytesPerTileRow_, int(part * perPixel));
        }
        if (planar_) scatter(p);
    }
    return samples;
}

// Writes one sink row from samples with one byte each. The sink takes bits, single bytes, or blue,
// green, red and possibly alpha.
void TiffImageFile::PutRow(const BYTE* s, BYTE* row, int sinkBits) {
    const int spp = samplesPerPixel_;
    const int w = int(imageWidth_);
    if (sinkBits == 1) {
        std::memset(row, 0, std::size_t(w + 7) / 8);
        for (int x = 0; x < w; ++x)
            if (s[std::size_t(x) * spp]) row[x >> 3] |= BYTE(0x80 >> (x & 7));
        return;
    }
    if (sinkBits == 8) {
        for (int x = 0; x < w; ++x) row[x] = s[std::size_t(x) * spp];
        return;
    }
    const int n = sinkBits / 8;
    // Here s still holds differences, so this branch must come before any that reads the samples
    // as colours.
    if (predictorInPutRow_) {
        if (spp == 3 && n == 3)
            PutPredictedRgb<3, 3>(s, row, w);
        else if (spp == 4 && n == 4)
            PutPredictedRgb<4, 4>(s, row, w);
        else if (spp == 4 && n == 3)
            PutPredictedRgb<4, 3>(s, row, w);
        else
            PutPredictedRgb<0, 0>(s, row, w, spp, n);
        return;
    }
    if (colour_ == kRGB) {  // the common case without a switch per pixel
        const int alphaAt = n == 4 && spp > 3 ? 3 : -1;
        for (int x = 0; x < w; ++x, s += spp, row += n) {
            row[0] = s[2], row[1] = s[1], row[2] = s[0];
            if (n == 4) row[3] = alphaAt > 0 ? s[alphaAt] : 255;
        }
        return;
    }
    for (int x = 0; x < w; ++x, s += spp, row += n) {
        BYTE rgb[3];
        switch (colour_) {
            case kGrey:
                rgb[0] = rgb[1] = rgb[2] = s[0];
                break;
            case kYCbCr: {
                // With luma 100 and a red table entry for 140.2, the sum shifted down by 16 gives
                // 240. The clamp is needed because the sums can leave 0 to 255.
                const int luma = s[0] << 16;
                auto clamp = [](int v) { return BYTE(std::clamp(v >> 16, 0, 255)); };
                rgb[0] = clamp(luma + ycbcr_[s[2]] + 32768);
                rgb[1] = clamp(luma + ycbcr_[512 + s[2]] + ycbcr_[768 + s[1]]);
                rgb[2] = clamp(luma + ycbcr_[256 + s[1]] + 32768);
                break;
            }
            case kCMYK: {
                // Samples state ink, so both they and black are inverted and multiplied. Cyan 100
                // with black 55 gives (155 * 200 + 127) / 255 = 122; the 127 rounds to nearest.
                const int k = 255 - s[3];
                for (int c = 0; c < 3; ++c) rgb[c] = BYTE(((255 - s[c]) * k + 127) / 255);
                break;
            }
            case kLab:
                // The casts read a and b as signed, so byte 0xFF is -1.
                LabToRgb(s[0], static_cast<signed char>(s[1]), static_cast<signed char>(s[2]), rgb);
                break;
            default:
                rgb[0] = s[0], rgb[1] = s[1], rgb[2] = s[2];
                break;
        }
        row[0] = rgb[2], row[1] = rgb[1], row[2] = rgb[0];
        if (n == 4) {
            // Alpha is the first sample after those of the colour model; without one the pixel is
            // opaque.
            const int alphaAt = colour_ == kGrey ? 1 : colour_ == kCMYK ? 4 : 3;
            row[3] = alphaAt < spp ? s[alphaAt] : 255;
        }
    }
}

// The picture at 1 / (1 << shift): each pixel the rounded mean of the square of pixels it
// covers (fewer at the right and bottom edges), summed a row at a time as the rows are
// decoded; palette indices, which have no mean, take the first pixel of their square.
void TiffImageFile::PutReducedRows(ImageOut& out, BYTE* samples, int sinkBits, int shift) {
    const int n = sinkBits / 8;
    const int side = 1 << shift;
    const std::size_t across = std::size_t(outputWidth) * n;
    std::vector<BYTE> full(std::size_t(width) * n + 8);
    std::vector<std::uint32_t> sums(across, 0);
    const bool pick = colour_ == kPalette;
    for (int y = 0; y < height; ++y) {
        // Each row is read even if none of it is used, because strips can only be decoded in
        // order.
        PutRow(ReadSampleRow(y, samples), full.data(), sinkBits);
        BYTE* row = out.RowAddress(y >> shift);
        if (pick) {
            // Only the top row of each square is used, and from it every side-th pixel.
            if ((y & (side - 1)) == 0)
                for (int x = 0; x < outputWidth; ++x) row[x] = full[std::size_t(x) << shift];
            continue;
        }
        for (int x = 0; x < width; ++x) {
            const BYTE* p = full.data() + std::size_t(x) * n;
            std::uint32_t* s = sums.data() + std::size_t(x >> shift) * n;
            for (int c = 0; c < n; ++c) s[c] += p[c];
        }
        // The sums are complete at the last row of a square or of the picture, whichever comes
        // first.
        if ((y & (side - 1)) != side - 1 && y != height - 1) continue;
        // At height 10 and shift 2 the last square has (9 & 3) + 1 = 2 rows.
        const int rows = (y & (side - 1)) + 1;
        for (int x = 0; x < outputWidth; ++x) {
            // With width 10 the third square is min(4, 10 - 8) = 2 pixels wide, so over 2 rows its
            // area is 4. Dividing by the full 16 would darken the edge.
            const std::uint32_t area = std::uint32_t(std::min(side, width - (x << shift)) * rows);
            for (int c = 0; c < n; ++c) {
                std::uint32_t& sum = sums[std::size_t(x) * n + c];
                row[std::size_t(x) * n + c] = BYTE((sum + area / 2) / area);
                // Cleared for the next row of squares.
                sum = 0;
            }
        }
    }
}

void TiffImageFile::GetPalette(ImageOut& out, int sinkBits) {
    static const char* const kWhere = "TiffImageFile::GetPalette";
    const int entries = 1 << sinkBits;
    std::vector<BYTE> palette(std::size_t(entries) * 3, 0);
    if (colour_ == kPalette) {
        std::vector<WORD> map;
        const std::size_t colours = std::size_t(1) << bits_;
        // The map holds all reds, then all greens, then all blues, so it needs three values for
        // each colour.
        if (!directories.front().GetTag(320, map) || map.size() < 3 * colours) Fail(L"no palette", kWhere);
        // Entries are 16 bits, of which the high byte is kept. With 4-bit samples, green of entry
        // 3 is map[16 + 3]. Entries the picture has no colours for stay black.
        for (std::size_t i = 0; i < colours && i < std::size_t(entries); ++i)
            for (int c = 0; c < 3; ++c) palette[3 * i + c] = BYTE(map[c * colours + i] >> 8);
    } else if (colour_ == kGrey) {
        // A GrayResponseCurve gives the optical density of every sample value, in units of
        // 10^-unit; the palette entry of a delivered byte is the intensity of its sample.
        const tiff::Directory& d = directories.front();
        std::vector<WORD> curve;
        DWORD unit = 0;
        const std::size_t values = std::size_t(1) << std::min(bits_, 16);
        // The curve is used only if it has one value for each sample value; otherwise the palette
        // is a plain grey ramp.
        const bool useCurve = d.GetTag(291, curve) && curve.size() == values && sinkBits == 8;
        if (useCurve) d.GetTag(290, unit, true);
        const double scale = std::pow(10.0, double(std::min<DWORD>(unit, 9)));
        const std::size_t top = values - 1;
        for (int i = 0; i < entries; ++i) {
            // A 1-bit sink has the two entries 0 and 255.
            BYTE v = BYTE(sinkBits == 1 ? i * 255 : i);
            if (useCurve) {
                // Undoes the stretching to 0..255: with 4-bit samples, byte 136 stands for (136 *
                // 15 + 127) / 255 = 8.
                std::size_t sample = (std::size_t(i) * top + 127) / 255;
                // The delivered bytes were complemented, while the curve is indexed by the value
                // as stored.
                if (photometric_ == 0) sample = top - sample;
                // A density of 100 with unit 2 is 10^-1, or 25.5. Taking off 0.5 cancels the
                // rounding in Clamp255, so the entry is 25.
                v = Clamp255(255 * std::pow(10.0, -curve[sample] / scale) - 0.5);
            }
            palette[3 * i] = palette[3 * i + 1] = palette[3 * i + 2] = v;
        }
    } else {
        Fail(L"Bad palette format", kWhere);
    }
    out.SetPalette(palette.data());
}

void TiffImageFile::ReadImage(ImageOut& out) {
    static const char* const kWhere = "TiffImageFile::ReadImage";
    try {
        const int spp = samplesPerPixel_;
        switch (photometric_) {
            case 0:
            case 1:
            case 3:
                break;
            case 2:
            case 6:
            case 8:
                // PutRow reads three samples for each pixel of these models and four for CMYK, so
                // fewer would make it read beyond the pixel.
                if (spp <= 2) Fail(L"incorrect PhotometricInterpretation", kWhere);
                break;
            case 4:
                if (spp != 1 || bits_ != 1) Fail(L"incorrect PhotometricInterpretation", kWhere);
                break;
            case 5:
                if (spp <= 3) Fail(L"not enough channels", kWhere);
                break;
            default:
                Fail(L"unsupported color format", kWhere);
        }
        if (colour_ == kPalette && spp != 1) Fail(L"incorrect PhotometricInterpretation", kWhere);
        // PutRow takes one Cb and one Cr sample for each pixel, which holds only without
        // subsampling.
        if (colour_ == kYCbCr && (subsampling_[0] != 1 || subsampling_[1] != 1))
            Fail(L"unsupported color format", kWhere);
        const int sinkBits = PictureDepth();
        CheckSink(out, sinkBits, kWhere);
        // An output size smaller than the picture's asks for it at 1/2, 1/4 or 1/8.
        int shift = 0;
        if (outputWidth != width || outputHeight != height) {
            // Width 1000 at 1/4 must be asked for as (999 >> 2) + 1 = 250. If several scales match
            // a tiny picture the last one wins, with the same means, because squares are cut at
            // the edges.
            for (int s = 1; s <= 3; ++s)
                if (outputWidth == ((width - 1) >> s) + 1 && outputHeight == ((height - 1) >> s) + 1)
                    shift = s;
            // Reduction sums whole bytes, so a 1-bit sink cannot be reduced.
            if (shift == 0 || sinkBits < 8) Fail(L"picture does not match the file", kWhere);
        }
        // Photographs' usual layout: the predictor is undone as the pixels go to the sink.
        predictorInPutRow_ = !tiled_ && !planar_ && bits_ == 8 && colour_ == kRGB && photometric_ != 0 &&
                             predictor_ == 2 &&
                             (compression_ == 5 || compression_ == 8 || compression_ == 32946) &&
                             (sinkBits == 24 || sinkBits == 32);

        // Maps compression 2, 3 and 4 to fax modes 0, 1 and 2; mode 3 is compression 3 with
        // two-dimensional rows.
        int ccittMode = compression_ - 2;
        if (compression_ >= 2 && compression_ <= 4) {
            if (bits_ != 1 || spp != 1) Fail(L"bad bit depth for CCITT compression", kWhere);
            if (compression_ == 3 && (faxOptions_ & 1)) ccittMode = 3;
        }
        if (predictor_ != 1 && predictor_ != 2) Fail(L"unsupported predictor", kWhere);
        if (predictor_ == 2 && (compression_ == 5 || compression_ == 8 || compression_ == 32946) &&
            bits_ != 8 && bits_ != 16)
            Fail(L"unsupported predictor", kWhere);
        const int planes = planar_ ? spp : 1;
        // Strips need one decoder per plane, as each stays open from row to row. Tiles are decoded
        // completely one at a time, so one decoder serves them all.
        const std::size_t segments = tiled_ ? 1 : planes;
        for (std::size_t i = 0; i < segments; ++i) {
            auto segment = std::make_unique<Segment>();
            if (compression_ != 1) {
                try {
                    segment->codec = MakeTiffCodec(compression_, ccittMode, int(tileWidth_));
                } catch (const CodecException&) {
                    Fail(L"error initializing codec", kWhere);
                }
                if (!segment->codec) Fail(L"unsupported compression type", kWhere);
            }
            segments_.push_back(std::move(segment));
        }
        if (tiled_) {
            const std::size_t rows = std::min<std::size_t>(tileHeight_, imageHeight_);
            const std::size_t buffers = tilesAcross_ * planes;
            // Dividing the limit, not multiplying by the number of buffers, keeps the test itself
            // from overflowing.
            if (bytesPerTileRow_ * rows > kMaxTileBytes / buffers) Fail(L"Out of memory", kWhere);
            tiles_.resize(buffers);
            for (auto& tile : tiles_) tile.assign(bytesPerTileRow_ * rows, 0);
        }
        rawRow_.assign(bytesPerRow_ + 4, 0);
        // Sized for whole tiles, so it is at least as wide as the picture in either layout.
        planeRow_.assign(std::size_t(tilesAcross_) * tileWidth_ + 8, 0);

        // Samples of fewer than 8 bits: palette indices stay indices, 1-bit grey stays bits,
        // everything else is stretched to 0..255.
        if (colour_ == kPalette || sinkBits == 1)
            sampleMapping = MapIndex;
        else
            sampleMapping = MapScale;
        // Deeper sinks take their colours from the pixels and get no palette.
        if (sinkBits <= 8) GetPalette(out, sinkBits);

        const std::size_t rowSamples = (std::size_t(tilesAcross_) * tileWidth_ + 8) * spp;
        std::vector<BYTE> samples(rowSamples, 0);
        if (shift == 0) {
            for (int y = 0; y < height; ++y)
                PutRow(ReadSampleRow(y, samples.data()), out.RowAddress(y), sinkBits);
        } else {
            PutReducedRows(out, samples.data(), sinkBits, shift);
        }
    } catch (const ImageFile::Exception&) {
        throw;
    } catch (const verbose_exception&) {
        Fail(L"garbled data", kWhere);
    } catch (const std::bad_alloc&) {
        // Reported as an ImageFile::Exception like the other failures, so a caller need not handle
        // bad_alloc from here.
        Fail(L"Out of memory", kWhere);
    }
}

// Leaves one empty directory to be filled, and the stream either behind a new header or at the
// link that ends the existing chain.
void TiffImageFile::OpenWrite(bool append) {
    static const char* const kWhere = "TiffImageFile::OpenWrite";
    directories.clear();
    if (!append) {
        // A little-endian header: the byte order mark, 42, and a first-directory offset of 0,
        // which stands for an empty chain.
        const BYTE header[8] = {'I', 'I', 42, 0, 0, 0, 0, 0};
        stream->Write(header, 8);
        directories.emplace_back();
        return;
    }
    tiff::ChainGuard guard;
    // Byte 4 of the header holds the first link. In the loop, link is the position of the offset
    // field being followed, not the offset in it.
    UINT link = 4;
    for (;;) {
        stream->Seek(INT(link), 0);
        DWORD offset = 0;
        if (stream->Read(&offset, 4) != 4) Fail(L"garbled data", kWhere);
        if (offset == 0 || !guard.Visit(offset)) break;
        stream->Seek(INT(offset), 0);
        WORD count = 0;
        if (stream->Read(&count, 2) != 2) Fail(L"garbled data", kWhere);
        // The next link lies behind the 2-byte count and the 12-byte entries: a directory at 1000
        // with 15 entries has it at 1182.
        link = offset + 2 + 12u * count;
    }
    // The loop has read past the field, so the stream goes back to it.
    stream->Seek(INT(link), 0);
    directories.emplace_back();
}
