// Picture files in and out of the 5-5-5 format, and bitmap resources by id.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <zlib.h>

#include "platform/gfx_objects.h"
#include "platform/picture.h"
#include "platform/surface.h"
#include "support/fifo_watch.h"
#include "support/test_pictures.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

fs::path Data(const char* name) { return fs::path(VELKARION_TEST_DATA) / "platform" / name; }

fs::path Temp(const char* name) {
    return fs::temp_directory_path() / (std::string("velkarion_picture_") + std::to_string(getpid()) + "_" + name);
}

int Channel(std::uint16_t p, int shift) { return (p >> shift) & 31; }

TEST(PictureIo, PngRoundTripIsBitExact) {
    // Every 5-bit level in every channel survives writing and reading.
    Surface s = MakeSurface(32, 3);
    for (int x = 0; x < 32; ++x) {
        s.Row(0)[x] = static_cast<std::uint16_t>(x << 10);
        s.Row(1)[x] = static_cast<std::uint16_t>(x << 5);
        s.Row(2)[x] = static_cast<std::uint16_t>(x | (31 - x) << 10);
    }
    const fs::path file = Temp("round.png");
    ASSERT_TRUE(SavePng(s, file));
    Surface back;
    ASSERT_TRUE(LoadPicture(file, &back));
    EXPECT_EQ(back.width, 32);
    EXPECT_EQ(back.height, 3);
    EXPECT_EQ(back.bits, s.bits);
    fs::remove(file);
    EXPECT_FALSE(SavePng(Surface{}, file));
}

TEST(PictureIo, JpegAndPngBecomeFiveFiveFive) {
    Surface jpg;
    ASSERT_TRUE(LoadPicture(Data("red_blue_16x8.jpg"), &jpg));
    EXPECT_EQ(jpg.width, 16);
    EXPECT_EQ(jpg.height, 8);
    EXPECT_EQ(jpg.stride, SurfaceStride(16));
    EXPECT_GE(Channel(jpg.Row(0)[1], 10), 29);   // red, top-left
    EXPECT_LE(Channel(jpg.Row(0)[1], 0), 2);
    EXPECT_GE(Channel(jpg.Row(7)[14], 0), 29);   // blue, bottom-right
    EXPECT_LE(Channel(jpg.Row(7)[14], 10), 2);

    Surface grey;
    ASSERT_TRUE(LoadPicture(Data("grey_4x4.jpg"), &grey));
    const std::uint16_t p = grey.Row(2)[2];
    EXPECT_EQ(Channel(p, 10), Channel(p, 5));
    EXPECT_EQ(Channel(p, 5), Channel(p, 0));

    // Transparent pixels are laid on black.
    Surface alpha;
    ASSERT_TRUE(LoadPicture(Data("alpha_2x1.png"), &alpha));
    EXPECT_EQ(alpha.Row(0)[0], 0);
    EXPECT_EQ(alpha.Row(0)[1], 31 << 5);
}

TEST(PictureIo, MissingOrDamagedFilesFail) {
    Surface s = MakeSurface(1, 1);
    EXPECT_FALSE(LoadPicture(Temp("none.png"), &s));
    // A PNG signature followed by garbage, and a cut-off JPEG.
    const fs::path bad = Temp("bad.png");
    {
        std::FILE* f = std::fopen(bad.c_str(), "wb");
        const unsigned char sig[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 1, 2, 3};
        std::fwrite(sig, 1, sizeof sig, f);
        std::fclose(f);
    }
    EXPECT_FALSE(LoadPicture(bad, &s));
    const fs::path cut = Temp("cut.jpg");
    {
        std::FILE* in = std::fopen(Data("red_blue_16x8.jpg").c_str(), "rb");
        unsigned char buf[120];
        const std::size_t n = std::fread(buf, 1, sizeof buf, in);
        std::fclose(in);
        std::FILE* out = std::fopen(cut.c_str(), "wb");
        std::fwrite(buf, 1, n, out);
        std::fclose(out);
    }
    EXPECT_FALSE(LoadPicture(cut, &s));
    EXPECT_EQ(s.width, 1);   // untouched on failure
    EXPECT_FALSE(LoadPictureBitmap(bad));
    fs::remove(bad);
    fs::remove(cut);
}

std::vector<std::uint8_t> ReadBytes(const fs::path& file) {
    std::vector<std::uint8_t> b(static_cast<std::size_t>(fs::file_size(file)));
    std::FILE* in = std::fopen(file.c_str(), "rb");
    EXPECT_EQ(std::fread(b.data(), 1, b.size(), in), b.size());
    std::fclose(in);
    return b;
}

// A JPEG cut short is refused, from a file as in memory (a download is checked before it
// is kept): the decoder would fill the rest with grey.
TEST(PictureIo, PicturesInMemoryPassOnlyWhenTheyDecodeWhole) {
    const std::vector<std::uint8_t> jpeg = NoiseTestJpeg(32, 32);
    std::string problem;
    EXPECT_TRUE(CheckPictureData(jpeg.data(), jpeg.size(), &problem)) << problem;

    // Cut in the middle of the picture's data.
    const std::vector<std::uint8_t> cut(jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() / 2));
    const fs::path file = Temp("cut_scan.jpg");
    {
        std::FILE* out = std::fopen(file.c_str(), "wb");
        std::fwrite(cut.data(), 1, cut.size(), out);
        std::fclose(out);
    }
    Surface s;
    EXPECT_FALSE(LoadPicture(file, &s, &problem));
    EXPECT_EQ(problem, "the JPEG picture is cut short or damaged");
    fs::remove(file);
    EXPECT_FALSE(CheckPictureData(cut.data(), cut.size(), &problem));
    EXPECT_EQ(problem, "the JPEG picture is cut short or damaged");

    const std::string page = "<html><body>No such picture</body></html>";
    EXPECT_FALSE(CheckPictureData(reinterpret_cast<const std::uint8_t*>(page.data()), page.size(), &problem));
    EXPECT_EQ(problem, "the data is not a PNG or JPEG picture");
    EXPECT_FALSE(CheckPictureData(nullptr, 0, &problem));

    const fs::path png = Temp("check.png");
    ASSERT_TRUE(SavePng(MakeSurface(3, 2), png));
    std::vector<std::uint8_t> pngBytes = ReadBytes(png);
    fs::remove(png);
    EXPECT_TRUE(CheckPictureData(pngBytes.data(), pngBytes.size(), &problem)) << problem;
    pngBytes.resize(pngBytes.size() - 20);
    EXPECT_FALSE(CheckPictureData(pngBytes.data(), pngBytes.size(), &problem));
}

// A picture declares its size in its header; one larger than the program can show is
// refused from the header alone (a 122-byte JPEG once declared 18189 x 20558 pixels and was
// decoded into 1.8 GB).
TEST(PictureIo, OversizedPicturesAreRefusedBeforeDecoding) {
    std::vector<std::uint8_t> jpeg;
    {
        std::FILE* in = std::fopen(Data("red_blue_16x8.jpg").c_str(), "rb");
        std::uint8_t buf[4096];
        jpeg.assign(buf, buf + std::fread(buf, 1, sizeof buf, in));
        std::fclose(in);
    }
    auto jpegOfSize = [&](int width, int height) {
        std::vector<std::uint8_t> b = jpeg;
        for (std::size_t i = 0; i + 8 < b.size(); ++i) {
            if (b[i] == 0xFF && b[i + 1] == 0xC0) {  // start of frame: length, precision, height, width
                b[i + 5] = static_cast<std::uint8_t>(height >> 8);
                b[i + 6] = static_cast<std::uint8_t>(height);
                b[i + 7] = static_cast<std::uint8_t>(width >> 8);
                b[i + 8] = static_cast<std::uint8_t>(width);
                return b;
            }
        }
        ADD_FAILURE() << "no start of frame";
        return b;
    };
    auto pngOfSize = [](std::uint32_t width, std::uint32_t height) {
        Surface s = MakeSurface(2, 2);
        const fs::path file = Temp("size.png");
        EXPECT_TRUE(SavePng(s, file));
        std::vector<std::uint8_t> b(static_cast<std::size_t>(fs::file_size(file)));
        std::FILE* in = std::fopen(file.c_str(), "rb");
        EXPECT_EQ(std::fread(b.data(), 1, b.size(), in), b.size());
        std::fclose(in);
        fs::remove(file);
        for (int k = 0; k < 4; ++k) {
            b[16 + k] = static_cast<std::uint8_t>(width >> (24 - 8 * k));
            b[20 + k] = static_cast<std::uint8_t>(height >> (24 - 8 * k));
        }
        const uLong crc = crc32(crc32(0, nullptr, 0), b.data() + 12, 17);  // the header chunk's check sum
        for (int k = 0; k < 4; ++k) b[29 + k] = static_cast<std::uint8_t>(crc >> (24 - 8 * k));
        return b;
    };
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* problem;
    } cases[] = {
        {"the JPEG of the report", jpegOfSize(18189, 20558),
         "18189 x 20558 pixels is larger than the program shows (at most 4096 on a side and 16 million pixels)"},
        {"a JPEG one pixel too wide", jpegOfSize(4097, 8), "4097 x 8 pixels is larger"},
        {"a JPEG of too many pixels", jpegOfSize(4000, 4001), "4000 x 4001 pixels is larger"},
        {"a PNG of a billion pixels", pngOfSize(40000, 30000), "40000 x 30000 pixels is larger"},
        {"a PNG one pixel too high", pngOfSize(1, 4097), "1 x 4097 pixels is larger"},
    };
    const fs::path file = Temp("big");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::FILE* out = std::fopen(file.c_str(), "wb");
        std::fwrite(c.bytes.data(), 1, c.bytes.size(), out);
        std::fclose(out);
        Surface s;
        std::string problem;
        EXPECT_FALSE(LoadPicture(file, &s, &problem));
        EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << problem;
        EXPECT_FALSE(CheckPictureData(c.bytes.data(), c.bytes.size(), &problem));
        EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << problem;
    }
    fs::remove(file);

    // Within them, a JPEG of more pixels than the program decodes comes out at a half (or
    // less) of its size; a few hundred bytes declaring 4096 x 3900 pixels are cut short.
    {
        const std::vector<std::uint8_t> large = EncodeTestJpeg(2100, 2100, [](int x, int y, std::uint8_t* p) {
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = 0;
        });
        const fs::path path = Temp("large.jpg");
        ASSERT_TRUE(WriteTestFile(path, large));
        Surface s;
        std::string problem;
        ASSERT_TRUE(LoadPicture(path, &s, &problem)) << problem;
        EXPECT_EQ(s.width, 1050);
        EXPECT_EQ(s.height, 1050);
        const std::vector<std::uint8_t> claim = jpegOfSize(4096, 3900);
        ASSERT_LT(claim.size(), 2000u);
        ASSERT_TRUE(WriteTestFile(path, claim));
        EXPECT_FALSE(LoadPicture(path, &s, &problem));
        EXPECT_EQ(problem, "the JPEG picture is cut short or damaged");
        fs::remove(path);
    }

    // At the limit a picture loads: 4096 pixels on a side.
    Surface wide = MakeSurface(4096, 1);
    const fs::path edge = Temp("edge.png");
    ASSERT_TRUE(SavePng(wide, edge));
    Surface back;
    std::string problem;
    EXPECT_TRUE(LoadPicture(edge, &back, &problem)) << problem;
    EXPECT_EQ(back.width, 4096);
    fs::remove(edge);
}

// Raw pixels beside a picture give its decoded surface, bit for bit, while they are whole
// and were made from the picture as it is; anything else is no raw picture.
TEST(PictureIo, RawPixelsAreThePicturesOwnOrNothing) {
    Surface s = MakeSurface(37, 5);  // rows padded to 4 bytes
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 37; ++x) s.Row(y)[x] = static_cast<std::uint16_t>((x * 881 + y * 17) & 0x7FFF);
    const fs::path png = Temp("raw.png");
    const fs::path raw = RawPicturePath(png);
    EXPECT_EQ(raw.extension(), ".raw16");
    ASSERT_TRUE(SavePng(s, png));
    Surface out;
    EXPECT_FALSE(LoadRawPicture(png, &out)) << "not made yet";
    ASSERT_TRUE(SaveRawPicture(png));
    ASSERT_TRUE(LoadRawPicture(png, &out));
    EXPECT_EQ(out.width, 37);
    EXPECT_EQ(out.height, 5);
    EXPECT_EQ(out.bits, s.bits);

    const std::vector<std::uint8_t> made = ReadBytes(raw);
    ASSERT_EQ(made.size(), 24u + static_cast<std::size_t>(SurfaceStride(37)) * 5);
    const auto refused = [&](std::vector<std::uint8_t> bytes) {
        std::FILE* f = std::fopen(raw.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        Surface none;
        return !LoadRawPicture(png, &none) && !none.Valid();
    };
    EXPECT_TRUE(refused({made.begin(), made.end() - 1})) << "cut short";
    std::vector<std::uint8_t> longer = made;
    longer.push_back(0);
    EXPECT_TRUE(refused(longer)) << "bytes past the pixels";
    std::vector<std::uint8_t> wrong = made;
    wrong[0] = 'X';
    EXPECT_TRUE(refused(wrong)) << "not a raw picture";
    wrong = made;
    wrong[8 + 1] = 0x40;  // 16421 pixels wide
    EXPECT_TRUE(refused(wrong)) << "too wide";
    // The picture made again with other pixels: its old raw pixels are not its own.
    ASSERT_FALSE(refused(made)) << "whole again";
    s.Row(2)[3] ^= 1;
    ASSERT_TRUE(SavePng(s, png));
    EXPECT_FALSE(LoadRawPicture(png, &out));
    EXPECT_FALSE(SaveRawPicture(Temp("missing.png")));
    fs::remove(png);
    fs::remove(raw);
}

// The raw pixels are the program's own copy: a pixel the program writes (a picture turned
// red for the night) never reaches the file, and the file cut or written over in place
// afterwards leaves the loaded picture as it was. A pipe left in place of the raw file, or
// of the picture, is passed over without waiting for a writer.
TEST(PictureIo, RawPixelsAreTheProgramsOwnCopy) {
    Surface s = MakeSurface(300, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 300; ++x) s.Row(y)[x] = static_cast<std::uint16_t>((x * 131 + y * 7) & 0x7FFF);
    const fs::path png = Temp("own.png");
    const fs::path raw = RawPicturePath(png);
    ASSERT_TRUE(SavePng(s, png));
    ASSERT_TRUE(SaveRawPicture(png));
    const std::vector<std::uint8_t> made = ReadBytes(raw);
    {
        Surface out;
        ASSERT_TRUE(LoadRawPicture(png, &out));
        out.Row(0)[0] ^= 0x7FFF;
        out.Row(39)[299] ^= 0x7FFF;
        EXPECT_NE(out.bits, s.bits);
        Surface again;
        ASSERT_TRUE(LoadRawPicture(png, &again));
        EXPECT_EQ(again.bits, s.bits) << "the write stayed the program's";
        EXPECT_EQ(ReadBytes(raw), made);

        // Cut to its header, then the same size written over with other pixels, in place.
        fs::resize_file(raw, 24);
        EXPECT_EQ(again.bits, s.bits) << "cut";
        std::vector<std::uint8_t> other = made;
        std::fill(other.begin() + 24, other.end(), std::uint8_t{0x55});
        std::ofstream(raw, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(other.data()),
                                                                     static_cast<std::streamsize>(other.size()));
        EXPECT_EQ(again.bits, s.bits) << "written over";
    }

    fs::remove(raw);
    {
        FifoWatch pipe(raw);
        ASSERT_TRUE(pipe.Made());
        Surface none;
        EXPECT_FALSE(LoadRawPicture(png, &none));
        EXPECT_FALSE(none.Valid());
        EXPECT_FALSE(pipe.Waited());
    }
    fs::remove(raw);
    fs::remove(png);
    {
        FifoWatch pipe(png);
        ASSERT_TRUE(pipe.Made());
        Surface none;
        std::string problem;
        EXPECT_FALSE(LoadPicture(png, &none, &problem));
        EXPECT_EQ(problem, "it is not a regular file");
        EXPECT_FALSE(pipe.Waited());
    }
    fs::remove(png);
}

TEST(PictureIo, BitmapResourcesLoadByIdAtTheirSizes) {
    struct Case {
        int id, width, height;
    };
    for (const Case& c : {Case{3999, 234, 18}, Case{4111, 377, 29}, Case{4109, 168, 63}, Case{4110, 168, 63}}) {
        GfxObject b = LoadBitmapResource(c.id);
        BitmapInfo info;
        ASSERT_TRUE(GetBitmapInfo(b, &info)) << c.id;
        EXPECT_EQ(info.width, c.width) << c.id;
        EXPECT_EQ(info.height, c.height) << c.id;
        DeleteObject(b);
    }
    EXPECT_FALSE(LoadBitmapResource(0));
    EXPECT_FALSE(LoadBitmapResource(987654));
}

}  // namespace
}  // namespace platform
