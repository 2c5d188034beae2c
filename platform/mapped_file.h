#pragma once
// A file mapped into memory, for data read at every redraw and never written while the
// program runs (the star levels, the fonts, the world map's raw pixels): no copy into a
// buffer, and the pages are the system's file cache, shared with every other reader and
// brought in only where they are read.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace platform {

// What the program may do with the mapped pages. The file itself is never written: with
// CopyOnWrite a page the program writes (a picture turned red for the night) becomes the
// program's own copy of it, and the other pages stay the file's.
enum class MapAccess { ReadOnly, CopyOnWrite };

class MappedFile {
public:
    MappedFile() = default;
    // Maps the whole of an open file; empty (data() null) when it can't be mapped.
    explicit MappedFile(std::FILE* file, MapAccess access = MapAccess::ReadOnly);
    // Maps the regular file at `path` (a pipe or device left in its place is refused without
    // waiting on it, see OpenRegularFile); empty, `error` (when given) saying why, when it
    // can't be mapped.
    static MappedFile Open(const std::filesystem::path& path, MapAccess access, std::string* error = nullptr);
    ~MappedFile();
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const std::uint8_t* data() const { return static_cast<const std::uint8_t*>(base_); }
    // The pages to write, for a CopyOnWrite mapping; null otherwise.
    std::uint8_t* writable() const { return writable_ ? static_cast<std::uint8_t*>(base_) : nullptr; }
    std::size_t size() const { return size_; }

private:
    void Map(int fd, MapAccess access, std::string* error);
    void Release();
    void* base_ = nullptr;
    std::size_t size_ = 0;
    bool writable_ = false;
};

}  // namespace platform
