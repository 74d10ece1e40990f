#pragma once
// A read-only mapping of a whole open file, handing out reference-counted read-only views
// of its bytes. The mapping keeps its own reference to the file, so the caller may close
// its descriptor once Open has returned; a view stays readable after the FileMapping that
// made it is gone, for as long as a copy of the view lives.
//
// The bytes are the file's pages (mmap): a file that another program truncates while it is
// mapped makes reading the lost pages fatal, as with any mapped file.

#include "platform/Win32Types.h"
#include "support/Win32Thread.h"
#include "support/shared.h"

namespace win32 {

// The alignment of a view's start offset, in bytes (the page size), read once at start-up.
extern DWORD MappingGranularity;
void InitMappingGranularity();

class FileMapping : public Handle {
  public:
    // One mapped range; unmapped when destroyed.
    class basic_view {
      public:
        basic_view() = default;
        basic_view(const BYTE* data, void* base, std::size_t mappedBytes)
            : data_(data), base_(base), mappedBytes_(mappedBytes) {}
        ~basic_view();
        basic_view(const basic_view&) = delete;
        basic_view& operator=(const basic_view&) = delete;
        // The first requested byte (null when nothing is mapped).
        const BYTE* data() const { return data_; }

      private:
        const BYTE* data_ = nullptr;
        void* base_ = nullptr;
        std::size_t mappedBytes_ = 0;
    };

    // A shared view: copies share one mapped range; the last one unmaps it.
    class View : public shared<basic_view> {
      public:
        View() = default;
        // Maps size bytes from offset (rounded down to the granularity inside). Throws
        // SystemError "MapViewOfFile: " on failure or a range beyond the file.
        View(const FileMapping& mapping, DWORD size, QWORD offset = 0);
        const BYTE* data() const { return get() ? get()->data() : nullptr; }
    };

    FileMapping() = default;
    // Creates the mapping of the open file descriptor and maps a view of the whole file.
    // Throws SystemError "CreateFileMapping: " (also for an empty file, which cannot be
    // mapped), "GetFileSize:" (also for files of 4 GiB or more, which the 32-bit size
    // cannot describe) or "MapViewOfFile: ". On failure the object holds nothing.
    void Open(int fileDescriptor);
    // The mapping alone, without a view.
    void Create(int fileDescriptor);

    const BYTE* GetData() const { return view_.data(); }
    DWORD GetSize() const { return size_; }
    // The whole-file view, to share.
    const View& GetView() const { return view_; }

  private:
    friend class View;
    int Descriptor() const;

    View view_;
    DWORD size_ = 0;
};

}  // namespace win32
