#pragma once
// Lines of the Minor Planet Center's comet and MPCORB formats for the import tests, each
// field at its columns, each line of its format's full length.
#include <string>

// Puts text at 1-based column `column` of the line, growing it with blanks.
inline void Put(std::string& line, std::size_t column, const std::string& text) {
    if (line.size() < column - 1 + text.size()) line.resize(column - 1 + text.size(), ' ');
    line.replace(column - 1, text.size(), text);
}

// A line of the comet file (CometEls.txt), 168 columns ending with its reference.
inline std::string CometLine(const std::string& name = "2P/Encke") {
    std::string line;
    Put(line, 1, "0002P");
    Put(line, 15, "2023 10 22.5064");
    Put(line, 31, " 0.339495");
    Put(line, 42, "0.847133");
    Put(line, 52, "186.5466");
    Put(line, 62, "334.1942");
    Put(line, 72, " 11.3492");
    Put(line, 82, "20231017");
    Put(line, 92, "11.5");
    Put(line, 97, " 4.0");
    Put(line, 103, name);
    Put(line, 160, "MPC 86734");
    return line;
}

// A line of MPCORB.DAT as published today, 202 columns ending with the date of the last
// observation (older files end with the readable designation at column 194); a numbered
// designation stands a few columns in, as the Center prints it.
inline std::string AsteroidLine(const std::string& name = "     (1) Ceres") {
    std::string line;
    Put(line, 1, "00001    3.34  0.15 K107N 113.41085   72.58981   80.39320   10.58682  0.0789125  0.21404813   "
                 "2.7653485  0 MPO110568  6063  94 1802-2010 0.60 M-v 30h MPCW       0000");
    Put(line, 167, name);
    Put(line, 195, "20100711");
    return line;
}

// Rows as the Center publishes them (Soft00Cmt.txt and MPCORB.DAT of their dates), byte
// for byte: the readable designations of the numbered minor planets carry their numbers,
// "(1) Ceres", where the shipped database names the body "Ceres".
inline constexpr const char* kHaleBoppRow =
    "    CJ95O010  1997 03 29.6427  0.915443  0.994929  130.6372  283.3632   88.9890  20200322  -2.0  4.0  "
    "C/1995 O1 (Hale-Bopp)                                    MPC106342";
inline constexpr const char* kTsuchinshanAtlasRow =
    "    CK23A030  2024 09 27.7405  0.391423  1.000093  308.4925   21.5596  139.1109  20240702   8.0  3.2  "
    "C/2023 A3 (Tsuchinshan-ATLAS)                            MPEC 2024-MB8";
// A numbered periodic comet is named by its number and name alone, "1P/Halley", whatever
// its apparition (the elements of 1986, of epoch 1994 February 17); a fragment carries its
// letter in the designation's last column and in its name.
inline constexpr const char* kHalleyRow =
    "0001P         1986 02 09.4589  0.587104  0.967277  111.8657   58.8601  162.2422  19940217   5.5  8.0  "
    "1P/Halley                                                98, 1083";
inline constexpr const char* kSchwassmannWachmannBRow =
    "0073P      b  2022 08 25.6891  0.924083  0.686195  199.0742   69.6050   11.2426  20220828  16.5  4.0  "
    "73P-B/Schwassmann-Wachmann                               MPEC 2022-Q45";
// Epoch 2024 March 31.
inline constexpr const char* kCeresRow2024 =
    "00001    3.34  0.15 K243V 102.95074   73.36090   80.25352   10.58760  0.0790273  0.21412733   2.7670775  0 "
    "E2024-C06  7335 124 1801-2023 0.65 M-v 30k MPCLINUX   0000      (1) Ceres              20230618";
// Epoch 2013 November 4.
inline constexpr const char* kCeresRow2013 =
    "00001    3.34  0.12 K13B4  10.55761   72.29213   80.32762   10.59398  0.0757973  0.21415869   2.7668073  0 "
    "MPO286777  6502 105 1802-2014 0.82 M-v 30h MPCLINUX   0000      (1) Ceres              20140307";
inline constexpr const char* kPallasRow2024 =
    "00002    4.12  0.15 K243V  83.32723  310.88725  172.91472   34.92284  0.2303399  0.21373952   2.7704235  0 "
    "E2024-DC2  8902 123 1804-2024 0.59 M-c 28k MPCLINUX   0000      (2) Pallas             20240223";
inline constexpr const char* kVestaRow2024 =
    "00004    3.25  0.15 K243V 223.65556  151.69316  103.70488    7.14391  0.0898971  0.27168892   2.3609571  0 "
    "E2024-DA5  7607 111 1821-2024 0.63 M-p 18k MPCLINUX   0000      (4) Vesta              20240221";
// Epoch 2025 November 21.
inline constexpr const char* kErosRow2025 =
    "00433   10.38  0.15 K25BL 310.55432  178.92978  304.27008   10.82847  0.2228360  0.55977529   1.4581210  0 "
    "E2025-YE5 16519  59 1893-2025 0.52 M-v 3Ek MPCORBFIT  1804    (433) Eros               20251222";
