#include "platform/mapped_file.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/paths.h"

namespace platform {

void MappedFile::Map(int fd, MapAccess access, std::string* error) {
    const auto fail = [&](const char* why) {
        if (error) *error = why;
    };
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) return fail(std::strerror(errno));
    if (info.st_size <= 0) return fail("the file is empty");
    const bool write = access == MapAccess::CopyOnWrite;
    // Private either way: the program's writes never reach the file.
    void* base = ::mmap(nullptr, static_cast<std::size_t>(info.st_size), write ? PROT_READ | PROT_WRITE : PROT_READ,
                        MAP_PRIVATE, fd, 0);
    if (base == MAP_FAILED) return fail(std::strerror(errno));
    base_ = base;
    size_ = static_cast<std::size_t>(info.st_size);
    writable_ = write;
}

MappedFile::MappedFile(std::FILE* file, MapAccess access) {
    if (file) Map(::fileno(file), access, nullptr);
}

MappedFile MappedFile::Open(const std::filesystem::path& path, MapAccess access, std::string* error) {
    MappedFile mapped;
    const int fd = OpenRegularFile(path, error);
    if (fd < 0) return mapped;
    mapped.Map(fd, access, error);
    ::close(fd);
    return mapped;
}

MappedFile::~MappedFile() { Release(); }

MappedFile::MappedFile(MappedFile&& other) noexcept
    : base_(std::exchange(other.base_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      writable_(std::exchange(other.writable_, false)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        Release();
        base_ = std::exchange(other.base_, nullptr);
        size_ = std::exchange(other.size_, 0);
        writable_ = std::exchange(other.writable_, false);
    }
    return *this;
}

void MappedFile::Release() {
    if (base_) ::munmap(base_, size_);
    base_ = nullptr;
    size_ = 0;
    writable_ = false;
}

}  // namespace platform
