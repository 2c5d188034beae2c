#pragma once
// A small source set in the packaged catalogues' own formats (tests/data/tools/double_stars):
// famous double stars whose components the Bright Star Catalogue lists apart where
// Hipparcos measured them together (Acrux, Algieba, Porrima, Rasalgethi, Mesarthim, Xi UMa,
// Epsilon2 Lyr, Tau Oph), variables it caught near their maximum (T CrB, Mira), the stars in
// the middles of M43 and M6, and a figure line ending at the fainter components' places.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tools/catalog_builder/builder.h"
#include "tools/catalog_builder/inputs.h"

inline catalog_builder::BuildInput ReadDoubleStarSources() {
    const std::filesystem::path folder = std::filesystem::path(VELKARION_TEST_DATA) / "tools" / "double_stars";
    catalog_builder::SourcePaths paths;
    paths.brightStarCatalog = folder / "BSC";
    paths.arcLines = folder / "constellations";
    paths.d3Data = folder / "d3";
    catalog_builder::BuildInput in;
    std::string error;
    EXPECT_TRUE(catalog_builder::ReadSources(paths, in, nullptr, error)) << error;
    return in;
}
