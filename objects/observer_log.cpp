/*
 * Stores each observer log entry as a fixed-size binary file in the log folder and exports all of
 * them as semicolon-separated text parts. File names come from the entry's name, so saving under a
 * new name writes the new file and only then deletes the old one. ListObserverLogs gives the
 * sorted file set that ExportObserverLogs reads one by one through ReadObserverLogFile, which
 * checks size and magic before accepting an entry. The last two functions work out the Moon and
 * Sun circumstances and a limiting magnitude for an instant.
 */
#include "objects/observer_log.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <system_error>

#include "astro/planet_positions.h"
#include "astro/rise_set.h"
#include "astro/time_scales.h"
#include "catalog/text_lines.h"
#include "catalog/user_file_names.h"
#include "core/report.h"
#include "core/settings.h"
#include "platform/paths.h"
#include "sky/observing/sky_brightness.h"
#include "theories/moon_illumination.h"

NameList observerLogList;

namespace fs = std::filesystem;

namespace {

std::string PathText(const fs::path& p) { return p.string(); }

// The reason goes on a second line only when there is one; a file of the wrong size is reported
// with its path alone.
void ReadFailed(const fs::path& path, const std::string& why) {
    const std::string detail = why.empty() ? PathText(path) : PathText(path) + "\n" + why;
    ShowMessage("Fail to read log file.", detail.c_str());
}

bool WritePart(const std::string& text, int number) {
    const fs::path path = ObserverLogPath("logs_" + std::to_string(number) + ".txt");
    std::string why;
    if (platform::EnsureParentFolders(path) && platform::WriteFileAtomically(path, text.data(), text.size(), &why))
        return true;
    ShowMessage("Fail to write log file.", (PathText(path) + "\n" + why).c_str());
    return false;
}

void ShowExported(int count, const char* ending) {
    char text[64];
    // The plural s is added from 2 on, so 1 gives "1 Observer log exported." The ending lets a
    // running count close with a newline.
    std::snprintf(text, sizeof text, "%d Observer log%s exported.%s", count, count >= 2 ? "s" : "", ending);
    ShowMessage(text, "");
}

}  // namespace

fs::path ObserverLogPath(const std::string& fileName) { return platform::ResolveInFolder(kObserverLogFolder, fileName); }

std::vector<std::string> ListObserverLogs() {
    const fs::path folder = platform::ResolveInFolder(kObserverLogFolder, "");
    std::error_code ec;
    platform::MakeFolders(folder);
    std::vector<std::string> names;
    const std::string_view extension = kObserverLogExtension;
    // An error from opening the folder or advancing the iterator ends the listing quietly, and the
    // names gathered so far are still returned.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        // A name must be longer than the extension, so a file named only by the extension is
        // skipped.
        if (name.size() <= extension.size() || !name.ends_with(extension)) continue;
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        names.push_back(std::move(name));
    }
    // Sorting fixes the export order and the list indexes it assigns.
    std::sort(names.begin(), names.end());
    return names;
}

std::string ObserverLogFileName(const char* entryName) {
    const std::string stem = SafeFileName(entryName ? entryName : "", "");
    // When SafeFileName leaves nothing, the file name is empty, which SaveObserverLogEntry rejects
    // with a message.
    return stem.empty() ? std::string{} : stem + kObserverLogExtension;
}

bool ReadObserverLogFile(const std::string& fileName, ObserverLogEntry& entry) {
    const fs::path path = ObserverLogPath(fileName);
    std::vector<std::uint8_t> bytes;
    std::string why;
    // An entry has one size: a far larger file (or a device) is not read at all.
    if (!platform::ReadWholeFile(path, bytes, &why, std::size_t{1} << 20)) {
        ReadFailed(path, why);
        return false;
    }
    // Every valid entry file is exactly kObserverLogEntrySize bytes, and any other size is
    // refused.
    if (bytes.size() != static_cast<std::size_t>(kObserverLogEntrySize)) {
        ReadFailed(path, "");
        return false;
    }
    // Decoding into a local copy leaves the caller's entry unchanged on every failure.
    ObserverLogEntry read;
    DecodeObserverLogEntry(bytes.data(), read);
    if (read.magic != kObserverLogMagic) {
        ShowMessage("It seems your log data are corrupted.", PathText(path).c_str());
        return false;
    }
    entry = read;
    return true;
}

bool SaveObserverLogEntry(ObserverLogEntry& entry, const std::string& oldFile, std::string* savedFile) {
    const std::string file = ObserverLogFileName(entry.name);
    if (file.empty()) {
        ShowMessage("You should type an object (or event) name", "");
        return false;
    }
    const fs::path path = ObserverLogPath(file);
    std::error_code ec;
    // Only a changed name that already exists is asked about, and a true answer from AskYesNo ends
    // the save with nothing written. Saving again under the same name overwrites without asking.
    if (file != oldFile && fs::exists(path, ec) &&
        AskYesNo("An observation log with this name exists.", "Do you want to replace it?"))
        return false;
    // The magic is stamped on each save so that ReadObserverLogFile accepts the file later.
    entry.magic = kObserverLogMagic;
    std::uint8_t bytes[kObserverLogEntrySize];
    EncodeObserverLogEntry(entry, bytes);
    std::string why;
    if (!platform::EnsureParentFolders(path) || !platform::WriteFileAtomically(path, bytes, sizeof bytes, &why)) {
        if (why.empty()) why = "the folder could not be made";
        ShowMessage("Fail to write log file.", (PathText(path) + "\n" + why).c_str());
        return false;
    }
    // Only once the new file is safe does the entry's old name go.
    if (!oldFile.empty() && oldFile != file) DeleteObserverLogFile(oldFile);
    if (savedFile) *savedFile = file;
    return true;
}

bool DeleteObserverLogFile(const std::string& fileName) {
    const fs::path path = ObserverLogPath(fileName);
    std::error_code ec;
    // remove returns false without an error for a missing file, so a file already gone counts as
    // deleted.
    if (fs::remove(path, ec) || !ec) return true;
    ShowMessage("Can't delete file.", (PathText(path) + "\n" + ec.message()).c_str());
    return false;
}

std::string ObserverLogExportHeader(int part) {
    return "Velkarion Observer log " + std::to_string(part) +
           "\nDate;Time;Object;RA;Dec;Type;Obj Mag;Const;Moon;Sun;Vis. Mag;Transparency;Seeing;Scope;Location;Filter;"
           "Log\n";
}

int ExportObserverLogs(bool ask) {
    const std::vector<std::string> files = ListObserverLogs();
    if (files.empty()) {
        ShowMessage("Nothing to export.", "");
        return 0;
    }
    if (ask && AskYesNo("Do you want to export your Observer Logs to a text file ?", "")) return 0;
    std::string text;
    int part = 1, exported = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        ObserverLogEntry entry;
        if (!ReadObserverLogFile(files[i], entry)) continue;
        // listIndex is the position in the sorted list, so it also counts files skipped because
        // they could not be read.
        entry.listIndex = static_cast<std::int32_t>(i);
        // The limit is checked before the next line is added, so a part can pass it by one line. A
        // part is named by the index of the first file not in it. If the limit is passed after
        // index 3, logs_4.txt holds files 0 to 3, and the last part is named by the file count.
        if (text.size() > kObserverLogExportPartLimit) {
            if (!WritePart(text, static_cast<int>(i))) return exported;
            text.clear();
            // The total shown counts every entry exported so far, not only those in this part.
            ShowExported(exported, "\n");
        }
        // Each part starts with its own header and the next part number.
        if (text.empty()) text = ObserverLogExportHeader(part++);
        FormatObserverLogLine(text, entry);
        ++exported;
    }
    if (!WritePart(text, static_cast<int>(files.size()))) return exported;
    ShowExported(exported, "");
    return exported;
}

ObservingCircumstances ComputeObservingCircumstances(const Observer& observer, const Instant& at) {
    const ObserverLocation& site = observer.site;
    ObservingCircumstances c;
    // The time of day goes in as decimal hours: 21:30:36 gives 21 + 0.5 + 0.01 = 21.51.
    const double fraction = ComputeMoonIllumination(at.year, at.month, at.day,
                                                    at.hour + at.minute / 60.0 + at.second / 3600.0,
                                                    site.zoneMinutes, nullptr);
    c.moonPercent = MoonLitPercent(fraction);
    BodyRecord sun{};
    ComputePlanet(observer, at, preferences.word[pref::coordinateMode], &sun, 0);
    const double lst = LocalSiderealTime(observer, at);
    // The cast truncates toward zero, so a Sun altitude of -0.8 degrees becomes 0.
    c.sunAltitude = static_cast<int>(ComputeAltitude(lst, sun.rightAscension, sun.declination, site.latitude));
    return c;
}

int SkyModelVisualLimit10(const Observer& observer, const Instant& at) {
    SkyModel model;
    // Both the sidereal time and the sky brightness use the instant cut to the minute.
    const Instant toTheMinute = ToMinute(observer, at);
    model.localSiderealTime = static_cast<float>(LocalSiderealTime(observer, toTheMinute));
    ComputeSkyBrightness(observer, toTheMinute, SkyObserverOf(preferences), &model);
    const double limit = model.limitingMagnitude * 10.0;
    // The limit is returned in tenths of a magnitude and truncated, so 5.87 gives 58 and -0.34
    // gives -3. A non-finite limit gives 0, and any other is first clamped to -1000..1000.
    return std::isfinite(limit) ? static_cast<int>(std::clamp(limit, -1000.0, 1000.0)) : 0;
}
