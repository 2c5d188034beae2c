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
