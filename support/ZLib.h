#pragma once
// zlib in two forms. ZLib::Compress/Uncompress read and write RCZ blobs in one call:
//   u16 magic 0xDA5A, u16 flags (0x0010: checksum present), u32 uncompressed size,
//   [u32 Crc32 with register 0 of the uncompressed bytes], then a zlib stream.
// (All integers little-endian.) Inflator and Deflator own a zlib stream for callers that
// drive compression step by step through input and output windows: the one stream wrapper
// of the program (PNG, TIFF, compressed movies), so zlib's result codes are read in one
// place. Failures are ZLib::Error (a verbose_exception, so also a std::runtime_error) with
// zlib's reason as the message; running out of memory is ZLib::MemoryError (std::bad_alloc).

#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include <zlib.h>

#include "platform/Win32Types.h"
#include "support/Exceptions.h"

class ZLib {
  public:
    static constexpr WORD kMagic = 0xDA5A;
    static constexpr WORD kChecksumFlag = 0x0010;

    ZLib() = default;
    virtual ~ZLib() = default;

    // Writes data as an RCZ blob into blob (replacing it). On failure blob is empty and
    // false is returned; incompressible data never fails (zlib's own bound sizes the buffer).
    static bool Compress(const BYTE* data, std::uint32_t size, std::vector<BYTE>& blob, bool withChecksum);
    static bool Compress(const std::vector<BYTE>& data, std::vector<BYTE>& blob, bool withChecksum);

    // Reads an RCZ blob into data. Never throws for bad input; returns false when the blob
    // is not one (data untouched), or when it does not inflate to exactly its stated size
    // (data emptied). A checksum mismatch returns false with the inflated bytes in data.
    static bool Uncompress(const BYTE* blob, std::uint32_t size, std::vector<BYTE>& data);
    static bool Uncompress(const std::vector<BYTE>& blob, std::vector<BYTE>& data);

    // More than 11 bytes starting with the magic.
    static bool IsCompressed(const std::vector<BYTE>& blob);

    // std::bad_alloc with the failing call's name as its text.
    class MemoryError : public std::bad_alloc {
      public:
        explicit MemoryError(const char* text) : text_(text) {}
        const char* what() const noexcept override { return text_; }

      private:
        const char* text_;  // a literal
    };

    // A damaged stream or a misuse of one: "zlib inflate - bad data", "zlib inflate - buffer
    // error", "zlib deflate - buffer error" ...
    class Error : public verbose_exception {
      public:
        using verbose_exception::verbose_exception;
    };

    // Owner of one zlib stream record; the windows point into the caller's memory, which
    // must outlive each step that uses them. Not copyable or movable.
    class Stream {
      public:
        Stream(const Stream&) = delete;
        Stream& operator=(const Stream&) = delete;
        virtual ~Stream() = default;

        void SetInput(const BYTE* data, std::uint32_t length);
        void SetInput(const std::vector<BYTE>& data);
        void SetOutput(BYTE* data, std::uint32_t length);
        void SetOutput(std::vector<BYTE>& data);

        bool InputEmpty() const { return stream_.avail_in == 0; }
        bool OutputFull() const { return stream_.avail_out == 0; }
        std::uint32_t AvailIn() const { return stream_.avail_in; }
        std::uint32_t AvailOut() const { return stream_.avail_out; }

        z_stream& Record() { return stream_; }
        const z_stream& Record() const { return stream_; }

      protected:
        Stream();

        z_stream stream_;
    };

    class Inflator : public Stream {
      public:
        // Throws MemoryError "zlib inflateInit" when zlib cannot start.
        Inflator();
        ~Inflator() override;

        void Reset();
        // One inflate step (sync flush) over the current windows. Sets the end flag at the
        // end of the compressed stream, or when it cannot go on for lack of input. Throws
        // Error for bad data (see the .cpp) and when called again after the end; MemoryError.
        void Inflate();
        bool IsEnd() const { return end_; }

      private:
        bool end_ = false;
    };

    class Deflator : public Stream {
      public:
        // Throws MemoryError "zlib deflateInit" when zlib cannot start.
        explicit Deflator(int level = Z_DEFAULT_COMPRESSION);
        ~Deflator() override;

        void Reset();
        // One deflate step, by default with sync flush (each step's output can be decoded
        // alone); Z_NO_FLUSH lets zlib gather input across steps for a smaller stream.
        // Throws Error when input is left but the output window has no room; MemoryError.
        void Deflate(int flush = Z_SYNC_FLUSH);
        // One deflate step with finish flush; true once the stream's end has been written
        // (call again with fresh output room while it returns false).
        bool Finish();

      private:
        int Step(int flush);
    };
};
