#include "scope/mount_dispatcher.h"

#include <cmath>
#include <cstdio>

#include "astro/horizontal.h"
#include "astro/separation.h"
#include "astro/time_scales.h"
#include "catalog/display_angles.h"
#include "catalog/pointing_place.h"
#include "core/angle_units.h"
#include "core/report.h"
#include "core/settings.h"
#include "scope/alignment_model.h"
#include "scope/encoder_boxes.h"
#include "scope/lx200.h"
#include "scope/mount_link.h"
#include "scope/nexstar.h"
#include "scope/mount_drivers.h"
#include "scope/pointing_model.h"
#include "scope/serial_port.h"
#include "shell/form_dispatcher.h"
#include "shell/utilities.h"

std::uint32_t scopeInUse = 0;

namespace {

MountDispatchLinks links;

int Drive() { return preferences.word[pref::scopeDrive]; }
int MountType() { return preferences.word[pref::mountType]; }
bool TwoStarMethod() { return preferences.word[pref::alignMethod] == 0; }
bool KnownDrive(int drive) { return drive >= 0 && drive <= 20; }

bool IsEncoderCode(int drive) {
    switch (drive) {
        case 1: case 3: case 4: case 11: case 12: case 16: return true;
        default: return false;
    }
}

void OpenForm(int formId) {
    if (links.openForm) links.openForm(formId);
    else GotoForm(FormIdOf(formId));
}

bool ChartFollowsMount() { return links.chartFollowsMount && links.chartFollowsMount(); }

// The local clock time of an instant as an angle, degrees (hours × 15).
double ClockDegrees(const Instant& when) { return (when.hour + when.minute / 60.0 + when.second / 3600.0) * 15.0; }

// The row of the rate, move and stop operations of a drive code: its own family for the
// drives that slew, the emulated mount for the others; false outside 0..20.
bool MotionDriver(int drive, MountDriver** driver, bool* emulated) {
    *emulated = false;
    switch (drive) {
        case 2: case 5: case 17: *driver = &DriverOf(MountFamily::Lx200); return true;
        case 9: case 10: case 15: case 20: *driver = &DriverOf(MountFamily::NexStar); return true;
        case 14: *driver = &DriverOf(MountFamily::Takahashi); return true;
        case 18: *driver = &DriverOf(MountFamily::SiderealTech); return true;
        default:
            if (!KnownDrive(drive)) return false;
            *driver = &DriverOf(MountFamily::Emulated);
            *emulated = true;
            return true;
    }
}

// Reads the mount: an alt-azimuth reading (degrees) for the boxes and SiderealTech on an
// alt-azimuth mount, else right ascension in hours. `altAz` tells which.
std::uint32_t QueryDriver(int drive, MountDriver& driver, double* first, double* second, bool* altAz) {
    const bool altAzMount = MountType() != 0;
    *altAz = (IsEncoderCode(drive) || drive == 0 || drive == 18) && altAzMount;
    return *altAz ? driver.queryAltAz(first, second) : driver.queryEQ(first, second);
}

// The fitted pointing model on a GoTo target. The model holds degrees of the mount's own
// axes: right ascension × 15 and declination on an equatorial mount; azimuth and altitude
// on an alt-azimuth mount, whose correction goes back to the target through the site's
// horizon now.
void CorrectByPointingModel(const Observer& observer, const Instant& now, double azimuth, double altitude, double* raHours, double* decDeg) {
    if (MountType() == 0) {
        double first = *raHours * 15.0;
        if (ApplyPointingModel(&first, decDeg) == 0) *raHours = first / 15.0;
        return;
    }
    double az = azimuth;
    double alt = altitude;
    if (ApplyPointingModel(&az, &alt) != 0) return;
    const double lst = LocalSiderealTime(observer, now);
    double ra0 = 0.0, dec0 = 0.0, ra1 = 0.0, dec1 = 0.0;
    HorizontalToEquatorial(observer, lst, azimuth * kDegToRadRounded, altitude * kDegToRadRounded, &ra0, &dec0);
    HorizontalToEquatorial(observer, lst, az * kDegToRadRounded, alt * kDegToRadRounded, &ra1, &dec1);
    *raHours += std::remainder(ra1 - ra0, 24.0);
    *decDeg += dec1 - dec0;
}

}  // namespace

MountDispatchLinks SetMountDispatchLinks(const MountDispatchLinks& replacement) {
    const MountDispatchLinks previous = links;
    links = replacement;
    return previous;
}

namespace {

// The family of the chosen drive code, or the message for code 0 or an unknown code.
bool SelectedFamily(const char* noDrive, const char* unknown, MountFamily* family) {
    const int drive = Drive();
    if (drive == 0) {
        ShowMessage(noDrive, "");
        return false;
    }
    if (!MountFamilyOfDrive(drive, family)) {
        ShowMessage(unknown, "");
        return false;
    }
    return true;
}

}  // namespace

void EmulateUnlessMountChosen() {
    telescopeEmulation = Drive() == 0 || ScopePortSetting() == 0 ? 1 : 0;
}

std::uint32_t ScopeConnect(const Observer& observer) {
    if (telescopeEmulation == 1) return 1;
    MountFamily family;
    if (!SelectedFamily("Sorry, no scope drive is selected", "Unknown scope drive", &family)) return 0;
    return DriverOf(family).connect(observer);
}

std::uint32_t ScopeDisconnect() {
    MountFamily family;
    if (!SelectedFamily("Disconnect scope not supported", "Unknown scope drive.", &family)) return 0;
    return DriverOf(family).disconnect();
}

std::uint32_t ScopeGetPosition(const Observer& observer, double* first, double* second) {
    if (!ScopeConnect(observer)) return 0;
    const int drive = Drive();
    MountFamily family = MountFamily::Encoder;  // code 0: the emulated box
    if (drive != 0 && !MountFamilyOfDrive(drive, &family)) {
        ShowMessage("Unknown scope drive", "");
        return 0;
    }
    bool altAz = false;
    const std::uint32_t read = QueryDriver(drive, DriverOf(family), first, second, &altAz);
    if (read == 1) {
        if (IsAligned() && TwoStarMethod()) {
            const double axis1 = altAz ? *first : *first * 15.0;
            MountToSky(ClockDegrees(DeviceClockInstant(observer)), axis1, *second, first, second);
        } else if (altAz && !IsAligned()) {
            HorizontalToEquatorial(observer, LocalSiderealTime(observer, DeviceClockInstant(observer)), *first * kDegToRadRounded, *second * kDegToRadRounded,
                                   first, second);
        }
    }
    return read == 1 ? 1 : 0;
}

std::uint32_t ScopeReadPositionOnce(const Observer& observer, double* first, double* second) {
    *first = 0.0;
    *second = 0.0;
    const int drive = Drive();
    if (drive == 0) {
        ShowMessage("No drive is selected in Preference", "");
        return 0;
    }
    MountFamily family;
    if (!MountFamilyOfDrive(drive, &family)) return 0;
    MountDriver& driver = DriverOf(family);
    if (family == MountFamily::Takahashi) driver.setSiderealTime(LocalSiderealTime(observer, DeviceClockInstant(observer)));
    const std::uint32_t connected = driver.connect(observer);
    if (!connected) return 0;

    std::uint32_t read = 0;
    const char* failure = "";
    switch (family) {
        case MountFamily::Encoder:
            if (MountType() == 0) {
                read = driver.queryEQ(first, second);
                failure = "Failed to get Encoder RA and Dec";
            } else if (MountType() == 1 || MountType() == 2) {
                read = driver.queryAltAz(first, second);
                failure = "Failed to get Encoder Az and Alt";
            } else {
                read = connected;
            }
            break;
        case MountFamily::SiderealTech: {
            bool altAz = false;
            read = QueryDriver(drive, driver, first, second, &altAz);
            failure = "Failed to get SiderealTech RA and Dec";
            break;
        }
        default:
            read = driver.queryEQ(first, second);
            switch (family) {
                case MountFamily::Lx200: failure = "Failed to get Meade RA and Dec."; break;
                case MountFamily::NexStar: failure = "Failed to get Celestron RA and Dec"; break;
                case MountFamily::ServoCat: failure = "Failed to get Servocat RA and Dec"; break;
                case MountFamily::Takahashi: failure = "Failed to get Takahashi RA and Dec"; break;
                default: failure = "Failed to get SkyCommander RA and Dec."; break;
            }
            break;
    }
    if (!read) ShowMessage(failure, "");
    driver.disconnect();
    return read == 1 ? 1 : 0;
}

namespace {

// What the mount is given for a place: the apparent place of `mode` now, corrected by the
// pointing model (method 1) or turned into mount axes by the two-star model (method 0,
// when aligned; an encoder box keeps the sky place and finds its way itself). A GoTo and a
// sync of one place at one instant give the mount the same.
struct MountTarget {
    double ra = std::nan("");  // nothing reaches the mount that was not computed
    double dec = std::nan("");
    double altitude = std::nan("");  // of the sky place
    double azimuth = std::nan("");
};

MountTarget TargetOf(const Observer& observer, const Instant& now, double raHours, double decDeg, int mode) {
    MountTarget t;
    ComputeApparentPosition(observer, now, raHours, decDeg, mode, &t.ra, &t.dec, &t.altitude, &t.azimuth);
    if (!TwoStarMethod()) {
        CorrectByPointingModel(observer, now, t.azimuth, t.altitude, &t.ra, &t.dec);
    } else if (IsAligned() && !IsEncoderCode(Drive())) {
        AlignStar target;
        target.time = ClockDegrees(now);
        target.ra = t.ra * 15.0;
        target.dec = t.dec;
        SkyToMount(target);
        double first = target.modelAxis1;
        double second = target.modelAxis2;
        if (MountType() != 0) {
            first = kTwoPi - first;
            MountErrorCorrect(&second, &first);
            first = kTwoPi - first;
        } else {
            MountErrorCorrect(&second, &first);
        }
        t.ra = first * 12.0 / kPi;
        t.dec = second * 180.0 / kPi;
    }
    if (std::isfinite(t.ra)) {
        // The corrections can carry the first angle past either end of the day.
        t.ra = std::fmod(t.ra, 24.0);
        if (t.ra < 0.0) t.ra += 24.0;
    }
    return t;
}

}  // namespace

void ScopeGoto(const Observer& observer, double raHours, double decDeg, int mode) {
    const Instant now = DeviceClockInstant(observer);
    const int drive = Drive();
    const MountTarget target = TargetOf(observer, now, raHours, decDeg, mode);
    // Whatever form asked, a place at or below the limit is not sent: a mount driven under
    // the horizon can strike its pier.
    if (std::isfinite(target.altitude) && !AboveGotoLimit(target.altitude)) {
        ShowMessage(kBelowHorizonMessage, "");
        return;
    }
    if (TwoStarMethod() && !IsAligned()) ShowMessage("Please first perform the 2-star alignment", "");
    const double targetRa = target.ra, targetDec = target.dec;
    const double altitude = target.altitude, azimuth = target.azimuth;
    if (TwoStarMethod() && IsAligned() && IsEncoderCode(drive)) SetEncoderTarget(targetRa, targetDec);

    if (!KnownDrive(drive)) {
        char text[48];
        std::snprintf(text, sizeof text, "Unknown scope drive: %d", drive);
        ShowMessage(text, "");
        return;
    }
    if (!std::isfinite(targetRa) || !std::isfinite(targetDec)) {
        ShowMessage("Goto failed", "");
        return;
    }
    MountFamily family = MountFamily::Encoder;
    bool openControl = false;
    switch (drive) {
        case 0: case 6: case 7: {
            char ra[32], dec[32], az[32], alt[32], first[32], second[32];
            char heading[160];
            std::snprintf(heading, sizeof heading, "Sky position:\nRa:%s\nDec:%s\nAzt:%s\nAlt:%s\n",
                          HMSToStr(ra, sizeof ra, raHours), DMSToStr(dec, sizeof dec, decDeg),
                          DMSToStr(az, sizeof az, azimuth), DMSToStr(alt, sizeof alt, altitude));
            char detail[128];
            if (MountType() == 0)
                std::snprintf(detail, sizeof detail, "Scope Position:\nRa:%s\nDec:%s",
                              HMSToStr(first, sizeof first, targetRa), DMSToStr(second, sizeof second, targetDec));
            else
                std::snprintf(detail, sizeof detail, "Scope Position:\nAzt:%s\nAlt:%s",
                              DMSToStr(first, sizeof first, targetRa * 15.0),
                              DMSToStr(second, sizeof second, targetDec));
            ShowMessage(heading, detail);
            return;
        }
        case 1: case 3: case 4: case 11: case 12: case 16:
            if (!TwoStarMethod())
                ShowMessage("Please select the Velkarion 2-star alignment method on Preference 1/7.", "");
            else if (!IsAligned())
                ShowMessage("Please do the 2-star alignment first.", "");
            else
                DriverOf(MountFamily::Encoder).gotoEQ(observer, targetRa, targetDec);
            return;
        default:
            MountFamilyOfDrive(drive, &family);
            break;
    }

    MountDriver& driver = DriverOf(family);
    switch (family) {
        case MountFamily::Lx200:
            if (!driver.connect(observer)) return;
            if (!driver.gotoEQ(observer, targetRa, targetDec)) {
                // One box: the target coordinate the mount refused, or that the GoTo failed,
                // with what the mount said.
                ShowMessage(meadeState.gotoHeading[0] != '\0' ? meadeState.gotoHeading : "Goto failed",
                            meadeState.gotoReply);
                driver.disconnect();
                return;
            }
            openControl = true;
            break;
        case MountFamily::NexStar:
            if (!driver.connect(observer)) return;
            if (!driver.gotoEQ(observer, targetRa, targetDec)) {
                // One box, with why: the mount that did not take the target is not followed.
                driver.disconnect();
                ShowMessage("Goto failed", nexStarGotoReply);
                return;
            }
            // The oldest hand controls take no other command until disconnected.
            if (drive == 8) {
                driver.disconnect();
                return;
            }
            openControl = true;
            break;
        case MountFamily::ServoCat:
            if (driver.connect(observer) && !driver.gotoEQ(observer, targetRa, targetDec)) ShowMessage("Goto failed", "");
            driver.disconnect();
            return;
        case MountFamily::Takahashi:
            driver.setSiderealTime(LocalSiderealTime(observer, now));
            [[fallthrough]];
        case MountFamily::SiderealTech:
            if (!driver.connect(observer)) return;
            if (!driver.gotoEQ(observer, targetRa, targetDec)) {
                ShowMessage("Goto failed", "");
                driver.disconnect();
                return;
            }
            openControl = true;
            break;
        case MountFamily::SkyCommander:
            if (!driver.connect(observer)) return;
            if (!driver.gotoEQ(observer, targetRa, targetDec)) {
                ShowMessage("Goto failed", "");
                driver.disconnect();
            }
            return;
        default:
            return;
    }
    if (openControl && !ChartFollowsMount()) {
        scopeInUse = 1;
        OpenForm(FormNumber(FormId::ScopeControl));
    }
}

std::uint32_t ScopeSync(const Observer& observer, double raHours, double decDeg, int mode) {
    // The mount is told it points where a GoTo to the same place now would have sent it, so
    // that the GoTos after the sync land where the user centred.
    const MountTarget target = TargetOf(observer, DeviceClockInstant(observer), raHours, decDeg, mode);
    if (!std::isfinite(target.ra) || !std::isfinite(target.dec)) {
        ShowMessage("Sync failed", "");
        return 0;
    }
    if (!ScopeConnect(observer)) return 0;
    const double ra = target.ra, dec = target.dec;
    std::uint32_t synced = 1;
    switch (Drive()) {
        case 2: case 5: case 17: synced = DriverOf(MountFamily::Lx200).syncEQ(observer, ra, dec); break;
        // Code 8 is left out: its hand control takes a sync as a GoTo and would slew.
        case 10: case 15: case 20: synced = DriverOf(MountFamily::NexStar).syncEQ(observer, ra, dec); break;
        case 14: synced = DriverOf(MountFamily::Takahashi).syncEQ(observer, ra, dec); break;
        default: ShowNotImplemented(); break;
    }
    const std::uint32_t disconnected = ScopeDisconnect();
    return synced ? disconnected : 0;
}

namespace {

// One motion operation by the drive code: the message names an unknown code; on an
// emulated code outside emulation the operation answers `idle` without a call.
template <class Call>
int Motion(const char* unknown, int idle, Call call) {
    MountDriver* driver = nullptr;
    bool emulated = false;
    if (!MotionDriver(Drive(), &driver, &emulated)) return ShowMessage(unknown, "");
    if (emulated && telescopeEmulation != 1) return idle;
    return static_cast<int>(call(*driver));
}

}  // namespace

int ScopeSetRate(int rate) {
    return Motion("Unknown scope drive.", rate, [rate](MountDriver& d) { return d.setRate(rate); });
}

int ScopeStartMove(int direction) {
    return Motion("Unknown scope drive", direction, [direction](MountDriver& d) { return d.move(direction); });
}

int ScopeStopMove(int direction) {
    return Motion("Unknown scope drive.", direction, [direction](MountDriver& d) { return d.stopMove(direction); });
}

int ScopeStop() {
    return Motion("Unknown scope drive.", 0, [](MountDriver& d) { return d.stopAll(); });
}

void OpenScopeControl(const Observer& observer, int connectFirst) {
    scopeInUse = 1;
    if (connectFirst && !ScopeConnect(observer)) return;
    OpenForm(FormNumber(FormId::ScopeControl));
}
