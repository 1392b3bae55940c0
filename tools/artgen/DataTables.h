#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// What the art needs from the authored data tables (plain XML, one row
// element per entry, values as attributes).
class DataTables {
  public:
    struct FloorKind {
        int sysId = 0;
        std::string name;
    };

    // Every row of the floor table with its "sysId" and "name"; nothing when
    // the file is missing or not XML.
    static std::optional<std::vector<FloorKind>> readFloorKinds(const std::filesystem::path& file);
    // The "decoration" part list of every row of the resident table, each cut
    // at "," and read as numbers (an empty piece reads 0).
    static std::optional<std::vector<std::vector<int>>> readDecorations(const std::filesystem::path& file);
};
