#pragma once
// Picture files into the program's pixel format, and PNG files out of it.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/gfx_objects.h"
#include "platform/surface.h"

namespace platform {

// The largest picture the program decodes: more would only cost memory (pictures also
// arrive from the network, where a few bytes can declare gigapixels).
inline constexpr int kMaxPictureSide = 4096;
inline constexpr long kMaxPicturePixels = 16'000'000;
// A JPEG within those limits is decoded at a half, a quarter or an eighth of its size
// until it has at most this many pixels: several times what a screen shows, and a picture
// of a few hundred bytes that declares millions of pixels no longer costs their memory.
inline constexpr long kMaxDecodedPixels = 4'194'304;

// PNG or JPEG (told by the file's first bytes) into a 5-5-5 surface. Transparent pixels
// of a PNG are laid on black. False for a missing, damaged, cut or unsupported file (a cut
// JPEG is not shown half grey), and for a picture above the limits, which is refused from
// its header before anything is decoded; `problem` (when given) then says why.
bool LoadPicture(const std::filesystem::path& path, Surface* out, std::string* problem = nullptr);
// Whether bytes held in memory (a download) are a whole PNG or JPEG picture within the
// limits: decoded as LoadPicture would, except that anything the decoder only warns about
// (a file cut short, a damaged stretch it would fill with grey) fails too. `problem`
// (when given) says why.
bool CheckPictureData(const std::uint8_t* data, std::size_t size, std::string* problem = nullptr);
// The same as a bitmap object (null on failure).
GfxObject LoadPictureBitmap(const std::filesystem::path& path, std::string* problem = nullptr);

// Writes any surface, or the surface of a bitmap, as an RGB PNG.
bool SavePng(const Surface& surface, const std::filesystem::path& path);
bool SaveBitmapPng(GfxObject bitmap, const std::filesystem::path& path);

// A picture's pixels as the program holds them, made once at set-up beside a large picture
// that is drawn at once (the world map's halves), so that showing it costs a read instead
// of a decoding: "<name>.raw16" beside "<name>.png". The file: "VKRAW16" and a 0 byte, then
// u32 width, u32 height, the u32 size and u32 CRC-32 of the picture file it was made from
// (little-endian), then the surface's rows, last screen row first, each padded to 4 bytes,
// 16-bit 5-5-5 pixels little-endian.
std::filesystem::path RawPicturePath(const std::filesystem::path& picture);
// Decodes the picture and writes its raw pixels beside it (replacing any there). False,
// with `problem` saying why, when the picture cannot be decoded or the file written.
bool SaveRawPicture(const std::filesystem::path& picture, std::string* problem = nullptr);
// The raw pixels beside the picture, when they were made from the picture file as it is
// now; false (and *out untouched) when they are missing, damaged or another picture's.
bool LoadRawPicture(const std::filesystem::path& picture, Surface* out);

// Bitmap resource `id` as a bitmap object: the manifest's file, or resources/bitmaps/<id>.png
// when the manifest does not list it, from its raw pixels when they were made. Null when it
// is missing.
GfxObject LoadBitmapResource(int id);

}  // namespace platform
