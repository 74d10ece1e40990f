#pragma once
// Byte streams that every picture reader and writer works on: over memory, over a file on
// disk (read through a memory mapping) and over a growable buffer for writers.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/wintypes.h"
#include "support/FileMapping.h"

// An abstract byte stream with a current position.
// Rules every implementation keeps: Read returns fewer bytes than asked only at the end of
// the data (or throws); MapRead gives the whole stream from its first byte, whatever the
// position, and the pointer stays valid while the stream lives; Seek never fails by itself
// (a bad position shows at the next Read).
class ImageFileStream {
  public:
    virtual ~ImageFileStream() = default;
    virtual void Write(const void* bytes, UINT count) = 0;
    virtual UINT Read(void* destination, UINT count) = 0;
    // origin 0 from the start, 1 from the current position, 2 from the end (size - offset).
    virtual void Seek(INT offset, INT origin) = 0;
    virtual UINT Tell() = 0;
    virtual const BYTE* MapRead(UINT& size) = 0;
    // No stream offers a writable mapping; throws std::truntime_error.
    virtual BYTE* MapWrite(UINT& size);
    virtual void Reserved(DWORD) {}

    // Total size in bytes (seeks to the end and back).
    UINT Size();
};

// A stream over a block of memory it does not own. Reads and writes past the block throw
// ImageFile::Exception and leave the position unchanged.
class IFMemoryStream : public ImageFileStream {
  public:
    // A block that may be written.
    IFMemoryStream(void* data, UINT size)
        : data_(static_cast<const BYTE*>(data)), writable_(static_cast<BYTE*>(data)), size_(size) {}
    // A read-only block: writes throw.
    IFMemoryStream(const void* data, UINT size) : data_(static_cast<const BYTE*>(data)), size_(size) {}

    void Write(const void* bytes, UINT count) override;
    UINT Read(void* destination, UINT count) override;
    void Seek(INT offset, INT origin) override;
    UINT Tell() override { return position_; }
    const BYTE* MapRead(UINT& size) override {
        size = size_;
        return data_;
    }

  protected:
    IFMemoryStream() = default;
    void SetBlock(const void* data, UINT size) {
        data_ = static_cast<const BYTE*>(data);
        size_ = size;
        position_ = 0;
    }

  private:
    const BYTE* data_ = nullptr;
    BYTE* writable_ = nullptr;
    UINT size_ = 0;
    UINT position_ = 0;
};

// A stream over a file on disk, opened read-only. Read, Seek and Tell work on the file;
// MapRead maps the whole file read-only and closes the file, after which only the mapped
// bytes are used. Files of 4 GiB or more are refused. Opening failures throw
// ImageFile::Exception naming the file.
class IFCFileStream : public ImageFileStream {
  public:
    explicit IFCFileStream(const std::string& path);
    ~IFCFileStream() override;
    IFCFileStream(const IFCFileStream&) = delete;
    IFCFileStream& operator=(const IFCFileStream&) = delete;

    void Write(const void* bytes, UINT count) override;
    UINT Read(void* destination, UINT count) override;
    void Seek(INT offset, INT origin) override;
    UINT Tell() override;
    const BYTE* MapRead(UINT& size) override;

  private:
    int fd_ = -1;
    UINT size_ = 0;
    std::int64_t position_ = 0;
    win32::FileMapping mapping_;  // empty until MapRead
    bool mapped_ = false;
};

// A growable in-memory stream owning its bytes, for writers. Reads past the end throw
// like a memory stream's.
class IFVectorStream : public ImageFileStream {
  public:
    IFVectorStream() = default;
    explicit IFVectorStream(std::vector<BYTE> bytes) : bytes_(std::move(bytes)) {}

    void Write(const void* bytes, UINT count) override;
    UINT Read(void* destination, UINT count) override;
    void Seek(INT offset, INT origin) override;
    UINT Tell() override { return position_; }
    const BYTE* MapRead(UINT& size) override {
        size = UINT(bytes_.size());
        return bytes_.data();
    }

    const std::vector<BYTE>& Bytes() const { return bytes_; }

  private:
    std::vector<BYTE> bytes_;
    UINT position_ = 0;
};
