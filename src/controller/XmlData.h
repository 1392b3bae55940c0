#pragma once

#include "platform/Value.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// The static-data files and their versions.
// - After an application update, the Documents copies "<name>.xml" of the
//   eleven listed tables are made again from the bundle's table files, and
//   the user default "version" remembers the game version they were made for.
//   The table loader never reads these copies.
// - A table from the game server is written to Documents "<name>" by the
//   table loader (TableLoader), which prefers it to the bundle's file; its
//   version is the user default keyed by the name ("0" when none is
//   stored). Only the thirteen table names ever become a path.
// Main thread.
class XmlData {
  public:
    static constexpr const char* kVersionKey = "version";

    static XmlData& getInstance();

    // The eleven tables copied after an update, in order.
    const std::vector<std::string>& getXmlList() const { return xmlArray_; }
    // Whether the name is one of the thirteen tables of the game.
    static bool isTableName(const std::string& name);
    // The thirteen tables of the game: the eleven listed, then the
    // limited-time offers and the random drops.
    std::vector<std::string> tableNames() const;

    // When "version" differs from the game version: removes the Documents
    // ".xml" copies, copies each listed table of the bundle there (a missing
    // one is skipped; written off the main thread by FileWriteQueue, which
    // the game's end waits for), then stores the game version as "version".
    void copyXmlFileToDocuments(const std::string& gameVersion);
    // The same for this build's version (GameConvert::getGameVersion).
    void copyXmlFileToDocuments();
    void deleteXmlOfDocuments();
    // The version of a table as the user default keyed by its name.
    void setXmlVersion(const std::string& name, const std::string& version);
    // The stored version of a table, "0" when none is stored.
    std::string xmlVersion(const std::string& name);
    // {name: stored version as a number} for the listed names.
    platform::Value formatXmlRequest();

    // The most bytes of each of the thirteen tables (XMLInfo::maxTableBytes),
    // by name, and of the tables of one answer together
    // (XMLInfo::maxTablesBytes).
    struct TableBounds {
        std::vector<std::pair<std::string, std::size_t>> each;
        std::size_t together = 0;
    };
    TableBounds tableBounds() const;
    // The data files the game server sends of its own accord (1010), as the
    // HTTP client's thread reads its answer, with the bounds the main thread
    // gave when the request went out: a table's "content" past its bound
    // becomes an empty text and the entry gets its size as kOversizedKey
    // (for the main thread to refuse that version, in one line); when the
    // contents left are more than the tables of one answer may hold
    // together, all of them become empty texts (entries without a content:
    // the tables may come again, one at a time), with one error line. So
    // nothing of them reaches the disk or the main thread. Any thread.
    static void refuseOversizedTables(platform::Value& answer, const TableBounds& bounds);
    // What refuseOversizedTables adds to an entry whose content was past its
    // bound: the content's size (the answer's own fields are gone by then).
    static constexpr const char* kOversizedKey = "oversized_bytes";

  private:
    XmlData();
    std::filesystem::path documentsFile(const std::string& fileName);

    std::vector<std::string> xmlArray_;
};
