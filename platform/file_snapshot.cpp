/*
 * Takes a fixed private copy of a byte range of an open file and holds it as a memory mapping
 * owned by a movable FileSnapshot. Take first has the kernel copy the range into a sealed
 * in-memory file and maps that copy; where that can't be done, it reads the range with pread into
 * anonymous pages. The pages are read-only unless copy-on-write access is asked for, in which case
 * writes stay private to the process. Open snapshots a whole regular file, and Release unmaps the
 * pages, leaving an empty snapshot.
 */
#include "platform/file_snapshot.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/paths.h"

namespace platform {
namespace {

// The reason given when a copy reaches end of file before length bytes.
constexpr const char* kCutShort = "the file is shorter than it was (cut while it was read)";

// Closes its descriptor when it leaves scope, so every return path releases it.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// Whole: the bytes are mapped. Failed: give up with a reason. NotThisWay: try the read path
// instead.
enum class Copied { Whole, Failed, NotThisWay };

// The bytes copied by the kernel into a sealed in-memory file, mapped at *base. NotThisWay
// when no such file can be made or filled on this system (the caller reads instead).
Copied MapKernelCopy(int fd, std::uint64_t offset, std::size_t length, int protection, void** base,
                     std::string* why) {
    Descriptor copy{::memfd_create("velkarion-snapshot", MFD_CLOEXEC | MFD_ALLOW_SEALING)};
    if (copy.fd < 0) return Copied::NotThisWay;
    auto from = static_cast<off_t>(offset);
    // sendfile moves from on by the bytes it copied, so each pass continues where the last one
    // ended; EINTR is retried.
    for (std::size_t left = length; left > 0;) {
        const ssize_t n = ::sendfile(copy.fd, fd, &from, left);
        if (n < 0 && errno == EINTR) continue;
        // A file the kernel can't copy this way fails at once: it is read instead.
        if (n < 0 && left == length) return Copied::NotThisWay;
        // A later error, or a 0 return at end of file, fails the whole copy.
        if (n <= 0) {
            *why = n < 0 ? std::strerror(errno) : kCutShort;
            return Copied::Failed;
        }
        left -= static_cast<std::size_t>(n);
    }
    // Sealed: nothing can cut, grow or write it any more, so no page of the mapping can go.
    ::fcntl(copy.fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL);
    // The mapping stays valid after the in-memory file's descriptor is closed on return.
    void* mapped = ::mmap(nullptr, length, protection, MAP_PRIVATE, copy.fd, 0);
    // A failed mapping sends the caller to the read path.
    if (mapped == MAP_FAILED) return Copied::NotThisWay;
    *base = mapped;
    return Copied::Whole;
}

// The bytes read into fresh pages; false, `why` saying why, when they can't all be read.
bool MapReadCopy(int fd, std::uint64_t offset, std::size_t length, int protection, void** base, std::string* why) {
    // The pages start writable so pread can fill them.
    void* pages = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) {
        *why = std::strerror(errno);
        return false;
    }
    auto* at = static_cast<std::uint8_t*>(pages);
    for (std::size_t got = 0; got < length;) {
        const ssize_t n = ::pread(fd, at + got, length - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            *why = n < 0 ? std::strerror(errno) : kCutShort;
            ::munmap(pages, length);
            return false;
        }
        got += static_cast<std::size_t>(n);
    }
    // For read-only access, write permission is dropped once the pages are filled.
    if (!(protection & PROT_WRITE)) ::mprotect(pages, length, protection);
    *base = pages;
    return true;
}

}  // namespace

FileSnapshot FileSnapshot::Take(int fd, std::uint64_t offset, std::size_t length, SnapshotAccess access,
                                std::string* error) {
    FileSnapshot snapshot;
    std::string why;
    // A negative descriptor or a zero length gives an empty snapshot and leaves *error untouched.
    if (fd < 0 || length == 0) return snapshot;
    const bool write = access == SnapshotAccess::CopyOnWrite;
    const int protection = write ? PROT_READ | PROT_WRITE : PROT_READ;
    void* base = nullptr;
    Copied copied = MapKernelCopy(fd, offset, length, protection, &base, &why);
    // Only NotThisWay falls back to reading; a Failed kernel copy is reported as it is.
    if (copied == Copied::NotThisWay)
        copied = MapReadCopy(fd, offset, length, protection, &base, &why) ? Copied::Whole : Copied::Failed;
    if (copied != Copied::Whole) {
        if (error) *error = why;
        return snapshot;
    }
    snapshot.base_ = base;
    snapshot.size_ = length;
    snapshot.writable_ = write;
    return snapshot;
}

FileSnapshot FileSnapshot::Open(const std::filesystem::path& path, SnapshotAccess access, std::string* error) {
    Descriptor file{OpenRegularFile(path, error)};
    if (file.fd < 0) return {};
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) {
        if (error) *error = std::strerror(errno);
        return {};
    }
    // Empty files are refused here, because Take would return an empty snapshot without a reason.
    if (info.st_size <= 0) {
        if (error) *error = "the file is empty";
        return {};
    }
    return Take(file.fd, 0, static_cast<std::size_t>(info.st_size), access, error);
}

FileSnapshot::~FileSnapshot() { Release(); }

FileSnapshot::FileSnapshot(FileSnapshot&& other) noexcept
    : base_(std::exchange(other.base_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      writable_(std::exchange(other.writable_, false)) {}

// Moving onto itself does nothing; otherwise the old mapping is released before the other's is
// taken, and the other is left empty.
FileSnapshot& FileSnapshot::operator=(FileSnapshot&& other) noexcept {
    if (this != &other) {
        Release();
        base_ = std::exchange(other.base_, nullptr);
        size_ = std::exchange(other.size_, 0);
        writable_ = std::exchange(other.writable_, false);
    }
    return *this;
}

void FileSnapshot::Release() {
    if (base_) ::munmap(base_, size_);
    base_ = nullptr;
    size_ = 0;
    writable_ = false;
}

}  // namespace platform
