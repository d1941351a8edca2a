#pragma once
// The HEX file's check and conversion in one call, with the conversion's own box: the one
// HEX routine that shows a box, so it lives beside the window.

#include "loader/hexfile.h"
#include "loader/runoptions.h"

#include <QString>
#include <cstdint>

namespace loader {

// Checks the HEX file at path and writes the four region files in the program folder,
// each whole or not at all. Returns the number of program-memory lines, the negative check
// result (no region file touched), or -1 after the "ERR n/step (description)" box.
std::int32_t HexToRegionFiles(const QString& path, const RegionFileNames& names);

} // namespace loader
