#include "tools/catalog_builder/builder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

#include "astro/constellation_boundaries.h"
#include "catalog/databases.h"
#include "catalog/observing_lists.h"
#include "catalog/star_tables.h"
#include "core/angle_units.h"
#include "tools/catalog_builder/morphology.h"
#include "tools/catalog_builder/names.h"

namespace catalog_builder {

namespace {

// Sizes of one object in two sources differ by at most this factor (OneObject).
constexpr double kSameObjectSizeRatio = 2.5;

// Limit value (magnitude × 10) of objects whose magnitude nobody measured: they appear only
// once the chart shows objects of about 16th magnitude.
constexpr int kUnknownMagnitudeLimit = 160;

double SeparationDegrees(double ra1, double dec1, double ra2, double dec2) {
    double a1 = ra1 * 15.0 * kDegToRad, a2 = ra2 * 15.0 * kDegToRad, d1 = dec1 * kDegToRad, d2 = dec2 * kDegToRad;
    double s = std::sin((d2 - d1) / 2), t = std::sin((a2 - a1) / 2);
    double h = s * s + std::cos(d1) * std::cos(d2) * t * t;
    return 2.0 * std::asin(std::sqrt(std::min(1.0, h))) / kDegToRad;
}

// Points bucketed by whole degree of declination, for nearest-neighbour searches within a
// small radius.
class SkyGrid {
public:
    void Add(int id, double ra, double dec) { bands_[Band(dec)].push_back({id, ra, dec}); }

    // Calls `visit` with each point within `radius` degrees of (ra, dec) and its separation.
    template <typename Visit>
    void ForEachWithin(double ra, double dec, double radius, Visit visit) const {
        int b0 = Band(dec - radius), b1 = Band(dec + radius);
        for (int b = b0; b <= b1; ++b) {
            auto it = bands_.find(b);
            if (it == bands_.end()) continue;
            for (const Point& p : it->second) {
                double sep = SeparationDegrees(ra, dec, p.ra, p.dec);
                if (sep <= radius) visit(p.id, sep);
            }
        }
    }

    // The point nearest to (ra, dec) within `radius` degrees that `accept` allows; −1 when none.
    template <typename Accept>
    int Nearest(double ra, double dec, double radius, Accept accept) const {
        int best = -1;
        double bestSep = radius;
        ForEachWithin(ra, dec, radius, [&](int id, double sep) {
            if (sep <= bestSep && accept(id)) {
                bestSep = sep;
                best = id;
            }
        });
        return best;
    }

private:
    struct Point {
        int id;
        double ra, dec;
    };
    // A declination outside the sky, or not a number, goes to an end band: a cast to int
    // cannot hold it.
    static int Band(double dec) {
        if (!(dec > -1000.0)) return -1000;
        if (dec > 1000.0) return 1000;
        return static_cast<int>(std::floor(dec));
    }
    std::unordered_map<int, std::vector<Point>> bands_;
};

using Key = std::pair<int, std::uint32_t>;

std::string Designation(int catalog, std::uint32_t number) {
    if (catalog > 0 && catalog < kCatalogCount && CatalogTable[catalog].prefix[0] != ' ')
        return std::string(CatalogTable[catalog].prefix) + " " + std::to_string(number);
    return "catalog " + std::to_string(catalog) + " number " + std::to_string(number);
}

// ---------------------------------------------------------------------------------------
// Stars

struct StarCandidate {
    Star star;
    bool onLine = false;
    double ownEntryMagnitude = 0.0;  // the V of the Hipparcos entry matched to it, where one was
};

// A bright star's figure is the Bright Star Catalogue's, unless the star's own Hipparcos entry
// shows it is not what the chart draws there. Where the catalogue lists components of the
// star apart (another of its records within kComponentArcsec), the entry holds their light
// together (Acrux: Alpha1 Cru 1.33 and Alpha2 Cru 1.73, Hipparcos 0.77; Castor 1.98 and 2.88,
// 1.58): the brightest of the records matched to it shows that figure, the one users know and
// the one the chart draws there. Without a component listed, an entry more than this brighter
// gives its figure too: the half magnitude by which a star of the chart's later layers must be
// brighter to take a bright star's spot, so that the bright star's record holds its own spot.
constexpr double kCombinedLightBrighterBy = 0.5;
// More than this fainter, the catalogue caught a variable near its maximum (T CrB, the
// recurrent nova: 2.0 for Hipparcos's 10.08; Mira 3.04 for 6.47): the star is drawn at the
// figure it has, its Hipparcos one.
constexpr double kVariableFainterBy = 1.0;
// A star the bright Hipparcos list does not match (none within an arc minute with about its
// figure) may still have an entry of its own in the whole catalogue, or in the Tycho level
// where Hipparcos has none: the one within this many seconds of arc. One brighter than the
// star is a neighbour's, or the light of a pair of which the star is the fainter component
// (Castor B 3.5" from Castor's entry): it leaves the star as it is.
constexpr double kOwnEntryArcsec = 5.0;
// Records of the catalogue this close together are components of one star as the chart
// draws it: a figure's line ends at the brightest of them (Tau Oph, not its 5.94 companion).
constexpr double kComponentArcsec = 10.0;

// The whole Hipparcos catalogue and the Tycho level by place, made when first asked.
class OwnEntries {
public:
    explicit OwnEntries(const BuildInput& in) : in_(in) {}

    // Where no bright Hipparcos star matched: the star's own entry of the whole Hipparcos
    // catalogue, else of the Tycho level, within kOwnEntryArcsec; one more than
    // kVariableFainterBy fainter gives the star its figure, place and colour (T CrB).
    void TakeFainter(Star& s) {
        if (!hipparcosMade_) {
            for (std::size_t i = 0; i < in_.hipparcos.size(); ++i)
                hipparcos_.Add(static_cast<int>(i), in_.hipparcos[i].ra, in_.hipparcos[i].dec);
            hipparcosMade_ = true;
        }
        const double radius = kOwnEntryArcsec / 3600.0;
        const auto any = [](int) { return true; };
        if (const int h = hipparcos_.Nearest(s.ra, s.dec, radius, any); h >= 0) {
            const HipStar& e = in_.hipparcos[static_cast<std::size_t>(h)];
            if (e.vmag - s.vmag > kVariableFainterBy) {
                s.hip = e.hip;
                s.ra = e.ra, s.dec = e.dec, s.vmag = e.vmag;
                s.hasBv = e.hasBv, s.bv = e.bv;
            }
            return;
        }
        if (!tychoMade_) {
            for (std::size_t i = 0; i < in_.tycho.size(); ++i) tycho_.Add(static_cast<int>(i), in_.tycho[i].ra, in_.tycho[i].dec);
            tychoMade_ = true;
        }
        if (const int t = tycho_.Nearest(s.ra, s.dec, radius, any); t >= 0) {
            const CatalogStar& e = in_.tycho[static_cast<std::size_t>(t)];
            if (e.vmag - s.vmag > kVariableFainterBy) {
                s.ra = e.ra, s.dec = e.dec, s.vmag = e.vmag;
                s.hasBv = true, s.bv = e.bv;
            }
        }
    }

private:
    const BuildInput& in_;
    SkyGrid hipparcos_, tycho_;
    bool hipparcosMade_ = false, tychoMade_ = false;
};

std::vector<StarCandidate> ResolveStars(const BuildInput& in, BuildReport& report) {
    std::unordered_map<int, const HipStar*> hipById;
    SkyGrid hipGrid;
    for (std::size_t i = 0; i < in.hipStars.size(); ++i) {
        hipById[in.hipStars[i].hip] = &in.hipStars[i];
        hipGrid.Add(static_cast<int>(i), in.hipStars[i].ra, in.hipStars[i].dec);
    }
    std::unordered_map<int, int> hipByHd;
    std::unordered_map<int, std::string> nameByHip;
    for (const HipStarName& n : in.hipNames) {
        if (n.hd > 0) hipByHd.emplace(n.hd, n.hip);
        if (!n.name.empty()) nameByHip[n.hip] = n.name;
    }

    OwnEntries ownEntries(in);
    std::vector<StarCandidate> out;
    out.reserve(in.brightStars.size());
    for (const BscStar& b : in.brightStars) {
        StarCandidate c;
        Star& s = c.star;
        s.hr = b.hr;
        s.ra = b.ra;
        s.dec = b.dec;
        s.vmag = b.vmag;
        s.flamsteed = b.flamsteed;
        s.bayer = b.bayer;
        s.superscript = b.superscript;
        const HipStar* hip = nullptr;
        // The HD number ties most bright stars to their Hipparcos entry; the rest are found by
        // position and brightness.
        if (auto h = hipByHd.find(b.hd); b.hd > 0 && h != hipByHd.end()) {
            auto it = hipById.find(h->second);
            if (it != hipById.end() && SeparationDegrees(b.ra, b.dec, it->second->ra, it->second->dec) < 0.05)
                hip = it->second;
        }
        if (!hip) {
            int i = hipGrid.Nearest(b.ra, b.dec, 1.0 / 60.0, [&](int id) {
                return std::fabs(in.hipStars[static_cast<std::size_t>(id)].vmag - b.vmag) < 1.0;
            });
            if (i >= 0) hip = &in.hipStars[static_cast<std::size_t>(i)];
        }
        if (hip) {
            ++report.starsMatchedToHip;
            s.hip = hip->hip;
            s.ra = hip->ra;
            s.dec = hip->dec;
            s.hasBv = hip->hasBv;
            s.bv = hip->bv;
            c.ownEntryMagnitude = hip->vmag;
            if (hip->vmag - b.vmag > kVariableFainterBy) s.vmag = hip->vmag;
            if (auto n = nameByHip.find(hip->hip); n != nameByHip.end()) s.properName = n->second;
        } else {
            ownEntries.TakeFainter(s);
        }
        s.constellation = b.constellation >= 0 ? b.constellation : ConstellationOf(s.ra, s.dec);
        out.push_back(std::move(c));
    }
    // The brightest record matched to an entry shows the entry's brighter figure: the light of
    // the components listed apart together, or one more than kCombinedLightBrighterBy brighter.
    std::unordered_map<int, std::size_t> brightestOfEntry;
    SkyGrid places;
    for (std::size_t i = 0; i < out.size(); ++i) {
        places.Add(static_cast<int>(i), out[i].star.ra, out[i].star.dec);
        if (out[i].star.hip == 0 || out[i].ownEntryMagnitude == 0.0) continue;
        auto [it, added] = brightestOfEntry.emplace(out[i].star.hip, i);
        if (!added && out[i].star.vmag < out[it->second].star.vmag) it->second = i;
    }
    for (const auto& [hip, i] : brightestOfEntry) {
        StarCandidate& c = out[i];
        if (c.ownEntryMagnitude >= c.star.vmag) continue;
        bool component = false;
        places.ForEachWithin(c.star.ra, c.star.dec, kComponentArcsec / 3600.0,
                             [&](int id, double) { component = component || id != static_cast<int>(i); });
        if (component || c.ownEntryMagnitude < c.star.vmag - kCombinedLightBrighterBy) c.star.vmag = c.ownEntryMagnitude;
    }
    report.brightStarsRead = static_cast<int>(out.size());
    return out;
}

// Of two records, the one the chart draws brighter; of two alike, the first by HR number.
bool Brighter(const Star& a, const Star& b) { return a.vmag != b.vmag ? a.vmag < b.vmag : a.hr < b.hr; }

// A proper name the sources give to a Hipparcos entry names every record matched to it: the
// components the Bright Star Catalogue lists apart of one star (Acrux for Alpha1 and Alpha2
// Cru). The brightest keeps it, the others go by their designations. (Two stars apart that
// the sources give one traditional name, Alnair for Alpha Gru and Zeta Cen, keep it both.)
void KeepProperNamesOnce(std::vector<StarCandidate>& stars) {
    std::map<int, const Star*> keeper;  // by HIP number
    for (const StarCandidate& c : stars) {
        if (c.star.properName.empty() || c.star.hip == 0) continue;
        const Star*& k = keeper[c.star.hip];
        if (!k || Brighter(c.star, *k)) k = &c.star;
    }
    std::vector<int> others;
    for (std::size_t i = 0; i < stars.size(); ++i) {
        const Star& s = stars[i].star;
        if (!s.properName.empty() && s.hip != 0 && keeper[s.hip] != &s) others.push_back(static_cast<int>(i));
    }
    for (int i : others) stars[static_cast<std::size_t>(i)].star.properName.clear();
}

struct MatchedSegment {
    int set;
    int constellation;
    int a, b;  // indexes into the star candidates
};

std::vector<MatchedSegment> MatchLines(const BuildInput& in, std::vector<StarCandidate>& stars, BuildReport& report) {
    SkyGrid grid;
    for (std::size_t i = 0; i < stars.size(); ++i) grid.Add(static_cast<int>(i), stars[i].star.ra, stars[i].star.dec);
    std::vector<MatchedSegment> out;
    const std::vector<LineSegment>* sets[2] = {&in.figureLines, &in.arcLines};
    for (int set = 0; set < 2; ++set) {
        std::set<std::pair<int, int>> seen;
        for (const LineSegment& seg : *sets[set]) {
            // Figure vertices are star positions; three arc minutes absorb the rounding of
            // the figure files.
            auto any = [](int) { return true; };
            // Of the components the catalogue lists apart at the vertex, the brightest.
            auto brightestThere = [&](int nearest) {
                if (nearest < 0) return nearest;
                int best = nearest;
                const Star& n = stars[static_cast<std::size_t>(nearest)].star;
                grid.ForEachWithin(n.ra, n.dec, kComponentArcsec / 3600.0, [&](int id, double) {
                    const Star& o = stars[static_cast<std::size_t>(id)].star;
                    const Star& b = stars[static_cast<std::size_t>(best)].star;
                    if (o.vmag < b.vmag || (o.vmag == b.vmag && o.hr < b.hr)) best = id;
                });
                return best;
            };
            int a = brightestThere(grid.Nearest(seg.ra1, seg.dec1, 0.05, any));
            int b = brightestThere(grid.Nearest(seg.ra2, seg.dec2, 0.05, any));
            if (a < 0 || b < 0 || a == b) {
                ++report.lineSegmentsDropped[set];
                continue;
            }
            if (!seen.insert({std::min(a, b), std::max(a, b)}).second) {
                ++report.duplicateLinesDropped[set];
                continue;
            }
            stars[static_cast<std::size_t>(a)].onLine = true;
            stars[static_cast<std::size_t>(b)].onLine = true;
            out.push_back({set, seg.constellation, a, b});
        }
    }
    return out;
}

// The default table: every star a figure uses, then the brightest others, up to the
// table's fixed size; sorted by HR number.
std::vector<int> ChooseDefaultStars(const std::vector<StarCandidate>& stars, std::size_t size) {
    std::vector<int> order(stars.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
        const StarCandidate& a = stars[static_cast<std::size_t>(x)];
        const StarCandidate& b = stars[static_cast<std::size_t>(y)];
        if (a.onLine != b.onLine) return a.onLine;
        if (a.star.vmag != b.star.vmag) return a.star.vmag < b.star.vmag;
        return a.star.hr < b.star.hr;
    });
    if (order.size() > size) order.resize(size);
    std::sort(order.begin(), order.end(), [&](int x, int y) {
        return stars[static_cast<std::size_t>(x)].star.hr < stars[static_cast<std::size_t>(y)].star.hr;
    });
    return order;
}

// ---------------------------------------------------------------------------------------
// Deep-sky objects

DeepSkyObject FromSource(int catalog, std::uint32_t number, const std::string& type, const std::string& morphology,
                         bool hasMagnitude, double magnitude, double sizeA, double sizeB, double ra, double dec) {
    DeepSkyObject o;
    o.catalog = catalog;
    o.number = number;
    o.ra = ra;
    o.dec = dec;
    o.type = ObjectTypeCode(type, ra, dec);
    o.morphology = MorphologyCode(type, morphology);
    o.hasMagnitude = hasMagnitude;
    o.magnitude = magnitude;
    o.magnitudeRule = hasMagnitude ? MagnitudeRule::Listed : MagnitudeRule::None;
    o.sizeA = sizeA;
    o.sizeB = sizeB;
    o.constellation = ConstellationOf(ra, dec);
    return o;
}

// A source's V that can be one: not fainter than the same entry's B by more than the limit.
bool VisualBelievable(const DsoSource& s) {
    return !(s.visualMagnitude && s.hasBlueMagnitude && s.magnitude - s.blueMagnitude > kVisualFainterThanBlueLimit);
}

// The magnitude an entry lists: its V where that can be one, else its B.
double ListedMagnitude(const DsoSource& s) { return VisualBelievable(s) ? s.magnitude : s.blueMagnitude; }

void TakeVisual(DeepSkyObject& o, double magnitude, MagnitudeRule rule) {
    o.hasMagnitude = o.visualMagnitude = true;
    o.magnitude = magnitude;
    o.magnitudeRule = rule;
    o.visualRefused = false;
    o.hasEntryBlue = false;
}

// The object's own entry gives a V: taken where it can be one, else refused, its B kept.
void OwnEntryVisual(DeepSkyObject& o, const DsoSource& s) {
    if (VisualBelievable(s)) {
        TakeVisual(o, s.magnitude, MagnitudeRule::CatalogueVisual);
        o.hasEntryBlue = s.hasBlueMagnitude;
        o.entryBlue = s.blueMagnitude;
        return;
    }
    o.visualRefused = true;
    o.refusedEntryBlue = s.blueMagnitude;
}

bool IsGlobularCluster(int type) { return type >= kTypeGlobularCluster && type <= kTypeGlobularClusterSmc; }

// A V that a B of the same object shows to be none: starlight is never bluer than the limit.
bool FainterThanBlue(double visual, bool hasBlue, double blue, int type) {
    return hasBlue && ShinesByStarlight(type) && visual - blue > kVisualFainterThanBlueLimit;
}

// A galaxy's V not clearly brighter than its B: that B, written as a V.
bool GalaxyVisualIsBlue(double visual, double blue, int type) {
    return type == kTypeGalaxy && blue - visual < kGalaxyVisualBrighterThanBlueMinimum;
}

// A galaxy's figure fainter than its published B: no galaxy is that blue (see
// kGalaxyVisualBrighterThanBlueMinimum), whatever band the figure was.
bool GalaxyFainterThanBlue(double figure, const PublishedMagnitude& p, int type) {
    return type == kTypeGalaxy && p.hasBlue && figure > p.blue;
}

// The table of published magnitudes over what the sources above gave. A globular cluster
// takes its integrated V (a catalogue's V of one is the light of its core: omega Cen 5.33
// beside an integrated 3.68). Elsewhere an entry's V stands unless a published figure shows
// it is none: fainter than a B of the object by more than the limit (NGC 4565: 12.43 beside
// a B of 10.05), a galaxy's fainter than its published B or not clearly brighter than every B
// known of it (NGC 253: 8.00 beside its own B of 8.04 and a published one of 7.94), fainter
// than the published V by more than its limit (NGC 7814: 11.60, its B, for a V of 10.60), or
// brighter than it by more than the other limit (M43: 6.8, its star's, for the nebula's 9.0).
// The published V itself is none where its own B shows it so (NGC 4565: V 10.86, B 10.05).
// A galaxy's V is never shown fainter than its published B.
// The object's list figure (the Messier list's, a Caldwell object's own entry's) stands
// however far from the published V, as the figure the list publishes for the object (C46,
// the variable Hubble's nebula: 9.0; M24, the star cloud, 4.5 where NGC 6603's V 11.1 is the
// cluster's), unless a B shows it is none; where the object's figure gave way, the list
// figure comes first, then the published V, then, for starlight, the published B less the
// kind's typical colour. A figure that is no V (listed without a band, or none) gives way to
// the published V, and a galaxy's to that estimate where it is fainter than the published B.
void ApplyPublishedMagnitude(DeepSkyObject& o, const PublishedMagnitude& p) {
    const bool visual = p.hasVisual && !FainterThanBlue(p.visual, p.hasBlue, p.blue, o.type);
    // A galaxy's published V a little fainter than its published B (IC 5152: V 10.68, B 10.40)
    // is shown at that B: one of the two is off, and no galaxy is fainter than its B.
    const double visualShown = GalaxyFainterThanBlue(p.visual, p, o.type) ? p.blue : p.visual;
    const auto take = [&](double magnitude, MagnitudeRule rule) {
        TakeVisual(o, magnitude, rule);
        o.magnitudeSource = rule == MagnitudeRule::ListFigure ? "" : p.source;
    };
    if (visual && IsGlobularCluster(o.type)) return take(visualShown, MagnitudeRule::PublishedCluster);
    // A figure a B of the object shows to be none.
    const auto blueRefuses = [&](double figure) {
        return FainterThanBlue(figure, p.hasBlue, p.blue, o.type) || GalaxyFainterThanBlue(figure, p, o.type) ||
               (p.hasBlue && GalaxyVisualIsBlue(figure, p.blue, o.type));
    };
    const bool listFigure = o.hasListFigure && !blueRefuses(o.listFigure);
    if (o.visualMagnitude) {
        // A galaxy's V is its B where every B known of it, the entry's own and the published
        // one, says so: where they differ, one of them is the figure mislabelled.
        const bool galaxyBlue = (p.hasBlue || o.hasEntryBlue) &&
                                (!p.hasBlue || GalaxyVisualIsBlue(o.magnitude, p.blue, o.type)) &&
                                (!o.hasEntryBlue || GalaxyVisualIsBlue(o.magnitude, o.entryBlue, o.type));
        using J = PublishedJudgement;
        o.judgement = FainterThanBlue(o.magnitude, p.hasBlue, p.blue, o.type) ? J::FainterThanBlue
                      : GalaxyFainterThanBlue(o.magnitude, p, o.type)         ? J::GalaxyFainterThanBlue
                      : galaxyBlue                                            ? J::GalaxyBlue
                      : visual && o.magnitude - p.visual > kVisualFainterThanPublishedLimit ? J::FainterThanPublished
                      : visual && p.visual - o.magnitude > kVisualBrighterThanPublishedLimit ? J::BrighterThanPublished
                                                                                              : J::Kept;
        const bool far = o.judgement == J::FainterThanPublished || o.judgement == J::BrighterThanPublished;
        if (far && listFigure && o.magnitude == o.listFigure) o.judgement = J::KeptListFigure;
        // Without a published B the estimate below comes from the entry's own.
        if (galaxyBlue && !p.hasBlue) o.visualRefused = true, o.refusedEntryBlue = o.entryBlue;
        o.hasEntryBlue = false;  // judged
        if (o.judgement == J::Kept || o.judgement == J::KeptListFigure) return;
        o.visualMagnitude = false;
        if (listFigure && o.magnitude != o.listFigure) return take(o.listFigure, MagnitudeRule::ListFigure);
    } else if (!visual && o.hasMagnitude && !o.visualRefused && !FainterThanBlue(o.magnitude, p.hasBlue, p.blue, o.type) &&
               !GalaxyFainterThanBlue(o.magnitude, p, o.type)) {
        // A figure without a band (OpenNGC's listed one, mostly the B) stands where no V is
        // published and no B refuses it.
        o.judgement = PublishedJudgement::Kept;
        return;
    } else {
        o.judgement = PublishedJudgement::NotVisual;
    }
    if (visual) return take(visualShown, MagnitudeRule::PublishedVisual);
    // An entry's V its own B refused keeps that B's estimate (below) where no B is published;
    // a figure that is no V stands where nothing published can take its place.
    if (!p.hasBlue || !ShinesByStarlight(o.type)) {
        if (o.judgement == PublishedJudgement::NotVisual) o.judgement = PublishedJudgement::Kept;
        return;
    }
    o.hasMagnitude = true;
    o.visualRefused = false;
    o.magnitude = p.blue - TypicalColourIndex(o.type);
    o.magnitudeRule = MagnitudeRule::PublishedBlueLessColour;
    o.magnitudeSource = p.source;
}

DeepSkyObject FromDso(int catalog, std::uint32_t number, const DsoSource& s) {
    DeepSkyObject o = FromSource(catalog, number, s.type, s.morphology, s.hasMagnitude, s.magnitude, s.sizeA, s.sizeB,
                                 s.ra, s.dec);
    o.hasAngle = s.hasAngle;
    o.angle = s.angle;
    o.distanceKpc = s.distanceKpc;
    if (s.hasMagnitude) {
        o.magnitude = ListedMagnitude(s);
        if (s.visualMagnitude) OwnEntryVisual(o, s);
    }
    return o;
}

// Fills the fields an object lacks from another source's entry of it. An entry more than a
// quarter of a degree (or half the object's size) away describes another object that
// shares the number, and fills nothing.
void FillFrom(DeepSkyObject& o, const DsoSource& s) {
    const double separation = SeparationDegrees(o.ra, o.dec, s.ra, s.dec);
    const double tolerance = std::max(0.25, std::max(o.sizeA, s.sizeA) / 120.0);
    if (separation > tolerance) return;
    if (o.distanceKpc <= 0.0 && s.distanceKpc > 0.0) o.distanceKpc = s.distanceKpc;
    // A visual magnitude comes before any other: OpenNGC as packaged gives the blue one
    // where it has both (M31 4.4 for its V 3.4), which grades objects too faint. Only the
    // entry of the object itself gives it, within an arc minute or a tenth of the object's
    // size (a large cluster's centre is placed less closely: NGC 188's two entries lie 1.5'
    // apart), not a neighbour catalogued under its number (the companion 7' from M87).
    const double ownEntry = std::max(1.0 / 60.0, std::max(o.sizeA, s.sizeA) / 600.0);
    // A V fainter than the entry's own B is refused (NGC 613: B 10.77, "V" 12.71).
    if (s.hasMagnitude && s.visualMagnitude && !o.visualMagnitude && separation <= ownEntry) OwnEntryVisual(o, s);
    if (!o.hasMagnitude && s.hasMagnitude) {
        o.hasMagnitude = true;
        o.magnitude = ListedMagnitude(s);
        o.magnitudeRule = MagnitudeRule::Listed;
    }
    if (o.sizeA <= 0.0 && s.sizeA > 0.0) o.sizeA = s.sizeA, o.sizeB = s.sizeB;
    if (!o.hasAngle && s.hasAngle) o.hasAngle = true, o.angle = s.angle;
    if (o.morphology == 0) o.morphology = MorphologyCode(s.type, s.morphology);
}

// Whether a second designation's record describes its object: of the same kind, of about
// its size (the sources' sizes of one galaxy differ by up to about twice: M76's two NGC
// numbers 1.1' and 2.3'; an unknown size is no difference), and placed on it (within an arc
// minute, or half its size). A record another source placed elsewhere (IC 4948, 3 degrees
// from NGC 6902), of another kind (IC 410, the nebula around the cluster NGC 1893) or of
// another size (NGC 6885, the 20' cluster Caldwell 37, beside the 7.5' NGC 6882) describes
// another object, whatever the packaged OpenNGC identifies it with.
bool OneObject(const DeepSkyObject& second, const DeepSkyObject& object) {
    const double larger = std::max(second.sizeA, object.sizeA);
    const double smaller = std::min(second.sizeA, object.sizeA);
    const bool alike = smaller <= 0.0 || larger <= kSameObjectSizeRatio * smaller;
    const double within = std::max(1.0 / 60.0, larger / 120.0);  // degrees
    return second.type == object.type && alike &&
           SeparationDegrees(second.ra, second.dec, object.ra, object.dec) <= within;
}

void AddOther(CrossReference& r, int catalog, std::uint32_t number) {
    for (int i = 0; i < 3; ++i)
        if (r.otherCatalog[i] == catalog && r.otherNumber[i] == number) return;
    for (int i = 0; i < 3; ++i)
        if (r.otherCatalog[i] <= 0) {
            r.otherCatalog[i] = catalog;
            r.otherNumber[i] = number;
            return;
        }
}

// ---------------------------------------------------------------------------------------
// Stellar level files

void BuildStellarLevels(const BuildInput& in, const std::vector<StarCandidate>& candidates, BuildOutput& out) {
    // Level 0: every bright star by HR number, at its Hipparcos place where one matched.
    for (const StarCandidate& c : candidates) {
        const Star& s = c.star;
        out.levels[0].push_back({static_cast<std::uint32_t>(s.hr), s.ra, s.dec, s.vmag, s.hasBv, s.bv});
    }
    // Levels 1 to 4: the brightest Hipparcos stars, by HIP number.
    std::vector<const HipStar*> hip;
    for (const HipStar& h : in.hipparcos) hip.push_back(&h);
    std::stable_sort(hip.begin(), hip.end(), [](const HipStar* a, const HipStar* b) {
        return a->vmag != b->vmag ? a->vmag < b->vmag : a->hip < b->hip;
    });
    for (int level = 1; level <= 4; ++level) {
        const std::size_t n = std::min(hip.size(), kHipparcosLevelSizes[level - 1]);
        for (std::size_t i = 0; i < n; ++i)
            out.levels[level].push_back({static_cast<std::uint32_t>(hip[i]->hip), hip[i]->ra, hip[i]->dec, hip[i]->vmag,
                                         hip[i]->hasBv, hip[i]->bv});
    }
    // Level 5: the Hipparcos and Tycho stars. The source carries no Tycho numbers, so the
    // stars of this level are numbered 0 (a Tycho level names its stars by Tycho number).
    for (const CatalogStar& s : in.tycho) out.levels[5].push_back({0, s.ra, s.dec, s.vmag, true, s.bv});
}

// ---------------------------------------------------------------------------------------
// Locations

void BuildLocations(const BuildInput& in, BuildOutput& out) {
    for (const Town& t : in.towns) {
        if (t.population < kTownMinimumPopulation) continue;
        auto zone = in.zoneOffsets.find(t.zone);
        if (zone == in.zoneOffsets.end()) {
            ++out.report.townsWithoutZone;
            continue;
        }
        Location l;
        l.country = t.country;
        l.countryCode = t.countryCode;
        l.town = t.name;
        l.latitude = t.latitude;
        l.longitude = t.longitude;
        l.zoneMinutes = zone->second;
        out.locations.push_back(std::move(l));
    }
    // The list shows the country, then the town.
    std::stable_sort(out.locations.begin(), out.locations.end(), [](const Location& a, const Location& b) {
        return a.country != b.country ? a.country < b.country : a.town < b.town;
    });
}

}  // namespace

double TypicalColourIndex(int type) {
    // The median B−V of the deep-sky catalogue's own entries of the kind that give both
    // magnitudes (with a B−V from −0.3 to 1.5), to a tenth: galaxies 0.72 (4930 entries),
    // globular clusters 0.79 (84), open clusters, associations and clusters with nebulosity
    // 0.38 (552), stars 0.57 (86). Planetary and other bright nebulae shine in emission lines
    // and have no typical colour (the catalogue's B−V of its planetary nebulae spreads from
    // 0.0 to 0.9 between its quartiles): their B stands as it is.
    switch (type) {
        case kTypeGalaxy:
        case kTypeGalaxyCluster: return 0.7;
        case kTypeGlobularCluster:
        case kTypeGlobularClusterInGalaxy:
        case kTypeGlobularClusterLmc:
        case kTypeGlobularClusterSmc: return 0.8;
        case kTypeAsterism:
        case kTypeOpenCluster:
        case kTypeOpenClusterLmc:
        case kTypeOpenClusterSmc:
        case kTypeClusterNebula:
        case kTypeClusterNebulaInGalaxy:
        case kTypeClusterNebulaLmc:
        case kTypeClusterNebulaSmc: return 0.4;
        default: return type >= kTypeStar && type <= kTypeVariableStar ? 0.6 : 0.0;
    }
}

bool ShinesByStarlight(int type) {
    return type == kTypeGalaxy || type == kTypeGalaxyCluster || (type >= kTypeAsterism && type <= kTypeClusterNebulaSmc) ||
           (type >= kTypeStar && type <= kTypeVariableStar);
}

std::string DescribeMagnitudeRules(const std::vector<DeepSkyObject>& objects,
                                   const std::vector<PublishedSource>& publishedSources) {
    struct Rule {
        MagnitudeRule rule;
        const char* text;
        bool named;  // the designations are listed
    };
    static const Rule kRules[] = {
        {MagnitudeRule::PublishedCluster,
         "a globular cluster's integrated V from the published magnitudes (a catalogue's V of one is its core's)",
         false},
        {MagnitudeRule::CatalogueVisual, "the V of the object's own entry in the deep-sky catalogue", false},
        {MagnitudeRule::PublishedVisual,
         "the V of the published magnitudes (a galaxy's no fainter than its published B), where no entry gives one, "
         "or its V is fainter than a B of the object (starlight; a galaxy's published B at all) or than that published "
         "V by more than 0.3, or brighter than it by more than 0.5, or is a galaxy's less than 0.1 brighter than its B",
         false},
        {MagnitudeRule::MessierList, "the Messier list's visual magnitude (no source gives a V)", true},
        {MagnitudeRule::ListFigure,
         "the published figure of the object's list (the Messier list's visual magnitude, or the V of the Caldwell "
         "object's own entry in the deep-sky catalogue), where the object's V gave way beside the published magnitudes",
         true},
        {MagnitudeRule::PublishedBlueLessColour,
         "the B of the published magnitudes less the B-V typical of its kind (no source gives a V that can be one)",
         true},
        {MagnitudeRule::BlueLessColour,
         "the B of the object's own entry in the deep-sky catalogue less the B-V typical of its kind (its V was fainter "
         "than that B by more than 0.3, or a galaxy's less than 0.1 brighter where no published B is known)",
         true},
        {MagnitudeRule::Listed, "the magnitude a source lists without naming its band (OpenNGC's, mostly a B)", false},
        {MagnitudeRule::None, "none: shown without a magnitude or a visibility grade", false},
    };
    std::map<std::string, int> servedBySource;
    for (const DeepSkyObject& o : objects)
        if (!o.magnitudeSource.empty()) ++servedBySource[o.magnitudeSource];
    std::string text = "Magnitudes of the " + std::to_string(objects.size()) +
                        " object records (velkarion_obj_18k.ppc), by the rule that gave each:\n";
    for (const Rule& r : kRules) {
        std::vector<std::string> names;
        std::map<std::string, int> bySource;
        for (const DeepSkyObject& o : objects)
            if (o.magnitudeRule == r.rule) {
                names.push_back(Designation(o.catalog, o.number));
                if (!o.magnitudeSource.empty()) ++bySource[o.magnitudeSource];
            }
        text += "  " + std::to_string(names.size()) + ": " + r.text;
        for (auto s = bySource.begin(); s != bySource.end(); ++s)
            text += (s == bySource.begin() ? "; by source: " : ", ") + s->first + " " + std::to_string(s->second);
        text += "\n";
        if (!r.named || names.empty()) continue;
        // The designations, wrapped.
        std::string line = "   ";
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::string item = " " + names[i] + (i + 1 < names.size() ? "," : "");
            if (line.size() + item.size() > 90) {
                text += line + "\n";
                line = "   ";
            }
            line += item;
        }
        text += line + "\n";
    }
    // How the published rows judged the figures the sources before them gave.
    static const std::pair<PublishedJudgement, const char*> kJudgements[] = {
        {PublishedJudgement::Kept, "stood beside the published V and B"},
        {PublishedJudgement::KeptListFigure,
         "stood as the figure the object's list publishes, though more than 0.5 brighter or 0.3 fainter than the "
         "published V"},
        {PublishedJudgement::FainterThanBlue, "gave way: a V fainter than the published B by more than 0.3"},
        {PublishedJudgement::GalaxyFainterThanBlue, "gave way: a galaxy's figure fainter than its published B"},
        {PublishedJudgement::GalaxyBlue, "gave way: a galaxy's V less than 0.1 brighter than every B known of it"},
        {PublishedJudgement::FainterThanPublished, "gave way: a V more than 0.3 fainter than the published V"},
        {PublishedJudgement::BrighterThanPublished, "gave way: a V more than 0.5 brighter than the published V"},
        {PublishedJudgement::NotVisual, "gave way: no V (a figure without a band, or none)"},
    };
    std::map<PublishedJudgement, int> judged;
    for (const DeepSkyObject& o : objects) ++judged[o.judgement];
    text += "The figures of the object records that a published row judged (a globular cluster's integrated V "
            "aside), by what became of them:\n";
    for (const auto& [judgement, what] : kJudgements)
        text += "  " + std::to_string(judged[judgement]) + ": " + what + "\n";
    if (publishedSources.empty()) return text;
    text += "The published magnitudes (tools/catalog_builder/published_magnitudes.tsv, made by\n"
            "make_published_magnitudes.py beside it), by source, with the objects each served:\n";
    for (const PublishedSource& s : publishedSources) {
        const auto served = servedBySource.find(s.name);
        text += "  " + s.name + ", " + std::to_string(served == servedBySource.end() ? 0 : served->second) +
                " objects: " + s.description + "\n";
    }
    return text;
}

std::string ListObjectFigures(const std::vector<DeepSkyObject>& objects) {
    static const std::map<MagnitudeRule, const char*> kNames = {
        {MagnitudeRule::None, "None"},
        {MagnitudeRule::PublishedCluster, "PublishedCluster"},
        {MagnitudeRule::CatalogueVisual, "CatalogueVisual"},
        {MagnitudeRule::PublishedVisual, "PublishedVisual"},
        {MagnitudeRule::MessierList, "MessierList"},
        {MagnitudeRule::ListFigure, "ListFigure"},
        {MagnitudeRule::PublishedBlueLessColour, "PublishedBlueLessColour"},
        {MagnitudeRule::BlueLessColour, "BlueLessColour"},
        {MagnitudeRule::Listed, "Listed"},
    };
    std::string text;
    char figure[32];
    for (const DeepSkyObject& o : objects) {
        if (o.hasMagnitude) std::snprintf(figure, sizeof figure, "%.2f", o.magnitude);
        text += Designation(o.catalog, o.number) + "\t" + (o.hasMagnitude ? figure : "-") + "\t" +
                kNames.at(o.magnitudeRule) + (o.judgement == PublishedJudgement::KeptListFigure ? "\tlist" : "") + "\n";
    }
    return text;
}

int CatalogCodeOfPrefix(const std::string& prefix) {
    // The sources' own spellings of the table's prefixes.
    static const std::pair<const char*, int> kSpellings[] = {{"ACO", 1}, {"St", 56}, {"VdB", 64}, {"VdBHa", 65}};
    for (const auto& [p, code] : kSpellings)
        if (prefix == p) return code;
    if (prefix.empty() || prefix == "None") return -1;
    for (int code = 1; code < kCatalogCount; ++code)
        if (prefix == CatalogTable[code].prefix) return code;
    return -1;
}

// The star table's own conversions, so that the index and the table agree to the unit.
std::int32_t HoursToFixed(double hours) { return HoursToFixedAngle(hours); }
std::int32_t DegreesToFixed(double degrees) { return DegreesToFixedAngle(degrees); }

int ConstellationOf(double raHours, double decDegrees) {
    int c = FindConstellation(raHours, decDegrees, kJ2000);
    return c < 0 ? 0 : c;
}

std::string StarDisplayName(const Star& s) {
    std::string con(ConstellationAbbreviation(s.constellation));
    std::string name;
    if (s.bayer >= 0) {
        name = std::string(GreekName(s.bayer));
        if (s.superscript > 0) name += std::to_string(s.superscript);
        name += " " + con;
    } else if (s.flamsteed > 0) {
        name = std::to_string(s.flamsteed) + " " + con;
    } else {
        name = "HR " + std::to_string(s.hr);
    }
    if (name.size() > 17) name.resize(17);
    return name;
}

BuildOutput BuildCatalogs(const BuildInput& in) {
    BuildOutput out;
    BuildReport& report = out.report;

    // Stars, their figures and names.
    std::vector<StarCandidate> candidates = ResolveStars(in, report);
    KeepProperNamesOnce(candidates);
    std::vector<MatchedSegment> segments = MatchLines(in, candidates, report);
    std::vector<int> chosen = ChooseDefaultStars(candidates, in.starTableSize);
    std::unordered_map<int, int> tableIndex;  // candidate → table index
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        tableIndex[chosen[i]] = static_cast<int>(i);
        out.stars.push_back(candidates[static_cast<std::size_t>(chosen[i])].star);
    }
    for (const MatchedSegment& m : segments) {
        auto a = tableIndex.find(m.a), b = tableIndex.find(m.b);
        if (a == tableIndex.end() || b == tableIndex.end()) {
            ++report.lineSegmentsDropped[m.set];
            continue;
        }
        Line l;
        l.set = m.set;
        l.star1 = a->second;
        l.star2 = b->second;
        l.constellation = m.constellation >= 0 ? m.constellation : out.stars[static_cast<std::size_t>(l.star1)].constellation;
        out.lines.push_back(l);
    }
    std::stable_sort(out.lines.begin(), out.lines.end(), [](const Line& a, const Line& b) { return a.set < b.set; });
    // A designation two records share (a bright star and its companion or component, listed
    // apart: Delta Ori and Delta Ori C, Alpha Gem and Castor B) names the brightest alone; the
    // other, which the catalogue marks by no component letter here, goes by its HR number. A
    // proper name the sources give two records went to the brightest (NameStars), the other
    // going by its designation under the same rule (Alpha2 Cru beside Acrux).
    std::map<std::string, const Star*> brightestOf;
    for (const StarCandidate& c : candidates) {
        if (c.star.bayer < 0 && c.star.flamsteed <= 0) continue;
        const Star*& holder = brightestOf[StarDisplayName(c.star)];
        if (!holder || Brighter(c.star, *holder)) holder = &c.star;
    }
    for (std::size_t i = 0; i < out.stars.size(); ++i) {
        const Star& s = out.stars[i];
        std::string name = s.properName.empty() ? StarDisplayName(s) : s.properName.substr(0, 17);
        if (s.properName.empty() && (s.bayer >= 0 || s.flamsteed > 0) && brightestOf[name]->hr != s.hr)
            name = "HR " + std::to_string(s.hr);
        out.starNames.push_back({name, static_cast<int>(i)});
    }
    std::stable_sort(out.starNames.begin(), out.starNames.end(),
                     [](const StarName& a, const StarName& b) { return a.name < b.name; });

    // Deep-sky objects of the program's catalogs.
    std::map<Key, DeepSkyObject> objects;
    std::map<std::string, const DsoSource*> listSources;  // "M 45", "C 41": the source's own entries
    std::vector<std::pair<Key, std::string>> aliases;
    // OpenNGC first: it has every NGC and IC object with its size and kind; the other source
    // adds its morphology and the catalogs beyond NGC and IC.
    SkyGrid openNgcGrid;
    for (std::size_t i = 0; i < in.openNgc.size(); ++i)
        if (in.openNgc[i].type != "dup") openNgcGrid.Add(static_cast<int>(i), in.openNgc[i].ra, in.openNgc[i].dec);
    std::vector<std::pair<Key, Key>> duplicates;
    std::vector<std::pair<Key, Key>> uncountedAliases;  // designations kept as cross references only
    for (const DsoSource& s : in.openNgc) {
        int code = CatalogCodeOfPrefix(s.prefix);
        Key key{code, static_cast<std::uint32_t>(s.number)};
        if (code < 0 || objects.count(key)) continue;
        if (s.type == "dup") {
            // A second designation of the object at the same place (within 2″).
            int p = openNgcGrid.Nearest(s.ra, s.dec, 2.0 / 3600.0, [](int) { return true; });
            if (p >= 0) {
                const DsoSource& primary = in.openNgc[static_cast<std::size_t>(p)];
                duplicates.push_back({key, Key{CatalogCodeOfPrefix(primary.prefix),
                                               static_cast<std::uint32_t>(primary.number)}});
            }
            continue;
        }
        DeepSkyObject o = FromDso(code, key.second, s);
        o.commonName = s.commonName;
        if (!s.alias.empty()) aliases.push_back({key, s.alias});
        objects.emplace(key, std::move(o));
    }
    for (const DsoSource& s : in.objects) {
        if (s.prefix == "M" || s.prefix == "C") {
            listSources.emplace(s.prefix + " " + std::to_string(s.number), &s);
            continue;
        }
        int code = CatalogCodeOfPrefix(s.prefix);
        if (code < 0 || s.number <= 0) {
            ++report.objectsSkipped;
            continue;
        }
        Key key{code, static_cast<std::uint32_t>(s.number)};
        std::string id = s.prefix + " " + std::to_string(s.number);
        std::string name;
        if (auto n = in.objectNames.find(id); n != in.objectNames.end()) name = n->second;
        else if (auto a = in.objectNames.find(s.alias); !s.alias.empty() && a != in.objectNames.end())
            name = a->second;
        if (auto it = objects.find(key); it != objects.end()) {
            DeepSkyObject& o = it->second;
            if (o.morphology == 0) o.morphology = MorphologyCode(s.type, s.morphology);
            if (o.commonName.empty()) o.commonName = name;
            continue;
        }
        DeepSkyObject o = FromDso(code, key.second, s);
        o.commonName = name;
        if (!s.alias.empty()) aliases.push_back({key, s.alias});
        objects.emplace(key, std::move(o));
    }

    // Duplicate designations are objects of their own too, so that either number finds it.
    for (const auto& [dup, primary] : duplicates) {
        auto it = objects.find(primary);
        if (it == objects.end() || objects.count(dup)) continue;
        DeepSkyObject o = it->second;
        o.catalog = dup.first;
        o.number = dup.second;
        objects.emplace(dup, std::move(o));
    }

    // The deep-sky catalogue of stellarium-data fills what the sources above lack: the
    // distances, its visual (V) magnitudes wherever its entry of the object has one, and
    // magnitudes, sizes, angles and morphology where they have none. Its
    // objects of catalogs they lack become records: each designation in a program catalog
    // gets one, so that a lookup by any of its numbers finds the object. The designation
    // already present (else the catalogue's first) is the object's own record; the others
    // are further designations, drawn once. UGC numbers of NGC and IC galaxies stay cross
    // references only: as records they would take the object file past what the chart's
    // index can address.
    std::map<int, const DsoSource*> messierEntries;  // the catalogue's entry of each Messier object
    std::map<int, const DsoSource*> caldwellEntries;  // and of each Caldwell object
    for (const CatalogObject& c : in.catalogObjects) {
        std::vector<Key> keys;
        bool ngcOrIc = false;
        for (const auto& [prefix, number] : c.designations) {
            if (prefix == "M") messierEntries.emplace(number, &c.data);
            if (prefix == "C") caldwellEntries.emplace(number, &c.data);
            if (prefix == "M" || prefix == "C") continue;  // list designations: the lists and cross references
            int code = CatalogCodeOfPrefix(prefix);
            if (code < 0 || number <= 0) continue;
            keys.push_back(Key{code, static_cast<std::uint32_t>(number)});
            if (code == kCatalogNgc || code == kCatalogIc) ngcOrIc = true;
        }
        if (keys.empty()) continue;
        Key primary = keys.front();
        for (const Key& k : keys)
            if (objects.count(k)) {
                primary = k;
                break;
            }
        auto [it, added] = objects.emplace(primary, FromDso(primary.first, primary.second, c.data));
        if (!added) FillFrom(it->second, c.data);
        for (const Key& k : keys) {
            if (k == primary) continue;
            if (auto other = objects.find(k); other != objects.end()) {
                FillFrom(other->second, c.data);
                continue;
            }
            if (k.first == kCatalogUgc && ngcOrIc) {
                uncountedAliases.push_back({primary, k});
                continue;
            }
            DeepSkyObject o = objects.at(primary);
            o.catalog = k.first;
            o.number = k.second;
            objects.emplace(k, std::move(o));
            duplicates.push_back({k, primary});
        }
    }
    // Whatever a source wrote into a dark nebula's magnitude, it is no brightness.
    for (auto& [key, o] : objects)
        if (o.type == kTypeDarkNebula) o.hasMagnitude = false;

    std::map<int, const MessierEntry*> messierByNumber;
    for (const MessierEntry& m : in.messier) messierByNumber[m.messier] = &m;

    // The fixed lists must resolve: objects the catalogs lack come from the source's own list
    // entries ("M 45", "C 41") or its Messier table.
    auto ensure = [&](CatalogKey k, const char* listPrefix, int listNumber) {
        Key key{static_cast<int>(k.catalog), k.number};
        if (objects.count(key)) return;
        std::string listId = listPrefix ? std::string(listPrefix) + " " + std::to_string(listNumber) : "";
        DeepSkyObject o;
        bool found = false;
        if (auto it = listSources.find(listId); !listId.empty() && it != listSources.end()) {
            o = FromDso(key.first, key.second, *it->second);
            found = true;
        } else if (auto m = messierByNumber.find(listNumber);
                   listPrefix && std::string(listPrefix) == "M" && m != messierByNumber.end()) {
            const MessierEntry& s = *m->second;
            o = FromSource(key.first, key.second, s.type, "", s.hasMagnitude, s.magnitude, s.sizeA, s.sizeB, s.ra, s.dec);
            if (s.hasMagnitude) TakeVisual(o, s.magnitude, MagnitudeRule::MessierList);
            o.commonName = s.commonName;
            found = true;
        }
        if (!found) {
            report.missingListObjects.push_back(Designation(key.first, key.second));
            return;
        }
        // The SAO catalog holds double stars only.
        if (key.first == kCatalogSao) o.type = kTypeDoubleStar;
        if (auto n = in.objectNames.find(listId); o.commonName.empty() && n != in.objectNames.end())
            o.commonName = n->second;
        objects.emplace(key, std::move(o));
    };
    for (int i = 0; i < 110; ++i) ensure(kMessierKeys[i], "M", i + 1);
    for (int i = 0; i < 109; ++i) ensure(kCaldwellKeys[i], "C", i + 1);
    for (const CatalogKey& k : kHerschelKeys) ensure(k, nullptr, 0);
    for (const CatalogKey& k : kBestNgcKeys) ensure(k, nullptr, 0);

    // A Messier object's V is that of the catalogue's entry of the Messier object where it
    // has one (M24 is the star cloud, V 4.6, not the cluster NGC 6603 of 11.1 whose record it
    // shares), else that of its record's own entry. The Messier list's visual magnitude only
    // where no source gives a V (or only one fainter than its B: M15's 6.3 beside a B of 3.0).
    // Messier common names where the catalogs have none.
    for (int i = 0; i < 110; ++i) {
        auto o = objects.find(Key{static_cast<int>(kMessierKeys[i].catalog), kMessierKeys[i].number});
        if (o == objects.end()) continue;
        DeepSkyObject& object = o->second;
        auto m = messierByNumber.find(i + 1);
        if (m != messierByNumber.end() && object.commonName.empty()) object.commonName = m->second->commonName;
        if (object.type == kTypeDarkNebula) continue;
        auto entry = messierEntries.find(i + 1);
        if (entry != messierEntries.end() && entry->second->hasMagnitude && entry->second->visualMagnitude &&
            (VisualBelievable(*entry->second) || !object.visualMagnitude))
            OwnEntryVisual(object, *entry->second);
        if (m != messierByNumber.end() && m->second->hasMagnitude && !object.visualMagnitude)
            TakeVisual(object, m->second->magnitude, MagnitudeRule::MessierList);
        if (m != messierByNumber.end() && m->second->hasMagnitude)
            object.hasListFigure = true, object.listFigure = m->second->magnitude;
    }
    // No list of the Caldwell objects' figures is packaged: a Caldwell object's published
    // figure is the V of the catalogue's entry that carries its Caldwell number.
    for (int i = 0; i < 109; ++i) {
        auto o = objects.find(Key{static_cast<int>(kCaldwellKeys[i].catalog), kCaldwellKeys[i].number});
        auto entry = caldwellEntries.find(i + 1);
        if (o == objects.end() || o->second.type == kTypeDarkNebula || entry == caldwellEntries.end()) continue;
        const DsoSource& e = *entry->second;
        if (e.hasMagnitude && e.visualMagnitude && VisualBelievable(e))
            o->second.hasListFigure = true, o->second.listFigure = e.magnitude;
    }
    std::map<Key, const PublishedMagnitude*> publishedByKey;
    for (const PublishedMagnitude& p : in.published.rows) {
        // A Messier row ("M 40") is the list's object, whatever catalog holds it (SAO 28353).
        if (p.prefix == "M") {
            if (p.number >= 1 && p.number <= 110) {
                const CatalogKey& k = kMessierKeys[p.number - 1];
                publishedByKey[Key{static_cast<int>(k.catalog), k.number}] = &p;
            }
            continue;
        }
        const int code = CatalogCodeOfPrefix(p.prefix);
        if (code > 0) publishedByKey[Key{code, static_cast<std::uint32_t>(p.number)}] = &p;
    }
    // A second designation of an object that the current OpenNGC release publishes in place of
    // the packaged one (NGC 6057 for the galaxy NGC 6053 0.4" away) gives the object its row.
    for (const auto& [dup, primary] : duplicates) {
        auto d = objects.find(dup);
        auto o = objects.find(primary);
        if (d == objects.end() || o == objects.end() || !OneObject(d->second, o->second)) continue;
        if (auto p = publishedByKey.find(dup); p != publishedByKey.end() && !publishedByKey.count(primary))
            publishedByKey[primary] = p->second;
    }
    for (auto& [key, o] : objects) {
        auto p = publishedByKey.find(key);
        if (p != publishedByKey.end() && o.type != kTypeDarkNebula) ApplyPublishedMagnitude(o, *p->second);
    }
    out.publishedSources = in.published.sources;

    // A refused V with no other source's V in its place: the entry's B less the B−V typical of
    // the object's kind. So too a galaxy's V that its entry's own B, the only B known of it,
    // shows to be that B.
    for (auto& [key, o] : objects) {
        if (o.magnitudeRule == MagnitudeRule::CatalogueVisual && o.hasEntryBlue &&
            GalaxyVisualIsBlue(o.magnitude, o.entryBlue, o.type)) {
            o.visualMagnitude = false;
            o.visualRefused = true;
            o.refusedEntryBlue = o.entryBlue;
        }
        if (o.visualRefused && !o.visualMagnitude && o.type != kTypeDarkNebula) {
            o.hasMagnitude = true;
            o.magnitude = o.refusedEntryBlue - TypicalColourIndex(o.type);
            o.magnitudeRule = MagnitudeRule::BlueLessColour;
        }
        if (!o.hasMagnitude) o.magnitudeRule = MagnitudeRule::None;
    }
    // A second designation of an object shows the object's figure, judged as above (IC 26 is
    // NGC 135: not another source's 12.04 beside the galaxy's 15.01), whatever entry of it a
    // later source filled in. Only where the two records are one object, of one kind and size:
    // a record another source describes as another object keeps its own figure (NGC 6885, the
    // 20' cluster Caldwell 37, which the packaged OpenNGC lists as a second designation of the
    // 7.5' NGC 6882), and so does one the current OpenNGC release publishes a row of its own
    // for where the object has its own too.
    for (const auto& [dup, primary] : duplicates) {
        auto d = objects.find(dup);
        auto o = objects.find(primary);
        if (d == objects.end() || o == objects.end() || !OneObject(d->second, o->second) ||
            (publishedByKey.count(dup) && publishedByKey.at(dup) != publishedByKey.at(primary)))
            continue;
        d->second.hasMagnitude = o->second.hasMagnitude;
        d->second.magnitude = o->second.magnitude;
        d->second.visualMagnitude = o->second.visualMagnitude;
        d->second.magnitudeRule = o->second.magnitudeRule;
        d->second.magnitudeSource = o->second.magnitudeSource;
        d->second.judgement = o->second.judgement;
    }

    for (auto& [key, o] : objects) out.objects.push_back(o);  // the map keeps (catalog, number) order
    if (out.objects.size() > kMaxObjectRecords)
        report.error = "the object file would hold " + std::to_string(out.objects.size()) + " records, more than the " +
                       std::to_string(kMaxObjectRecords) + " the chart's index can address";

    // The small file: every list object, then the brightest NGC and IC objects.
    std::set<Key> small;
    auto addList = [&](const CatalogKey* keys, int n) {
        for (int i = 0; i < n; ++i) {
            Key k{static_cast<int>(keys[i].catalog), keys[i].number};
            if (objects.count(k)) small.insert(k);
        }
    };
    addList(kMessierKeys, 110);
    addList(kCaldwellKeys, 109);
    addList(kHerschelKeys, 400);
    addList(kBestNgcKeys, 110);
    std::vector<const DeepSkyObject*> bright;
    for (const DeepSkyObject& o : out.objects)
        if ((o.catalog == kCatalogNgc || o.catalog == kCatalogIc) && o.hasMagnitude) bright.push_back(&o);
    std::stable_sort(bright.begin(), bright.end(),
                     [](const DeepSkyObject* a, const DeepSkyObject* b) { return a->magnitude < b->magnitude; });
    for (const DeepSkyObject* o : bright) {
        if (small.size() >= kSmallObjectFileSize) break;
        small.insert(Key{o->catalog, o->number});
    }
    for (const Key& k : small) out.smallObjects.push_back(objects.at(k));

    // The chart's index over the large file, by declination; a duplicate designation is not
    // drawn a second time.
    std::set<Key> duplicateKeys;
    for (const auto& d : duplicates) duplicateKeys.insert(d.first);
    for (std::size_t i = 0; i < out.objects.size(); ++i) {
        const DeepSkyObject& o = out.objects[i];
        if (duplicateKeys.count(Key{o.catalog, o.number})) continue;
        IndexEntry e;
        e.number = o.number;
        e.catalog = o.catalog;
        e.record = static_cast<int>(i);
        // From the record's single-precision place, as the program converts it.
        e.ra = HoursToFixed(static_cast<float>(o.ra));
        e.dec = DegreesToFixed(static_cast<float>(o.dec));
        e.type = o.type;
        e.limit = o.hasMagnitude ? static_cast<int>(std::lround(o.magnitude * 10.0)) : kUnknownMagnitudeLimit;
        e.limit = std::clamp(e.limit, -300, 990);
        out.index.push_back(e);
    }
    std::stable_sort(out.index.begin(), out.index.end(), [](const IndexEntry& a, const IndexEntry& b) {
        return a.dec != b.dec ? a.dec < b.dec : a.ra < b.ra;
    });

    // Cross references: list designations both ways, the source's own aliases, common
    // names of objects and proper names of HR stars.
    std::map<Key, CrossReference> refs;
    auto ref = [&](Key k) -> CrossReference& {
        CrossReference& r = refs[k];
        r.keyCatalog = k.first;
        r.keyNumber = k.second;
        return r;
    };
    auto link = [&](int listCatalog, std::uint32_t listNumber, CatalogKey target) {
        Key t{static_cast<int>(target.catalog), target.number};
        Key l{listCatalog, listNumber};
        if (t == l) return;
        AddOther(ref(l), t.first, t.second);
        AddOther(ref(t), l.first, l.second);
    };
    for (int i = 0; i < 110; ++i) link(kCatalogMessier, static_cast<std::uint32_t>(i + 1), kMessierKeys[i]);
    for (int i = 0; i < 109; ++i) link(kCatalogCaldwell, static_cast<std::uint32_t>(i + 1), kCaldwellKeys[i]);
    for (const auto& [key, alias] : aliases) {
        std::string prefix;
        int number = 0;
        if (!SplitDesignation(alias, prefix, number)) continue;
        int code = CatalogCodeOfPrefix(prefix);
        if (code < 0) continue;
        AddOther(ref(key), code, static_cast<std::uint32_t>(number));
    }
    for (const auto& [dup, primary] : duplicates) {
        if (!objects.count(dup) || !objects.count(primary)) continue;
        // One way only: a tap on either record then names the object by its main number.
        AddOther(ref(dup), primary.first, primary.second);
    }
    for (const auto& [primary, alias] : uncountedAliases) AddOther(ref(primary), alias.first, alias.second);
    for (const DeepSkyObject& o : out.objects)
        if (!o.commonName.empty()) ref(Key{o.catalog, o.number}).name = o.commonName;
    for (auto& [key, r] : refs)
        if (r.name.empty() && (key.first == kCatalogMessier || key.first == kCatalogCaldwell)) {
            // The list designation carries its object's common name.
            if (auto t = objects.find(Key{r.otherCatalog[0], r.otherNumber[0]}); t != objects.end())
                r.name = t->second.commonName;
        }
    for (const StarCandidate& c : candidates)
        if (!c.star.properName.empty()) ref(Key{kCatalogHr, static_cast<std::uint32_t>(c.star.hr)}).name = c.star.properName;
    for (auto& [key, r] : refs) out.crossReferences.push_back(r);

    for (const std::string& m : report.missingListObjects) report.warnings.push_back("list object missing: " + m);

    BuildStellarLevels(in, candidates, out);
    BuildLocations(in, out);

    // The Moon, Mars and minor-body databases: the marker file's landers, then the later.
    std::vector<LandingSite> landers = in.landers;
    for (const LandingSite& l : LaterLandingSites()) landers.push_back(l);
    out.moonFeatures = BuildMoonFeatures(in.gazetteer);
    out.marsFeatures = in.gazetteer.empty() ? std::vector<MarsFeatureRecord>{} : BuildMarsFeatures(in.gazetteer, landers);
    out.comets = BuildCometRecords(in.minorBodies, &report.minorBodiesSkipped);
    return out;
}

}  // namespace catalog_builder
