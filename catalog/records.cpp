#include "catalog/records.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "catalog/byte_order.h"
#include "core/calendar.h"

// Reinterprets the stored 32-bit word's bit pattern as a float without any numeric conversion;
// SetFloatWord stores a float's bits the same way, so the two round-trip exactly.
float StarRecord::FloatWord(int n) const { return std::bit_cast<float>(word[n]); }
void StarRecord::SetFloatWord(int n, float v) { word[n] = std::bit_cast<std::int32_t>(v); }

namespace {

// A record layout is a tuple of its fields in file order. The one table drives decoding and
// encoding both, so the two directions cannot drift apart, and a compile-time check
// (Tiles) makes sure the fields cover the record's bytes exactly once.

// Numbers: the member's type gives the width and the kind (8, 16 or 32-bit integer, or
// f32); an array member is its elements one after another.
template <class Record, class Member>
struct Num {
    using Element = std::remove_all_extents_t<Member>;
    // Rejects char members so that text always goes through Text and keeps its NUL handling, and
    // rejects any element type the le:: helpers do not accept as a file number.
    static_assert(le::kFileNumber<Element> && !std::is_same_v<Element, char>, "text goes in a Text field");
    // For an array member this is the whole array, so CometRecord::work (float[8]) is 32 bytes
    // wide and Tiles sees it run from 56 to 88.
    static constexpr std::size_t width = sizeof(Member);

    // A pointer to member lets one constexpr table both fill a struct on decode and read it on
    // encode.
    Member Record::*member;
    std::size_t at;
};
// The deduction guide lets a table write Num{&ObjectRecord::ra, 16} with no template arguments, so
// the member's own type fixes the width.
template <class Record, class Member>
Num(Member Record::*, std::size_t) -> Num<Record, Member>;

// Text of `width` bytes in a char[N] member. In memory it keeps at most N - 1 characters and
// always ends with a NUL; in the file it is padded with NULs.
template <class Record, std::size_t N>
struct Text {
    char (Record::*member)[N];
    std::size_t at;
    std::size_t width;

    // Width is the file width and N is the in-memory array size. A name of width 44 in char[45]
    // keeps all 44 bytes, while ObjectRef::name (width 20, char[20]) keeps 19, so the 20th file
    // byte is dropped on read and written as padding.
    constexpr std::size_t Kept() const { return std::min(width, N - 1); }
};
template <class Record, std::size_t N>
Text(char (Record::*)[N], std::size_t, std::size_t) -> Text<Record, N>;

// Bytes that hold nothing: written as zeros, skipped when read.
struct Zeros {
    std::size_t at;
    std::size_t width;
};

// Arrays are walked element by element at at + i * element size, recursing for nested arrays.
// StarRecord::word[11] at 0 puts word i at byte 4 * i.
template <class T>
void ReadNumbers(const std::uint8_t* b, std::size_t at, T& out) {
    if constexpr (std::is_array_v<T>) {
        for (std::size_t i = 0; i < std::extent_v<T>; ++i) ReadNumbers(b, at + i * sizeof out[0], out[i]);
    } else {
        out = le::Get<T>(b, at);
    }
}

template <class T>
void WriteNumbers(std::uint8_t* b, std::size_t at, const T& in) {
    if constexpr (std::is_array_v<T>) {
        for (std::size_t i = 0; i < std::extent_v<T>; ++i) WriteNumbers(b, at + i * sizeof in[0], in[i]);
    } else {
        le::Put<T>(b, at, in);
    }
}

// Record is a separate parameter from the member's class R, so a table made of ObjectRecord
// members (kObjectHead) also works on a derived ObjectRef.
template <class Record, class R, class M>
void Read(const Num<R, M>& f, const std::uint8_t* b, Record& r) {
    ReadNumbers(b, f.at, r.*f.member);
}
template <class Record, class R, class M>
void Write(const Num<R, M>& f, const Record& r, std::uint8_t* b) {
    WriteNumbers(b, f.at, r.*f.member);
}

// Reads at most Kept() bytes into the array, and since Kept() is at most N - 1 there is always
// room left for the terminating NUL.
template <class Record, class R, std::size_t N>
void Read(const Text<R, N>& f, const std::uint8_t* b, Record& r) {
    le::Text(b, f.at, f.Kept(), r.*f.member);
}
template <class Record, class R, std::size_t N>
void Write(const Text<R, N>& f, const Record& r, std::uint8_t* b) {
    // The length is found by searching only the first Kept() bytes for a NUL, so an unterminated
    // array writes exactly Kept() characters. "M31" in a 20-byte field writes 3 characters and 17
    // bytes of padding.
    const char* text = r.*f.member;
    const char* end = std::find(text, text + f.Kept(), '\0');
    le::PutText(b, f.at, f.width, std::string_view(text, static_cast<std::size_t>(end - text)));
}

// Reading a Zeros field leaves the struct untouched, so any member not named in a table keeps
// whatever value it already had.
template <class Record>
void Read(const Zeros&, const std::uint8_t*, Record&) {}
template <class Record>
void Write(const Zeros& f, const Record&, std::uint8_t* b) {
    std::memset(b + f.at, 0, f.width);
}

template <class Layout, class Fn>
constexpr void ForEachField(const Layout& layout, Fn&& fn) {
    // The comma fold calls fn on each field from left to right, in table order.
    std::apply([&](const auto&... field) { (fn(field), ...); }, layout);
}

template <class Layout, class Record>
void DecodeWith(const Layout& layout, const std::uint8_t* b, Record& r) {
    ForEachField(layout, [&](const auto& field) { Read(field, b, r); });
}

template <class Layout, class Record>
void EncodeWith(const Layout& layout, const Record& r, std::uint8_t* b) {
    ForEachField(layout, [&](const auto& field) { Write(field, r, b); });
}

// Each field starts where the one before it ends, and the last ends at the record's size.
template <class Layout>
constexpr bool Tiles(const Layout& layout, std::size_t size) {
    // In kObjectLayout, flag at 36 with width 2 ends at 38, morphology at 38 ends at 40, and
    // distance at 40 ends at 44, which equals kObjectRecordSize. Any gap or overlap clears
    // contiguous and the static_assert fails the build.
    std::size_t end = 0;
    bool contiguous = true;
    ForEachField(layout, [&](const auto& field) {
        contiguous = contiguous && field.at == end;
        end = field.at + field.width;
    });
    return contiguous && end == size;
}

// Bytes 0..39, shared by the object, user-object and reference layouts.
constexpr auto kObjectHead = std::tuple{
    Num{&ObjectRecord::catalog, 0},
    Num{&ObjectRecord::number, 4},
    Num{&ObjectRecord::type, 8},
    Num{&ObjectRecord::constellation, 12},
    Num{&ObjectRecord::ra, 16},
    Num{&ObjectRecord::dec, 20},
    Num{&ObjectRecord::magnitude, 24},
    Num{&ObjectRecord::sizeA, 28},
    Num{&ObjectRecord::sizeB, 32},
    Num{&ObjectRecord::flag, 36},
    Num{&ObjectRecord::morphology, 38},
};

constexpr auto kObjectLayout = std::tuple_cat(kObjectHead, std::tuple{Num{&ObjectRecord::distance, 40}});
static_assert(Tiles(kObjectLayout, kObjectRecordSize));

// The user layout keeps no distance; the name has 20 bytes but 19 characters.
constexpr auto kUserObjectLayout =
    std::tuple_cat(kObjectHead, std::tuple{Text{&ObjectRef::name, 40, kObjectNameSize}, Zeros{60, 4}});
// The user layout uses kObjectHead for bytes 0..39, puts the name at 40 and zeros at 60..63,
// making 64 bytes with no distance field.
static_assert(Tiles(kUserObjectLayout, kUserObjectRecordSize));

// The reference form is the full 44-byte object layout followed by the 20-byte name at 44, for 64
// bytes.
constexpr auto kObjectRefLayout =
    std::tuple_cat(kObjectLayout, std::tuple{Text{&ObjectRef::name, 44, kObjectNameSize}});
static_assert(Tiles(kObjectRefLayout, kObjectRefSize));

// The name's 44 bytes go into char[45], so all 44 are kept. The eight work floats occupy 56..87 as
// one array field.
constexpr auto kCometLayout = std::tuple{
    Num{&CometRecord::kind, 0},
    Text{&CometRecord::name, 4, 44},
    Num{&CometRecord::perihelionDay, 48},
    Num{&CometRecord::epochJd, 52},
    Num{&CometRecord::work, 56},
    Num{&CometRecord::perihelionDistance, 88},
    Num{&CometRecord::meanAnomaly, 92},
    Num{&CometRecord::eccentricity, 96},
    Num{&CometRecord::argPerihelion, 100},
    Num{&CometRecord::ascendingNode, 104},
    Num{&CometRecord::inclination, 108},
    Num{&CometRecord::magnitude1, 112},
    Num{&CometRecord::magnitude2, 116},
    Num{&CometRecord::reserved120, 120},
    Num{&CometRecord::year, 122},
    Num{&CometRecord::month, 124},
    Num{&CometRecord::reserved126, 126},
};
static_assert(Tiles(kCometLayout, kCometRecordSize));

// Each 71-byte text sits in a 72-byte array, so all 71 characters are kept, and the offsets 0, 71
// and 142 end at 213.
constexpr auto kSatelliteLayout = std::tuple{
    Text{&SatelliteRecord::name, 0, kSatelliteTextSize},
    Text{&SatelliteRecord::line1, 71, kSatelliteTextSize},
    Text{&SatelliteRecord::line2, 142, kSatelliteTextSize},
};
static_assert(Tiles(kSatelliteLayout, kSatelliteRecordSize));

// The 24-byte name at 20 goes into char[25], so it is kept whole and the record ends at 44.
constexpr auto kMoonFeatureLayout = std::tuple{
    Num{&MoonFeatureRecord::kind, 0},
    Num{&MoonFeatureRecord::column, 2},
    Num{&MoonFeatureRecord::row, 4},
    Num{&MoonFeatureRecord::radius, 6},
    Num{&MoonFeatureRecord::latitude, 8},
    Num{&MoonFeatureRecord::longitude, 12},
    Num{&MoonFeatureRecord::diameter, 16},
    Text{&MoonFeatureRecord::name, 20, 24},
};
static_assert(Tiles(kMoonFeatureLayout, kMoonFeatureRecordSize));

constexpr auto kMarsFeatureLayout = std::tuple{
    Text{&MarsFeatureRecord::name, 0, 20},
    Num{&MarsFeatureRecord::kind, 20},
    Num{&MarsFeatureRecord::x, 22},
    Num{&MarsFeatureRecord::y, 24},
    Num{&MarsFeatureRecord::sizeKm, 26},
    Num{&MarsFeatureRecord::latitude, 28},
    Num{&MarsFeatureRecord::longitude, 32},
};
static_assert(Tiles(kMarsFeatureLayout, kMarsFeatureRecordSize));

// The whole 44 bytes are read as one int32 array of 11 words, and the Half, Byte and FloatWord
// accessors pick the chart fields out of it.
constexpr auto kStarLayout = std::tuple{Num{&StarRecord::word, 0}};
static_assert(Tiles(kStarLayout, kStarRecordSize));

// The 18-byte name goes into char[19], followed by the 16-bit index at 18.
constexpr auto kBrightStarLayout = std::tuple{
    Text{&BrightStarRecord::name, 0, kBrightStarNameSize},
    Num{&BrightStarRecord::starIndex, 18},
};
static_assert(Tiles(kBrightStarLayout, kBrightStarRecordSize));

// value is an int16 array of 3 at offset 2, six bytes, so the record ends at 8.
constexpr auto kConstellationLineLayout = std::tuple{
    Num{&ConstellationLineRecord::set, 0},
    Num{&ConstellationLineRecord::value, 2},
};
static_assert(Tiles(kConstellationLineLayout, kConstellationLineRecordSize));

constexpr auto kObjectIndexLayout = std::tuple{
    Num{&ObjectIndexEntry::number, 0},
    Num{&ObjectIndexEntry::catalog, 4},
    Num{&ObjectIndexEntry::selectionNumber, 6},
    Num{&ObjectIndexEntry::ra, 8},
    Num{&ObjectIndexEntry::dec, 12},
    Num{&ObjectIndexEntry::type, 16},
    Num{&ObjectIndexEntry::limit, 18},
};
static_assert(Tiles(kObjectIndexLayout, kObjectIndexEntrySize));

// Each 8-bit field is one byte wide, so fields sit at 4 through 11 with no padding in the file.
constexpr auto kStellarStarLayout = std::tuple{
    Num{&StellarStarEntry::number, 0},
    Num{&StellarStarEntry::raHours, 4},
    Num{&StellarStarEntry::raMinutes, 5},
    Num{&StellarStarEntry::raSeconds, 6},
    Num{&StellarStarEntry::decDegrees, 7},
    Num{&StellarStarEntry::decMinutes, 8},
    Num{&StellarStarEntry::decSeconds, 9},
    Num{&StellarStarEntry::magnitude, 10},
    Num{&StellarStarEntry::colour, 11},
};
static_assert(Tiles(kStellarStarLayout, kStellarStarEntrySize));

}  // namespace

void DecodeObjectRecord(const std::uint8_t* b, ObjectRecord& r) { DecodeWith(kObjectLayout, b, r); }
void EncodeObjectRecord(const ObjectRecord& r, std::uint8_t* b) { EncodeWith(kObjectLayout, r, b); }

// The user layout has no distance field, and Read leaves unnamed members as they were, so distance
// is cleared here rather than keeping a stale value.
void DecodeUserObjectRecord(const std::uint8_t* b, ObjectRef& out) {
    DecodeWith(kUserObjectLayout, b, out);
    out.distance = 0;
}
// Bytes 60..63 are zeroed through the Zeros field, and distance is never stored.
void EncodeUserObjectRecord(const ObjectRef& ref, std::uint8_t* b) { EncodeWith(kUserObjectLayout, ref, b); }

void DecodeObjectRef(const std::uint8_t* b, ObjectRef& out) { DecodeWith(kObjectRefLayout, b, out); }
void EncodeObjectRef(const ObjectRef& ref, std::uint8_t* b) { EncodeWith(kObjectRefLayout, ref, b); }

void DecodeCometRecord(const std::uint8_t* b, CometRecord& r) { DecodeWith(kCometLayout, b, r); }

double OsculationEpoch(const CometRecord& r) {
    // The negated comparison also rejects NaN, since NaN > 0 is false; isfinite rejects infinity.
    if (!(r.epochJd > 0.0f) || !std::isfinite(r.epochJd)) return 0.0;
    // A float Julian day is good to a quarter of a day: half a day from the perihelion
    // time is that time.
    const double perihelion = DateTimeToJD(r.year, r.month, 0, 0, 0, 0, 0) + r.perihelionDay;
    // Only kind 13 takes this test. For a comet whose stored epoch lies within half a day of
    // year/month plus perihelionDay, the value is the perihelion time rather than an epoch, so 0
    // is returned; a kind 18 record returns any positive finite epochJd as stored.
    if (r.kind == 13 && std::fabs(r.epochJd - perihelion) < 0.5) return 0.0;
    return r.epochJd;
}
void EncodeCometRecord(const CometRecord& r, std::uint8_t* b) { EncodeWith(kCometLayout, r, b); }

void DecodeSatelliteRecord(const std::uint8_t* b, SatelliteRecord& r) { DecodeWith(kSatelliteLayout, b, r); }
void EncodeSatelliteRecord(const SatelliteRecord& r, std::uint8_t* b) { EncodeWith(kSatelliteLayout, r, b); }

void DecodeMoonFeatureRecord(const std::uint8_t* b, MoonFeatureRecord& r) { DecodeWith(kMoonFeatureLayout, b, r); }
void EncodeMoonFeatureRecord(const MoonFeatureRecord& r, std::uint8_t* b) { EncodeWith(kMoonFeatureLayout, r, b); }

void DecodeMarsFeatureRecord(const std::uint8_t* b, MarsFeatureRecord& r) { DecodeWith(kMarsFeatureLayout, b, r); }
void EncodeMarsFeatureRecord(const MarsFeatureRecord& r, std::uint8_t* b) { EncodeWith(kMarsFeatureLayout, r, b); }

void DecodeStarRecord(const std::uint8_t* b, StarRecord& r) { DecodeWith(kStarLayout, b, r); }
void EncodeStarRecord(const StarRecord& r, std::uint8_t* b) { EncodeWith(kStarLayout, r, b); }

void DecodeBrightStarRecord(const std::uint8_t* b, BrightStarRecord& r) { DecodeWith(kBrightStarLayout, b, r); }
void EncodeBrightStarRecord(const BrightStarRecord& r, std::uint8_t* b) { EncodeWith(kBrightStarLayout, r, b); }

void DecodeConstellationLineRecord(const std::uint8_t* b, ConstellationLineRecord& r) {
    DecodeWith(kConstellationLineLayout, b, r);
}
void EncodeConstellationLineRecord(const ConstellationLineRecord& r, std::uint8_t* b) {
    EncodeWith(kConstellationLineLayout, r, b);
}

void DecodeObjectIndexEntry(const std::uint8_t* b, ObjectIndexEntry& e) { DecodeWith(kObjectIndexLayout, b, e); }
// This ties the inline DecodeObjectIndexTypeAndLimit's fixed offsets to the table: fields 5 and 6
// must be type and limit at 16 and 18, so reordering the table breaks the build instead of the
// fast path.
static_assert(std::get<5>(kObjectIndexLayout).member == &ObjectIndexEntry::type &&
              std::get<5>(kObjectIndexLayout).at == kObjectIndexTypeAt &&
              std::get<6>(kObjectIndexLayout).member == &ObjectIndexEntry::limit &&
              std::get<6>(kObjectIndexLayout).at == kObjectIndexLimitAt);
void EncodeObjectIndexEntry(const ObjectIndexEntry& e, std::uint8_t* b) { EncodeWith(kObjectIndexLayout, e, b); }

// The inline decoder of the header reads the fields where the layout has them.
static_assert(std::get<0>(kStellarStarLayout).at == 0 && std::get<1>(kStellarStarLayout).at == 4 &&
              std::get<2>(kStellarStarLayout).at == 5 && std::get<3>(kStellarStarLayout).at == 6 &&
              std::get<4>(kStellarStarLayout).at == 7 && std::get<5>(kStellarStarLayout).at == 8 &&
              std::get<6>(kStellarStarLayout).at == 9 && std::get<7>(kStellarStarLayout).at == 10 &&
              std::get<8>(kStellarStarLayout).at == 11);
// Decoding of this entry is inline in the header, and the static_assert above holds its offsets to
// this table.
void EncodeStellarStarEntry(const StellarStarEntry& e, std::uint8_t* b) { EncodeWith(kStellarStarLayout, e, b); }

// A null object does nothing. The array is zeroed first, so strncpy's shorter copy leaves zeros
// behind it, and copying at most 19 characters keeps byte 19 zero, so the name is always
// terminated.
void SetObjectRefName(ObjectRef* object, const char* name) {
    if (!object) return;
    std::memset(object->name, 0, sizeof object->name);
    if (name) std::strncpy(object->name, name, kObjectNameSize - 1);
}

int TruncateToInt(double value) {
    // NaN fails every comparison, so it is tested first.
    if (std::isnan(value)) return 0;
    // The limits are checked before the cast because converting an out-of-range double to int is
    // undefined behaviour. 3e9 gives INT_MAX, while -7.9 truncates toward zero to -7.
    if (value >= 2147483647.0) return INT_MAX;
    if (value <= -2147483648.0) return INT_MIN;
    return static_cast<int>(value);
}
