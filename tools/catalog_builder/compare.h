#pragma once
// Two built data folders side by side: every record whose name, figure, size or type (for
// stars also colour and place) differs, at every level the program reads (the bright stars
// and their names, the HR, Hipparcos and Tycho levels, the deep-sky files, the observing
// lists), with both values. A change of a catalogue rule is judged by what it does to every
// record, not only to the ones it was written for.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace catalog_builder {

// One record as the comparison sees it: its fields by name ("name", "figure", ...), as text.
struct ComparedRecord {
    std::map<std::string, std::string> fields;
};

// One level: its records by a key that sorts them as the catalogue does ("HR 0004730"),
// with the key as shown ("HR 4730").
struct ComparedLevel {
    std::string name;
    std::map<std::string, std::pair<std::string, ComparedRecord>> records;
};

struct BuiltCatalogue {
    std::vector<ComparedLevel> levels;  // always the same levels, in the same order
};

// Reads the data folder the builder wrote. False with a message naming the file when one
// the comparison needs is missing or does not read as the program's record file.
bool ReadBuiltCatalogue(const std::filesystem::path& folder, BuiltCatalogue& out, std::string& error);

// The differences, one tab-separated line each: level, record, field, before, after ("-"
// where the record or the field is absent), then per level the records before and after and
// how many differ in each field.
std::string CompareBuiltCatalogues(const BuiltCatalogue& before, const BuiltCatalogue& after);

}  // namespace catalog_builder
