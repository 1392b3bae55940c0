#pragma once

#include "model/Des.h"
#include "model/Utils.h"
#include "model/XMLInfo.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

// A temporary bundle and home folder with enciphered data tables written by
// the test. Points the model's paths and table key at them while it lives;
// the destructor empties the tables, puts the built-in key back and removes
// the folders.
//
//   TableFixtures fx;
//   fx.writeBundle("sys_config", TableFixtures::rows(R"(<r type="MAX_FLOOR_NUM" value="100"/>)"));
//   XMLInfo::loadAllXml();
class TableFixtures {
  public:
    static constexpr const char* kKey = "fixKey#2024";

    TableFixtures() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tower-tables-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        root_ = pattern;
        std::filesystem::create_directories(bundleDir());
        std::filesystem::create_directories(documentsDir());
        Utils::setPaths(bundleDir().string(), homeDir().string());
        XMLInfo::setKey(kKey);
    }
    ~TableFixtures() {
        XMLInfo::clearAllXml();
        XMLInfo::setKey("");
        Utils::setPaths("", "");
        std::error_code error;
        std::filesystem::remove_all(root_, error);
    }
    TableFixtures(const TableFixtures&) = delete;
    TableFixtures& operator=(const TableFixtures&) = delete;

    std::filesystem::path bundleDir() const { return root_ / "bundle"; }
    std::filesystem::path homeDir() const { return root_ / "home"; }
    std::filesystem::path documentsDir() const { return root_ / "home" / "Documents"; }

    // A table document with these row elements.
    static std::string rows(const std::string& rowElements) { return "<rows>" + rowElements + "</rows>"; }

    // The plain XML enciphered as the build does it.
    static std::string encipher(const std::string& plainXml) {
        return Des(Des::keyFromText(kKey)).encipherZeroPadded(plainXml);
    }

    // A table file as the game server sends it in an answer (1010): the
    // plain XML's pieces enciphered with `key`, the blanks between them
    // chosen so that every 8-byte block enciphers to ASCII, which a JSON
    // text carries as it is. Each piece is shorter than a block, so that
    // every block has blanks to vary; the result is whole blocks, the last
    // padded with blanks.
    static std::string encipherForJson(const std::vector<std::string>& pieces,
                                       const std::string& key = kKey) {
        const Des des(Des::keyFromText(key));
        std::mt19937 dice(7);
        auto blanks = [&dice] {
            static const char kBlanks[] = {' ', '\t', '\n', '\r'};
            std::string out(1 + dice() % 6, ' ');
            for (char& c : out)
                c = kBlanks[dice() % 4];
            return out;
        };
        auto ascii = [&des](const std::string& block) {
            Des::Block plain{};
            std::copy(block.begin(), block.end(), plain.begin());
            Des::Block cipher = des.encipherBlock(plain);
            return std::all_of(cipher.begin(), cipher.end(),
                               [](std::uint8_t b) { return b > 0 && b < 0x80; });
        };
        // Block by block; a block no blanks can make ASCII sends the search back to the one before.
        std::string plain;
        std::function<bool(std::size_t, const std::string&)> fill = [&](std::size_t next,
                                                                        const std::string& carry) {
            if (next == pieces.size() && carry.empty()) return true;
            for (int attempt = 0; attempt < 3000; ++attempt) {
                std::string block = carry;
                std::size_t taken = next;
                while (block.size() < 8 && taken < pieces.size())
                    block += blanks() + pieces[taken++];
                while (block.size() < 8)
                    block += blanks();
                // What runs into the next block leaves it room for blanks of its own.
                if (block.size() > 12 || !ascii(block.substr(0, 8))) continue;
                plain += block.substr(0, 8);
                if (fill(taken, block.substr(8))) return true;
                plain.resize(plain.size() - 8);
            }
            return false;
        };
        if (!fill(0, "")) throw std::runtime_error("no blanks make the table ASCII");
        return des.encipherZeroPadded(plain);
    }

    void writeBundle(const std::string& table, const std::string& plainXml) const {
        writeBytes(bundleDir() / table, encipher(plainXml));
    }
    void writeDocuments(const std::string& table, const std::string& plainXml) const {
        writeBytes(documentsDir() / table, encipher(plainXml));
    }
    // Raw file contents, for broken files.
    static void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + path.string());
    }

  private:
    std::filesystem::path root_;
};
