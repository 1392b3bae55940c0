#pragma once

#include "model/Des.h"
#include "model/Utils.h"
#include "model/XMLInfo.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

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
