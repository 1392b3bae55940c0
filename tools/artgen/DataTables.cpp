/*
 * Reads two authored XML tables into plain values. Both readers go through `loadRoot`: an empty
 * path or a file that does not exist gives no result silently, while a parse failure prints a note
 * to stderr first. Either way the reader returns `nullopt`, so callers can fall back to defaults.
 * Rows are the root's child elements, and a row without the needed attribute is skipped.
 */
#include "DataTables.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <iostream>

namespace {

// The empty-path test comes first, so an unset path never reaches the file system.
const tinyxml2::XMLElement* loadRoot(tinyxml2::XMLDocument& document, const std::filesystem::path& file) {
    if (file.empty() || !std::filesystem::exists(file)) return nullptr;
    if (document.LoadFile(file.c_str()) != tinyxml2::XML_SUCCESS) {
        std::cerr << "artgen: " << file << " is not readable XML (" << document.ErrorStr()
                  << "); using defaults\n";
        return nullptr;
    }
    return document.RootElement();
}

} // namespace

std::optional<std::vector<DataTables::FloorKind>>
DataTables::readFloorKinds(const std::filesystem::path& file) {
    tinyxml2::XMLDocument document;
    const auto* root = loadRoot(document, file);
    if (!root) return std::nullopt;
    std::vector<FloorKind> kinds;
    for (const auto* row = root->FirstChildElement(); row; row = row->NextSiblingElement()) {
        const char* sysId = row->Attribute("sysId");
        if (!sysId) continue;
        const char* name = row->Attribute("name");
        // `atoi` turns a non-numeric sysId into 0, and a missing name becomes empty.
        kinds.push_back({std::atoi(sysId), name ? name : ""});
    }
    return kinds;
}

std::optional<std::vector<std::vector<int>>> DataTables::readDecorations(const std::filesystem::path& file) {
    tinyxml2::XMLDocument document;
    const auto* root = loadRoot(document, file);
    if (!root) return std::nullopt;
    std::vector<std::vector<int>> lists;
    for (const auto* row = root->FirstChildElement(); row; row = row->NextSiblingElement()) {
        const char* decoration = row->Attribute("decoration");
        if (!decoration) continue;
        std::vector<int> parts;
        // The added comma makes the last piece end at a comma like the others: "3,,5" becomes
        // "3,,5," and reads as 3, 0, 5. An empty attribute reads as the single value 0.
        const std::string text = std::string(decoration) + ",";
        std::size_t start = 0;
        for (std::size_t comma = text.find(','); comma != std::string::npos; comma = text.find(',', start)) {
            parts.push_back(std::atoi(text.substr(start, comma - start).c_str()));
            start = comma + 1;
        }
        lists.push_back(std::move(parts));
    }
    return lists;
}
