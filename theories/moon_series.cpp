#include "theories/moon_series.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <utility>

#include "core/angle_units.h"
#include "theories/series_trig.h"
#include "theories/tables/moon_terms.h"

namespace {
constexpr double kKmToAu = 6.684587153547039e-9;  // 1 AU = 149597870 km

// Highest multiple of each mean argument used by the series (D is never negative in the
// main problem, but the fixed-equinox terms take -2 D).
constexpr int kMaxD = 8;
constexpr int kMaxM = 4;
constexpr int kMaxMp = 6;
constexpr int kMaxF = 5;

// The cosine and sine of an angle, or a rearrangement of them, as one pair the machine
// multiplies in one step.
typedef double Pair __attribute__((vector_size(16)));
// Two pairs side by side, which the machine multiplies in one step where it can.
typedef double Quad __attribute__((vector_size(32)));
// A quad goes to and from a call in the wide registers in the build that has them, through
// memory in the other: the build of the series for the wide registers must never call a
// helper built for the base instruction set with a quad. So every helper that takes or gives
// a quad is compiled into its caller whatever the optimisation (always_inline: without
// optimisation nothing else is), and the compiler's note that such a function's calling
// convention differs with and without the wide registers does not concern them.
#pragma GCC diagnostic ignored "-Wpsabi"

Pair Swapped(Pair p) { return __builtin_shufflevector(p, p, 1, 0); }

// (cos, sin) of the sum of two angles from theirs: (ca cb - sa sb, sa cb + ca sb), each
// lane worked out as the two products and their sum, on both lanes at once.
Pair Times(Pair a, Pair b) { return a * Pair{b[0], b[0]} + Swapped(a) * Pair{-b[1], b[1]}; }

// A main-problem argument d D + m M + mp M' + f F is the sum of a first part (d D + m M)
// and a second part (mp M' + f F). Each part has a slot in a table filled once per call,
// so a term costs two multiplications of pairs instead of a sine. The tables are filled
// whole, a row (one d, or one mp) at a time and two slots at a step, which costs less
// than picking out the slots the series read; a row holds an even number of slots, so M
// and F go one multiple further than the series need.
constexpr int kMSlots = 2 * kMaxM + 2;  // m = -4..5
constexpr int kFSlots = 2 * kMaxF + 2;  // f = -5..6
constexpr int kFirstSlots = (kMaxD + 1) * kMSlots;
constexpr int kSecondSlots = (2 * kMaxMp + 1) * kFSlots;

constexpr int FirstSlot(int d, int m) { return d * kMSlots + m + kMaxM; }
constexpr int SecondSlot(int mp, int f) { return (mp + kMaxMp) * kFSlots + f + kMaxF; }

// cos and sin of k D (k = -8..8), k M (-4..5), k M' (-6..6) and k F (-5..6) in one array.
constexpr int kDZero = kMaxD;
constexpr int kMZero = kDZero + kMaxD + 1 + kMaxM;
constexpr int kMpZero = kMZero + kMSlots - kMaxM + kMaxMp;
constexpr int kFZero = kMpZero + kMaxMp + 1 + kMaxF;
constexpr int kMultipleCount = kFZero + kFSlots - kMaxF;

// The multiples of one angle around the slot of k = 0, by repeated rotation: k = -less..most.
void FillMultiples(Pair once, int less, int most, Pair* zero) {
    zero[0] = Pair{1.0, 0.0};
    zero[1] = once;
    for (int k = 2; k <= most; ++k) zero[k] = Times(zero[k - 1], once);
    for (int k = 1; k <= less; ++k) zero[-k] = zero[k] * Pair{1.0, -1.0};
}

// The slot tables of one call. firstSine holds (cos, sin) of the first part and second
// (sin, cos) of the second part, so that the product of a first pair and a second pair adds
// up to the sine of the whole argument, and with (-sin, cos) of the first part to its
// cosine.
struct SlotTables {
    Pair firstSine[kFirstSlots];
    Pair second[kSecondSlots];
};

// ---------------------------------------------------------------------------------------
// The series are laid out while the program is compiled: every term's slots and amplitudes
// are constants, so the sums below unroll into one straight run of multiplications and
// additions that read the slot tables at fixed places. Reading each term's slot from a
// table, counting the terms and setting up each group at run time would cost more than the
// sums themselves.

// Terms grouped by their first slot, groups in the order of the slots, terms in the order
// of the tables. A group's terms are summed first and multiplied by its first part once.
template <int N>
struct GroupedTerms {
    int groupCount = 0;
    int groupFirst[kFirstSlots] = {};
    int groupStart[kFirstSlots + 1] = {};  // the last group's end after the last group
    int second[N] = {};

    // Closes the group of the first slot `first`, whose terms start at `start`, unless it
    // has none; `end` is where the terms end so far.
    constexpr void Close(int first, int start, int end) {
        if (end == start) return;
        groupFirst[groupCount] = first;
        groupStart[groupCount++] = start;
        groupStart[groupCount] = end;
    }
};

// The longitude (sine) and distance (cosine) series laid out together: most of their
// arguments are shared, and a shared argument's second pair is then read once for both.
constexpr int kMostTwinTerms = kMoonLongitudeTermCount + kMoonDistanceTermCount;

struct TwinLayout : GroupedTerms<kMostTwinTerms> {
    double longitude[kMostTwinTerms] = {};  // 0 where a series has no such term
    double distance[kMostTwinTerms] = {};
};

constexpr TwinLayout LayOutTwins() {
    TwinLayout layout;
    int count = 0;
    for (int first = 0; first < kFirstSlots; ++first) {
        const int start = count;
        auto add = [&](const MoonTerm& term, double* amplitudes) {
            if (FirstSlot(term.d, term.m) != first) return;
            const int second = SecondSlot(term.mp, term.f);
            int k = start;
            while (k < count && layout.second[k] != second) ++k;
            if (k == count) layout.second[count++] = second;
            amplitudes[k] += term.amplitude;
        };
        for (const MoonTerm& term : kMoonLongitudeTerms) add(term, layout.longitude);
        for (const MoonTerm& term : kMoonDistanceTerms) add(term, layout.distance);
        layout.Close(first, start, count);
    }
    return layout;
}

// The latitude series, taken two terms at a time: a group of an odd number of terms ends
// with a term of amplitude 0 that reads the group's first second slot.
constexpr int kMostLatitudeTerms = kMoonLatitudeTermCount + kFirstSlots;

struct LatitudeLayout : GroupedTerms<kMostLatitudeTerms> {
    double amplitude[kMostLatitudeTerms] = {};
};

constexpr LatitudeLayout LayOutLatitude() {
    LatitudeLayout layout;
    int count = 0;
    for (int first = 0; first < kFirstSlots; ++first) {
        const int start = count;
        for (const MoonTerm& term : kMoonLatitudeTerms) {
            if (FirstSlot(term.d, term.m) != first) continue;
            layout.second[count] = SecondSlot(term.mp, term.f);
            layout.amplitude[count++] = term.amplitude;
        }
        if ((count - start) % 2 != 0) layout.second[count++] = layout.second[start];
        layout.Close(first, start, count);
    }
    return layout;
}

constexpr TwinLayout kTwins = LayOutTwins();
constexpr LatitudeLayout kLatitude = LayOutLatitude();

// The angles the planetary and fixed-equinox terms add to multiples of D, M' and F: built
// from the planetary mean longitudes Ve, Ea, Ma, Ju, the mean longitude zeta referred to the
// fixed equinox, and T.
enum ExtraAngle {
    kVenusTerm,       // 18 Ve - 16 Ea
    kTwoEaTwoJu,      // 2 Ea - 2 Ju
    kFourEaEightMa,   // 4 Ea - 8 Ma + 3 Ju
    kVeEa,            // Ve - Ea
    kThreeVeThreeEa,  // 3 Ve - 3 Ea
    kEaJu,            // Ea - Ju
    kTenVeThreeEa,    // 10 Ve - 3 Ea
    kTwoEaThreeJu,    // 2 Ea - 3 Ju
    kTwoVeThreeEa,    // 2 Ve - 3 Ea
    kEaTwoMa,         // Ea - 2 Ma
    kTwoVeTwoEa,      // 2 Ve - 2 Ea
    kEa,              // Ea
    kFiveVeSixEa,     // 5 Ve - 6 Ea
    kZeta,            // zeta
    kTwoZeta,         // 2 zeta
    kLatitudeT,       // 3.1991885189056064 + 8433.46585222164 T, formed from T not from F
    kExtraAngleCount
};

// A sine term A sin(angle + d D + mp M' + f F + phase), A in arc seconds, phase in degrees.
struct ExtraTerm {
    double amplitude;
    ExtraAngle angle;
    signed char d, mp, f;
    double phase;
};

constexpr ExtraTerm kLongitudeExtraTerms[] = {
    // Planetary perturbations.
    {14.2488, kVenusTerm, 0, -1, 0, 26.54261},
    {1.1431, kTwoEaTwoJu, 2, -1, 0, 180.11977},
    {0.9011, kFourEaEightMa, 0, 0, 0, 285.98707},
    {0.8216, kVeEa, 0, 0, 0, 180.00988},
    {0.7881, kVenusTerm, 0, -2, 0, 26.54324},
    {0.7393, kVenusTerm, 0, 0, 0, 26.5456},
    {0.6437, kThreeVeThreeEa, 2, -1, 0, 179.98144},
    {0.6388, kEaJu, 0, 0, 0, 1.2289},
    {0.5634, kTenVeThreeEa, 0, -1, 0, 333.30551},
    {0.4453, kTwoEaThreeJu, 2, -1, 0, 10.07001},
    {0.3436, kTwoVeThreeEa, 0, 0, 0, 269.95393},
    {0.3246, kEaTwoMa, 0, 0, 0, 318.13776},
    {0.3016, kTwoVeTwoEa, 0, 0, 0, 0.20448},
    // Terms in the mean longitude referred to the fixed equinox.
    {7.06304, kZeta, 0, 0, -1, 0.00094},
    {0.49331, kZeta, 0, 1, -1, 0.00127},
    {0.49141, kZeta, 0, -1, -1, 0.00127},
    {0.36061, kZeta, 0, 0, 1, 0.00071},
    {0.09642, kZeta, 2, 0, -1, 0.0009},
    {0.06569, kZeta, -2, 0, -1, 0.001},
    {0.06456, kZeta, 2, -1, -1, 0.00042},
    {0.05036, kZeta, 0, -1, 1, 0.00051},
    {0.04962, kZeta, -2, 1, -1, 0.00029},
    {0.04746, kZeta, -2, 0, 1, 0.00076},
    {0.03838, kZeta, 0, 1, 1, 0.0007},
    {0.03638, kTwoZeta, 0, 0, -2, 180.0},
    {0.03402, kZeta, 0, 2, -1, 0.00126},
    {0.03279, kZeta, 0, -2, -1, 0.00128},
    {0.01492, kZeta, 0, 0, -3, 180.00086},
    {0.01234, kZeta, 2, 1, -1, 0.00102},
};

constexpr ExtraTerm kLatitudeExtraTerms[] = {
    {8.045, kZeta, 0, 0, 0, 180.0},
    {0.416, kZeta, 0, 1, 0, 180.0},
    {0.456, kZeta, 0, -1, 0, 0.0},
    {0.326, kZeta, 0, 0, -2, 0.0},
    {0.63, kVenusTerm, 0, -1, 1, 26.54},
    {0.63, kVenusTerm, 0, -1, -1, 26.54},
    {0.14, kEa, 1, 0, 0, 291.98},
    {0.07, kVenusTerm, 0, -2, -1, 26.54},
    {0.067, kVenusTerm, 0, 0, 1, 26.54},
    {0.067, kFiveVeSixEa, 2, 0, -1, 272.3},
    {1.375, kEa, 1, 0, 0, 275.13},
    {0.078, kEa, 1, -1, 0, 95.13},
    {-0.0011020707028792996, kLatitudeT, 0, 0, 0, 0.0},
};

// The planetary and fixed-equinox terms. Their argument is an extra angle plus d D (a
// combination made once per call) plus a second part from the slot table; the phase is
// folded into the amplitude: A sin(x + phase) is (A cos phase) sin x + (A sin phase) cos x.

// An extra angle plus d D.
struct Combination {
    ExtraAngle angle;
    int multiple;  // of D, as the index of its slot among the multiples
};
// No more than one per term.
constexpr int kMostCombinations = std::size(kLongitudeExtraTerms) + std::size(kLatitudeExtraTerms);

// Every term's combination and second slot, the longitude's terms first. Their amplitudes
// take the cosine and sine of the phase, so they are worked out at the first call instead.
struct ExtraLayout {
    Combination combinations[kMostCombinations] = {};
    int combinationCount = 0;
    int combination[kMostCombinations] = {};
    int second[kMostCombinations] = {};
};

constexpr ExtraLayout LayOutExtra() {
    ExtraLayout layout;
    int n = 0;
    auto add = [&](const ExtraTerm& t) {
        const Combination wanted{t.angle, kDZero + t.d};
        int k = 0;
        while (k < layout.combinationCount &&
               (layout.combinations[k].angle != wanted.angle || layout.combinations[k].multiple != wanted.multiple))
            ++k;
        if (k == layout.combinationCount) layout.combinations[layout.combinationCount++] = wanted;
        layout.combination[n] = k;
        layout.second[n++] = SecondSlot(t.mp, t.f);
    };
    for (const ExtraTerm& t : kLongitudeExtraTerms) add(t);
    for (const ExtraTerm& t : kLatitudeExtraTerms) add(t);
    return layout;
}

constexpr ExtraLayout kExtra = LayOutExtra();
constexpr int kLongitudeExtraCount = std::size(kLongitudeExtraTerms);
constexpr int kLatitudeExtraCount = std::size(kLatitudeExtraTerms);

// (A cos phase, A cos phase, A sin phase, A sin phase) of every extra term, the longitude's
// first.
struct ExtraAmplitudes {
    Quad amplitude[kMostCombinations];
};

const ExtraAmplitudes& TheExtraAmplitudes() {
    static const ExtraAmplitudes amplitudes = [] {
        ExtraAmplitudes a{};
        int n = 0;
        auto add = [&](const ExtraTerm& t) {
            const double phase = t.phase * kDegToRad;
            const double sine = t.amplitude * std::cos(phase), cosine = t.amplitude * std::sin(phase);
            a.amplitude[n++] = Quad{sine, sine, cosine, cosine};
        };
        for (const ExtraTerm& t : kLongitudeExtraTerms) add(t);
        for (const ExtraTerm& t : kLatitudeExtraTerms) add(t);
        return a;
    }();
    return amplitudes;
}

// (-sin, cos) from (cos, sin).
Pair Quarter(Pair r) { return Swapped(r) * Pair{-1.0, 1.0}; }

// Times for two angles a side by side and one b.
[[gnu::always_inline]] inline Quad TimesBoth(Quad a, Pair b) {
    return a * Quad{b[0], b[0], b[0], b[0]} +
           __builtin_shufflevector(a, a, 1, 0, 3, 2) * Quad{-b[1], b[1], -b[1], b[1]};
}

// Both slot tables, whole: for each d (each mp), the M (F) multiples of its row two at a
// time turned by d D (mp M'); the second table's pairs swapped to (sin, cos).
void FillSlots(const Pair* multiples, SlotTables* tables) {
    for (int d = 0; d <= kMaxD; ++d) {
        for (int m = -kMaxM; m < kMSlots - kMaxM; m += 2) {
            Quad a;
            std::memcpy(&a, &multiples[kMZero + m], sizeof a);
            const Quad r = TimesBoth(a, multiples[kDZero + d]);
            std::memcpy(&tables->firstSine[FirstSlot(d, m)], &r, sizeof r);
        }
    }
    for (int mp = -kMaxMp; mp <= kMaxMp; ++mp) {
        for (int f = -kMaxF; f < kFSlots - kMaxF; f += 2) {
            Quad a;
            std::memcpy(&a, &multiples[kFZero + f], sizeof a);
            const Quad r = TimesBoth(a, multiples[kMpZero + mp]);
            const Quad swapped = __builtin_shufflevector(r, r, 1, 0, 3, 2);
            std::memcpy(&tables->second[SecondSlot(mp, f)], &swapped, sizeof swapped);
        }
    }
}

[[gnu::always_inline]] inline Quad Join(Pair low, Pair high) { return __builtin_shufflevector(low, high, 0, 1, 2, 3); }
[[gnu::always_inline]] inline Pair Low(Quad q) { return Pair{q[0], q[1]}; }
[[gnu::always_inline]] inline Pair High(Quad q) { return Pair{q[2], q[3]}; }

// The longitude and distance amplitudes of term I times its second pair, taken twice: the
// longitude's products in the low half, the distance's in the high half.
template <int I>
[[gnu::always_inline]] inline Quad TwinTerm(const Pair* second) {
    constexpr double l = kTwins.longitude[I], r = kTwins.distance[I];
    const Pair p = second[kTwins.second[I]];
    return Quad{l, l, r, r} * Join(p, p);
}

// The sum of a group's Count terms from term Start, in two running sums so that the additions
// do not wait on each other: the even terms' and the odd terms'. K counts the terms after
// the first two.
template <int Start, int Count, std::size_t... K>
[[gnu::always_inline]] inline Quad TwinGroupSum(const Pair* second, std::index_sequence<K...>) {
    Quad sums[2] = {TwinTerm<Start>(second), {}};
    if constexpr (Count > 1) sums[1] = TwinTerm<Start + 1>(second);
    ((sums[K % 2] += TwinTerm<Start + 2 + K>(second)), ...);
    return sums[0] + sums[1];
}

// Group G's sums multiplied by (cos, sin) and (-sin, cos) of its first part.
template <int G>
[[gnu::always_inline]] inline Quad TwinGroup(const SlotTables& tables) {
    constexpr int start = kTwins.groupStart[G], count = kTwins.groupStart[G + 1] - start;
    const Pair first = tables.firstSine[kTwins.groupFirst[G]];
    return Join(first, Quarter(first)) *
           TwinGroupSum<start, count>(tables.second, std::make_index_sequence<(count > 2 ? count - 2 : 0)>{});
}

// The longitude and distance sums together: the longitude's in the low half of a quad, the
// distance's in the high half.
template <std::size_t... G>
[[gnu::always_inline]] inline void TwinSums(const SlotTables& tables, double* sineSum, double* cosineSum,
                                            std::index_sequence<G...>) {
    Quad total = {};
    ((total += TwinGroup<G>(tables)), ...);
    *sineSum = total[0] + total[1];
    *cosineSum = total[2] + total[3];
}

// The latitude amplitudes of terms I and I + 1 times their second pairs, side by side.
template <int I>
[[gnu::always_inline]] inline Quad LatitudeTerms(const Pair* second) {
    constexpr double a = kLatitude.amplitude[I], b = kLatitude.amplitude[I + 1];
    return Quad{a, a, b, b} * Join(second[kLatitude.second[I]], second[kLatitude.second[I + 1]]);
}

// Group G's terms summed as pairs first (the even terms' in the low half of a quad, the odd
// terms' in the high half), then multiplied by the group's first pair once.
template <int G, std::size_t... K>
[[gnu::always_inline]] inline Pair LatitudeGroupSum(const SlotTables& tables, std::index_sequence<K...>) {
    constexpr int start = kLatitude.groupStart[G];
    Quad sum = {};
    ((sum += LatitudeTerms<start + 2 * K>(tables.second)), ...);
    return tables.firstSine[kLatitude.groupFirst[G]] * (Low(sum) + High(sum));
}

template <int G>
[[gnu::always_inline]] inline Pair LatitudeGroup(const SlotTables& tables) {
    constexpr int pairs = (kLatitude.groupStart[G + 1] - kLatitude.groupStart[G]) / 2;
    return LatitudeGroupSum<G>(tables, std::make_index_sequence<pairs>{});
}

// The latitude sum: the groups' in two running sums, alternately.
template <std::size_t... G>
[[gnu::always_inline]] inline double LatitudeSum(const SlotTables& tables, std::index_sequence<G...>) {
    Pair totals[2] = {};
    ((totals[G % 2] += LatitudeGroup<G>(tables)), ...);
    const Pair total = totals[0] + totals[1];
    return total[0] + total[1];
}

// Extra term I: the combination's (cos, sin, -sin, cos) times the second part's pair, taken
// twice, gives the products whose sums are the sine of the whole argument (low half) and its
// cosine (high half); the amplitudes weigh the sine and the cosine.
template <int I>
[[gnu::always_inline]] inline Quad ExtraTermValue(const ExtraAmplitudes& amplitudes, const Quad* combinations,
                                                  const Pair* second) {
    const Pair p = second[kExtra.second[I]];
    return amplitudes.amplitude[I] * (combinations[kExtra.combination[I]] * Join(p, p));
}

// The sum of the extra terms from term First on, one per K.
template <int First, std::size_t... K>
[[gnu::always_inline]] inline double ExtraSum(const ExtraAmplitudes& amplitudes, const Quad* combinations,
                                              const Pair* second, std::index_sequence<K...>) {
    Quad sum = {};
    ((sum += ExtraTermValue<First + K>(amplitudes, combinations, second)), ...);
    return (sum[0] + sum[2]) + (sum[1] + sum[3]);
}

// The three series at the given arguments (the extra angles, then D, M, M' and F); where
// the machine has them, with its wide registers, which take a quad in one step (the sums
// are the same to the last bit either way: every lane is worked out alone, in the same
// order). Everything it calls is compiled into it, so that the wide registers reach the
// sums and the sines and cosines of the arguments stay in registers. Clang does not take
// the two attributes together; it builds the one version, which gives the same sums.
#if defined(__x86_64__) && defined(__has_attribute) && !defined(__clang__)
#if __has_attribute(target_clones) && __has_attribute(flatten)
__attribute__((target_clones("avx2", "default"), flatten))
#endif
#endif
void SumSeries(const double* angles, double* sumL, double* sumR, double* sumB) {
    static_assert((kExtraAngleCount + 4) % 4 == 0, "the arguments go four at a time");
    double sines[kExtraAngleCount + 4], cosines[kExtraAngleCount + 4];
    for (int i = 0; i < kExtraAngleCount + 4; i += 4) SeriesSinCos4(angles + i, sines + i, cosines + i);
    auto angle = [&](int k) { return Pair{cosines[k], sines[k]}; };
    Pair multiples[kMultipleCount];
    FillMultiples(angle(kExtraAngleCount), kMaxD, kMaxD, multiples + kDZero);
    FillMultiples(angle(kExtraAngleCount + 1), kMaxM, kMSlots - kMaxM - 1, multiples + kMZero);
    FillMultiples(angle(kExtraAngleCount + 2), kMaxMp, kMaxMp, multiples + kMpZero);
    FillMultiples(angle(kExtraAngleCount + 3), kMaxF, kFSlots - kMaxF - 1, multiples + kFZero);

    SlotTables tables;
    FillSlots(multiples, &tables);
    Quad combinations[kMostCombinations];
    for (int k = 0; k < kExtra.combinationCount; ++k) {
        const Combination& c = kExtra.combinations[k];
        const Pair r = Times(angle(c.angle), multiples[c.multiple]);
        combinations[k] = Join(r, Quarter(r));
    }

    double mainL, mainB;
    TwinSums(tables, &mainL, sumR, std::make_index_sequence<kTwins.groupCount>{});
    mainB = LatitudeSum(tables, std::make_index_sequence<kLatitude.groupCount>{});
    const ExtraAmplitudes& amplitudes = TheExtraAmplitudes();
    *sumL = mainL + ExtraSum<0>(amplitudes, combinations, tables.second,
                                std::make_index_sequence<kLongitudeExtraCount>{});
    *sumB = mainB + ExtraSum<kLongitudeExtraCount>(amplitudes, combinations, tables.second,
                                                   std::make_index_sequence<kLatitudeExtraCount>{});
}

// A mean argument in degrees, in radians reduced with the floating remainder (the sign of the
// unreduced value is kept).
double Reduced(double degrees) { return FmodTurn(degrees * kDegToRad); }

// A mean argument in degrees, in radians as it is: D, M, M' and F only go into sines and
// cosines, whose own reduction holds full precision for these sizes.
double Radians(double degrees) { return degrees * kDegToRad; }

}  // namespace

void GetMoonEclipticPosition(double T, double* longitude, double* latitude, double* distance) {
    const double T2 = T * T;
    const double T3 = T2 * T;
    const double T4 = T3 * T;

    const double w1 = Reduced(218.3164591 + 481267.88134236 * T - 0.0013268 * T2 +
                              T3 * 1.855835023689734e-6 - T4 * 1.5338834862103876e-8);
    const double D = Radians(297.8502042 + 445267.1115168 * T - 0.00163 * T2 + T3 / 545868.0 -
                             T4 / 113065000.0);
    const double M = Radians(357.5291092 + 35999.0502909 * T - 0.0001536 * T2 + T3 / 24490000.0);
    const double Mp = Radians(134.9634114 + 477198.8676313 * T + 0.008997 * T2 + T3 / 69699.0 -
                              T4 / 14712000.0);
    const double F = Radians(93.2720993 + 483202.0175273 * T - 0.0034029 * T2 - T3 / 3526000.0 +
                             T4 / 863310000.0);

    // Planetary mean longitudes, not reduced.
    const double Ve = (181.979801 + 58517.815676 * T) * kDegToRad;
    const double Ea = (100.46645 + 35999.372854 * T) * kDegToRad;
    const double Ma = (355.433275 + 19140.299331 * T) * kDegToRad;
    const double Ju = (34.351484 + 3034.905675 * T) * kDegToRad;
    // Mean longitude referred to a fixed equinox (general precession 5029.0966"/cy added).
    const double zeta = w1 + 0.024381748353014515 * T;

    const double venusTerm = 18.0 * Ve - 16.0 * Ea;
    // The extra angles, then D, M, M' and F.
    const double angles[kExtraAngleCount + 4] = {
        venusTerm,
        2.0 * Ea - 2.0 * Ju,
        4.0 * Ea - 8.0 * Ma + 3.0 * Ju,
        Ve - Ea,
        3.0 * Ve - 3.0 * Ea,
        Ea - Ju,
        10.0 * Ve - 3.0 * Ea,
        2.0 * Ea - 3.0 * Ju,
        2.0 * Ve - 3.0 * Ea,
        Ea - 2.0 * Ma,
        2.0 * Ve - 2.0 * Ea,
        Ea,
        5.0 * Ve - 6.0 * Ea,
        zeta,
        2.0 * zeta,
        3.1991885189056064 + 8433.46585222164 * T,
        D, M, Mp, F,
    };
    double sumL, sumR, sumB;
    SumSeries(angles, &sumL, &sumR, &sumB);

    *longitude = FmodDegrees(sumL / 3600.0) * kDegToRad + w1;
    *latitude = FmodDegrees(sumB / 3600.0) * kDegToRad;
    *distance = (kMoonMeanDistanceKm + sumR) * kKmToAu;
}
