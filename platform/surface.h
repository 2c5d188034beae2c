#pragma once
// The one pixel format of the program: 16-bit 5-5-5 (red bits 10-14, green 5-9, blue 0-4),
// rows stored bottom-up, each row padded to 4 bytes. Every top-level window, compatible
// bitmap and device-independent section is a Surface.
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/types.h"

namespace platform {

constexpr std::uint16_t ColorToPixel(Color c) {
    return static_cast<std::uint16_t>(((GreenOf(c) & 0xF8) * 4) | ((RedOf(c) & 0xF8) * 128) | (BlueOf(c) / 8));
}
constexpr Color PixelToColor(std::uint16_t p) {
    int r = (p >> 10) & 31, g = (p >> 5) & 31, b = p & 31;
    return Rgb(r << 3 | r >> 2, g << 3 | g >> 2, b << 3 | b >> 2);
}
constexpr int SurfaceStride(int width) { return ((width * 16 + 31) / 32) * 4; }

// Leaves the bytes a vector grows by as they come, where std::allocator clears them: a
// surface that its maker draws over whole (a decoded picture) is not cleared first.
template <class T>
struct UnclearedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UnclearedAllocator<U>;
    };
    UnclearedAllocator() = default;
    template <class U>
    UnclearedAllocator(const UnclearedAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// A surface's pixel bytes, always the program's own memory (a picture read from a file is
// a copy, so that a file changed on disk never changes or takes away a picture in use), and
// left as they come when they grow.
class SurfaceBytes {
public:
    using value_type = std::uint8_t;
    using iterator = std::uint8_t*;
    using const_iterator = const std::uint8_t*;

    std::uint8_t* data() { return own_.data(); }
    const std::uint8_t* data() const { return own_.data(); }
    std::size_t size() const { return own_.size(); }
    bool empty() const { return own_.empty(); }
    iterator begin() { return data(); }
    iterator end() { return data() + size(); }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + size(); }
    std::uint8_t& operator[](std::size_t i) { return own_[i]; }
    std::uint8_t operator[](std::size_t i) const { return own_[i]; }
    // Bytes past the old size are left as they come.
    void resize(std::size_t n) { own_.resize(n); }
    friend bool operator==(const SurfaceBytes& a, const SurfaceBytes& b) {
        return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
    }

private:
    std::vector<std::uint8_t, UnclearedAllocator<std::uint8_t>> own_;
};

struct Surface {
    int width = 0;
    int height = 0;
    int stride = 0;                    // bytes per row
    SurfaceBytes bits;                 // stride * height bytes, last screen row first

    // Address of the pixel at screen row y (0 = top), column x. No bounds check.
    std::uint16_t* Row(int y) { return reinterpret_cast<std::uint16_t*>(bits.data() + static_cast<std::size_t>(height - 1 - y) * stride); }
    const std::uint16_t* Row(int y) const { return reinterpret_cast<const std::uint16_t*>(bits.data() + static_cast<std::size_t>(height - 1 - y) * stride); }
    bool Valid() const { return width > 0 && height > 0; }
};

// For a maker that writes every pixel: the pixels are left as they come, the bytes that
// pad each row to 4 are cleared (two equal pictures are equal surfaces). Width or height
// <= 0 gives an invalid (empty) surface.
inline Surface MakeUnclearedSurface(int width, int height) {
    Surface s;
    if (width <= 0 || height <= 0) return s;
    s.width = width;
    s.height = height;
    s.stride = SurfaceStride(width);
    s.bits.resize(static_cast<std::size_t>(s.stride) * height);
    const std::size_t used = static_cast<std::size_t>(width) * 2;
    if (used < static_cast<std::size_t>(s.stride))
        for (int y = 0; y < height; ++y)
            std::memset(s.bits.data() + static_cast<std::size_t>(y) * s.stride + used, 0, s.stride - used);
    return s;
}

// Zero-filled; width or height <= 0 gives an invalid (empty) surface.
inline Surface MakeSurface(int width, int height) {
    Surface s = MakeUnclearedSurface(width, height);
    if (!s.bits.empty()) std::memset(s.bits.data(), 0, s.bits.size());
    return s;
}

}  // namespace platform
