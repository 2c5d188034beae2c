// Snapshots of files: the bytes asked for or none, and nothing done to the file afterwards
// (cut, written over in place) or by the program (a copy-on-write page) reaches the other
// side.
#include "platform/file_snapshot.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;

class FileSnapshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = fs::temp_directory_path() / ("vk-snapshot-" + std::to_string(::getpid()) + ".bin");
        bytes.resize(3 * 4096 + 100);
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 4096);
        Write(bytes);
    }
    void TearDown() override { fs::remove(path); }
    // Written in place, as cp or rsync --inplace write: the same file, cut and filled again.
    void Write(const std::vector<std::uint8_t>& content) {
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
    }
    std::vector<std::uint8_t> Held(const FileSnapshot& s) { return {s.data(), s.data() + s.size()}; }
    fs::path path;
    std::vector<std::uint8_t> bytes;
};

TEST_F(FileSnapshotTest, HoldsTheBytesAskedForWhateverHappensToTheFile) {
    const FileSnapshot whole = FileSnapshot::Open(path, SnapshotAccess::ReadOnly);
    ASSERT_EQ(Held(whole), bytes);
    EXPECT_EQ(whole.writable(), nullptr);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    FileSnapshot part = FileSnapshot::Take(fd, 24, 2 * 4096, SnapshotAccess::CopyOnWrite);
    ASSERT_EQ(Held(part), std::vector<std::uint8_t>(bytes.begin() + 24, bytes.begin() + 24 + 2 * 4096));
    part.writable()[5000] ^= 0xFF;

    fs::resize_file(path, 10);
    EXPECT_EQ(Held(whole), bytes) << "cut";
    Write(std::vector<std::uint8_t>(bytes.size(), 0x55));
    EXPECT_EQ(Held(whole), bytes) << "written over";
    EXPECT_EQ(part.data()[5000], static_cast<std::uint8_t>(bytes[24 + 5000] ^ 0xFF));
    Write(bytes);
    std::string why;
    EXPECT_EQ(FileSnapshot::Take(fd, 4096, bytes.size(), SnapshotAccess::ReadOnly, &why).data(), nullptr)
        << "a file shorter than asked, as one cut while it is copied, gives no part copy";
    EXPECT_FALSE(why.empty());
    ::close(fd);
    std::vector<std::uint8_t> back(bytes.size());
    std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(back.data()), static_cast<std::streamsize>(back.size()));
    EXPECT_EQ(back, bytes) << "the program's write never reached the file";
}

}  // namespace
}  // namespace platform
