#pragma once

#include <tinyxml2.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The rules our data tables keep (resources/data/README.md), checked over the
// plain XML files before the build enciphers them, together with the text ids
// and settings keys the game's sources ask for by literal.
//
//   auto tables = DataRules::Tables::load(dir);
//   for (const auto& v : DataRules::check(tables, DataRules::scanSources(srcDir))) ...
class DataRules {
  public:
    // The thirteen tables as parsed documents, by table name ("sys_config",
    // "sys_floor_zh-Hans", ...). Tests change the documents in place.
    class Tables {
      public:
        // Reads "<name>.xml" of every table from the folder. A file that is
        // missing, holds a zero byte, is not UTF-8 or does not parse becomes a
        // table without a document and with an error.
        static Tables load(const std::filesystem::path& dir);
        // Parses the text as the named table, replacing what it held.
        void parse(const std::string& table, std::string_view xml);
        // The table's document; nullptr when it could not be read.
        tinyxml2::XMLDocument* document(const std::string& table);
        const tinyxml2::XMLDocument* document(const std::string& table) const;
        // Why the table could not be read; "" when it was.
        std::string error(const std::string& table) const;

      private:
        struct Table {
            std::unique_ptr<tinyxml2::XMLDocument> document;
            std::string error;
        };
        std::map<std::string, Table> tables_;
    };

    // One broken rule: its short name and a message naming the row.
    struct Violation {
        std::string rule;
        std::string message;
    };

    // A text asked for by a literal id. values = the number of values the call
    // fills in itself (getInfoText, replacePercent over a looked-up text), or
    // -1 for a plain lookup.
    struct TextUse {
        int id = 0;
        int values = -1;
        std::string where; // "src/model/Roof.cpp:42"
    };
    struct KeyUse {
        std::string key;
        std::string where;
    };
    // What the sources read by literal key.
    struct CodeUse {
        std::vector<TextUse> texts;      // sys_info_zh-Hans
        std::vector<TextUse> shareTexts; // sys_weibo
        std::vector<KeyUse> configKeys;  // sys_config
    };

    // The table names in loading order.
    static const std::vector<std::string>& tableNames();
    // Every rule name check() may report.
    static const std::vector<std::string>& ruleNames();

    // Scans every C++ source under the folder for calls with a literal text id
    // or settings key.
    static CodeUse scanSources(const std::filesystem::path& srcDir);
    // Scans one source text; where = its path as shown in messages.
    static void scanSource(std::string_view source, const std::string& where, CodeUse& use);

    // Every broken rule, in rule order; empty when the data keeps them all.
    static std::vector<Violation> check(const Tables& tables, const CodeUse& code);
};
