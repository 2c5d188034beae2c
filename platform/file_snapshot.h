#pragma once
// A copy of a file's bytes taken once, for data read at every redraw (the world map's raw
// pixels, the star levels and deep-sky files, the fonts). The copy is what the program
// reads from then on, whatever happens to the file on disk: cut short, emptied or copied
// over while the program runs, it changes nothing, where a mapping of the file itself
// would kill the program at the next read of a page past the cut (SIGBUS) or show the
// other file's bytes.
//
// The kernel makes the copy into a sealed in-memory file (memfd) that the program maps:
// no page of the program's is touched to copy, and the pages come in a block at a time as
// they are read. Reading the megabytes of a map half into fresh memory instead cost the
// first opening of a map page several times as much. Where no in-memory file can be made
// the bytes are read into fresh pages.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace platform {

// What the program may do with the copy's pages: with CopyOnWrite a page it writes (a
// picture turned red for the night) becomes its own; nothing ever reaches the file.
enum class SnapshotAccess { ReadOnly, CopyOnWrite };

class FileSnapshot {
public:
    FileSnapshot() = default;
    // `length` bytes from `offset` of an open regular file. Empty (data() null), `error`
    // (when given) saying why, when they can't all be copied: a file shorter than that,
    // perhaps cut while it was copied, gives no part copy. A length of 0 is empty.
    static FileSnapshot Take(int fd, std::uint64_t offset, std::size_t length, SnapshotAccess access,
                             std::string* error = nullptr);
    // The whole regular file at `path` (a pipe or device left in its place is refused without
    // waiting on it); empty, `error` (when given) saying why, for an empty or unreadable one.
    static FileSnapshot Open(const std::filesystem::path& path, SnapshotAccess access, std::string* error = nullptr);
    ~FileSnapshot();
    FileSnapshot(FileSnapshot&& other) noexcept;
    FileSnapshot& operator=(FileSnapshot&& other) noexcept;
    FileSnapshot(const FileSnapshot&) = delete;
    FileSnapshot& operator=(const FileSnapshot&) = delete;

    const std::uint8_t* data() const { return static_cast<const std::uint8_t*>(base_); }
    // The pages to write, for a CopyOnWrite copy; null otherwise.
    std::uint8_t* writable() const { return writable_ ? static_cast<std::uint8_t*>(base_) : nullptr; }
    std::size_t size() const { return size_; }

private:
    void Release();
    void* base_ = nullptr;
    std::size_t size_ = 0;
    bool writable_ = false;
};

}  // namespace platform
