#pragma once
// Archives whose bytes live in memory as an RCZ blob (compressed, no checksum), so that a
// record that serialises itself through CArchive can be kept in one settings value.
//
// VArchive: storing, the bytes written go into the caller's vector as a blob when the
// archive is closed; loading, it reads a blob (or plain bytes without the blob header) from
// the caller's vector. RegArchive binds one to a REG_BINARY value of an open RegKey.
//
// Failures: a blob that does not inflate, or compression failing on close, throws
// CArchiveException(genericException); reading past the end throws
// CArchiveException(endOfFile). A destructor that has to close the archive never throws:
// a failure there is written to stderr and the value keeps what it held. Callers that must
// know close explicitly.

#include <string>
#include <vector>

#include "platform/archive/CArchive.h"
#include "platform/Win32Types.h"

class RegKey;

class VArchive {
  public:
    explicit VArchive(CArchive::Mode mode);
    // The caller's vector must outlive the archive.
    VArchive(std::vector<BYTE>& data, CArchive::Mode mode);
    virtual ~VArchive();
    VArchive(const VArchive&) = delete;
    VArchive& operator=(const VArchive&) = delete;

    // Remembers data as the output (storing) or prepares its bytes for reading (loading).
    void Attach(std::vector<BYTE>& data);
    CArchive& GetArchive() { return archive_; }
    operator CArchive&() { return archive_; }  // NOLINT
    bool IsOpen() const { return open_; }
    // Ends the archive once; when storing, puts the blob into the output.
    void Close();

  protected:
    CMemFile file_;
    CArchive archive_;
    bool open_ = true;
    std::vector<BYTE>* output_ = nullptr;
    std::vector<BYTE> raw_;
};

class RegArchive : public VArchive {
  public:
    // Loading reads the value now: a missing value (or one the store cannot read) throws
    // CArchiveException(genericException) whose text ends with the value name. The key must
    // outlive the archive.
    RegArchive(RegKey& key, CArchive::Mode mode, const std::wstring& valueName);
    ~RegArchive() override;

    // VArchive::Close; when storing, then writes the value (win32::SystemError
    // "RegSetValueEx: " when that fails).
    void Close();

  private:
    RegKey* key_;
    std::vector<BYTE> value_;
    std::wstring valueName_;
};
