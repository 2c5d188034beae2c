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

// A surface's pixel bytes: memory of its own, or the pages of a snapshot of a file mapped
// copy-on-write (the raw pixels of a large picture, made at set-up; platform/file_snapshot.h),
// which nothing done to the file on disk changes or takes away: read where they are drawn,
// and only a page written becomes the program's own. A copy always has memory of its own.
class SurfaceBytes {
public:
    using value_type = std::uint8_t;
    using iterator = std::uint8_t*;
    using const_iterator = const std::uint8_t*;

    SurfaceBytes() = default;
    // `size` bytes at `bytes`, writable pages that `keeper` holds mapped.
    SurfaceBytes(std::shared_ptr<const void> keeper, std::uint8_t* bytes, std::size_t size)
        : keeper_(std::move(keeper)), mapped_(bytes), mappedSize_(size) {}
    SurfaceBytes(const SurfaceBytes& other) : own_(other.begin(), other.end()) {}
    SurfaceBytes& operator=(const SurfaceBytes& other) {
        if (this != &other) *this = SurfaceBytes(other);
        return *this;
    }
    SurfaceBytes(SurfaceBytes&& other) noexcept
        : own_(std::move(other.own_)),
          keeper_(std::move(other.keeper_)),
          mapped_(std::exchange(other.mapped_, nullptr)),
          mappedSize_(std::exchange(other.mappedSize_, 0)) {}
    SurfaceBytes& operator=(SurfaceBytes&& other) noexcept {
        if (this == &other) return *this;
        own_ = std::move(other.own_);
        keeper_ = std::move(other.keeper_);
        mapped_ = std::exchange(other.mapped_, nullptr);
        mappedSize_ = std::exchange(other.mappedSize_, 0);
        return *this;
    }

    bool Mapped() const { return mapped_ != nullptr; }
    std::uint8_t* data() { return mapped_ ? mapped_ : own_.data(); }
    const std::uint8_t* data() const { return mapped_ ? mapped_ : own_.data(); }
    std::size_t size() const { return mapped_ ? mappedSize_ : own_.size(); }
    bool empty() const { return size() == 0; }
    iterator begin() { return data(); }
    iterator end() { return data() + size(); }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + size(); }
    std::uint8_t& operator[](std::size_t i) { return data()[i]; }
    std::uint8_t operator[](std::size_t i) const { return data()[i]; }
    // Bytes past the old size are left as they come; mapped bytes are copied first.
    void resize(std::size_t n) {
        if (mapped_) {
            own_.assign(begin(), end());
            keeper_.reset();
            mapped_ = nullptr;
            mappedSize_ = 0;
        }
        own_.resize(n);
    }
    friend bool operator==(const SurfaceBytes& a, const SurfaceBytes& b) {
        return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
    }

private:
    std::vector<std::uint8_t, UnclearedAllocator<std::uint8_t>> own_;
    std::shared_ptr<const void> keeper_;
    std::uint8_t* mapped_ = nullptr;
    std::size_t mappedSize_ = 0;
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
