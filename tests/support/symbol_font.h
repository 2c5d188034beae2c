#pragma once
// The symbol font the program ships, put where a test's program looks for it: the test that
// is the first to draw text makes the font set, which asks for the file and says so when it
// is missing.
#include <filesystem>

inline void InstallSymbolFont(const std::filesystem::path& root) {
    std::filesystem::create_directories(root / "font");
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", root / "font" / "symbol.ttf",
                               std::filesystem::copy_options::overwrite_existing);
}
