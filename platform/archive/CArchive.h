#pragma once
// The class library's serialisation archive: a little-endian byte stream over a file
// object, either loading or storing. Every show, template, object and settings file goes
// through it. Reads are exact: a short read throws CArchiveException(endOfFile).

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Win32Types.h"

// The framework's archive error, with the framework's cause codes.
class CArchiveException : public std::runtime_error {
  public:
    enum Cause { none, genericException, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema };
    explicit CArchiveException(Cause cause, const std::string& detail = {});
    Cause m_cause;
};

// A file-system failure of CFileStream, with errno and the file's name.
class CFileException : public std::runtime_error {
  public:
    CFileException(int osError, const std::string& fileName, const std::string& action);
    int m_lOsError;
    std::string m_strFileName;
};

// What an archive reads from and writes to.
class ArchiveFile {
  public:
    virtual ~ArchiveFile() = default;
    // Reads up to count bytes; returns how many were read (0 at the end).
    virtual std::size_t Read(void* buffer, std::size_t count) = 0;
    virtual void Write(const void* data, std::size_t count) = 0;
    // Bytes in the whole file, and the position of the next read or write.
    virtual std::uint64_t GetLength() const = 0;
    virtual std::uint64_t GetPosition() const = 0;
    virtual void Seek(std::uint64_t position) = 0;
};

// A file in memory. Writing at the end grows it.
class CMemFile : public ArchiveFile {
  public:
    CMemFile() = default;
    explicit CMemFile(std::vector<BYTE> data) : data_(std::move(data)) {}

    std::size_t Read(void* buffer, std::size_t count) override;
    void Write(const void* data, std::size_t count) override;
    std::uint64_t GetLength() const override { return data_.size(); }
    std::uint64_t GetPosition() const override { return position_; }
    void Seek(std::uint64_t position) override;

    const std::vector<BYTE>& Data() const { return data_; }
    std::vector<BYTE> Detach() {
        position_ = 0;
        return std::move(data_);
    }

  private:
    std::vector<BYTE> data_;
    std::size_t position_ = 0;
};

// A file on disk. Opened for writing it writes a temporary file beside the target, which
// Commit() renames into place; destroyed without Commit() it removes the temporary file, so
// a failure never leaves a half-written file under the target name.
class CFileStream : public ArchiveFile {
  public:
    enum Mode { modeRead, modeWrite };
    CFileStream(const std::string& path, Mode mode);  // throws CFileException
    ~CFileStream() override;
    CFileStream(const CFileStream&) = delete;
    CFileStream& operator=(const CFileStream&) = delete;

    std::size_t Read(void* buffer, std::size_t count) override;
    void Write(const void* data, std::size_t count) override;
    std::uint64_t GetLength() const override;
    std::uint64_t GetPosition() const override;
    void Seek(std::uint64_t position) override;

    // Flushes, syncs and renames the temporary file to the target (write mode only).
    void Commit();

  private:
    std::string path_;
    std::string tempPath_;
    Mode mode_;
    std::FILE* file_ = nullptr;
};

class CArchive {
  public:
    enum Mode { store = 0, load = 1 };
    CArchive(ArchiveFile& file, Mode mode) : file_(file), mode_(mode) {}

    bool IsLoading() const { return mode_ == load; }
    // The version number of what is being read or written. A show file's build number
    // travels here, so every record's loader can take the layout its file was written in.
    // Unlike the original framework's field, reading it does not reset it.
    UINT GetObjectSchema() const { return schema_; }
    void SetObjectSchema(UINT schema) { schema_ = schema; }
    bool IsStoring() const { return mode_ == store; }
    ArchiveFile* GetFile() const { return &file_; }
    // Bytes between the read position and the end of the file.
    std::uint64_t BytesLeft() const;

    // Exact read: fewer bytes than asked throws endOfFile. Throws writeOnly when storing.
    void Read(void* buffer, std::size_t count);
    // Throws readOnly when loading.
    void Write(const void* data, std::size_t count);

    CArchive& operator<<(BYTE v) { return WriteLE(v); }
    CArchive& operator<<(WORD v) { return WriteLE(v); }
    CArchive& operator<<(DWORD v) { return WriteLE(v); }
    CArchive& operator<<(QWORD v) { return WriteLE(v); }
    CArchive& operator<<(std::int8_t v) { return WriteLE(v); }
    CArchive& operator<<(std::int16_t v) { return WriteLE(v); }
    CArchive& operator<<(std::int32_t v) { return WriteLE(v); }
    CArchive& operator<<(std::int64_t v) { return WriteLE(v); }
    CArchive& operator<<(float v);
    CArchive& operator<<(double v);

    CArchive& operator>>(BYTE& v) { return ReadLE(v); }
    CArchive& operator>>(WORD& v) { return ReadLE(v); }
    CArchive& operator>>(DWORD& v) { return ReadLE(v); }
    CArchive& operator>>(QWORD& v) { return ReadLE(v); }
    CArchive& operator>>(std::int8_t& v) { return ReadLE(v); }
    CArchive& operator>>(std::int16_t& v) { return ReadLE(v); }
    CArchive& operator>>(std::int32_t& v) { return ReadLE(v); }
    CArchive& operator>>(std::int64_t& v) { return ReadLE(v); }
    CArchive& operator>>(float& v);
    CArchive& operator>>(double& v);

  private:
    template <class T>
    CArchive& WriteLE(T v) {
        BYTE bytes[sizeof(T)];
        auto u = static_cast<std::make_unsigned_t<T>>(v);
        for (std::size_t i = 0; i < sizeof(T); ++i) bytes[i] = BYTE(u >> (8 * i));
        Write(bytes, sizeof bytes);
        return *this;
    }
    template <class T>
    CArchive& ReadLE(T& v) {
        BYTE bytes[sizeof(T)];
        Read(bytes, sizeof bytes);
        std::make_unsigned_t<T> u = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) u |= std::make_unsigned_t<T>(bytes[i]) << (8 * i);
        v = static_cast<T>(u);
        return *this;
    }

    ArchiveFile& file_;
    Mode mode_;
    UINT schema_ = UINT(-1);
};
