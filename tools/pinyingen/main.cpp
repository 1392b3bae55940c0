// pinyingen: writes the pinyin-initial table of the ideographs U+4E00 to
// U+9FA6 as a C++ source, from the kMandarin readings of the Unihan
// database (Unihan_Readings.txt, bzip2-compressed as Debian ships it).
//
//   pinyingen <Unihan_Readings.txt.bz2> <output.cpp>
//
// Each ideograph gets the initial letter of its first reading, upper-case,
// without its tone mark; one without a reading gets '.'.

#include <bzlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

// The table covers every code point from kFirst to kLast inclusive, 0x9FA6 - 0x4E00 + 1 = 20903
// entries, one character each.
constexpr char32_t kFirst = 0x4E00;
constexpr char32_t kLast = 0x9FA6;

// Decompresses the whole bzip2 file into out and returns true only when the stream reached its
// clean end; if opening fails, error is not BZ_OK, the loop never runs and false is returned.
bool readCompressed(const char* path, std::string& out) {
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    int error = BZ_OK;
    BZFILE* bz = BZ2_bzReadOpen(&error, file, 0, 0, nullptr, 0);
    char buffer[1 << 16];
    // Stops at BZ_STREAM_END or at any error; the bytes of the final successful read are still
    // appended.
    while (error == BZ_OK) {
        int n = BZ2_bzRead(&error, bz, buffer, sizeof buffer);
        if (error == BZ_OK || error == BZ_STREAM_END) out.append(buffer, static_cast<std::size_t>(n));
    }
    bool ok = error == BZ_STREAM_END;
    int closeError = BZ_OK;
    BZ2_bzReadClose(&closeError, bz);
    std::fclose(file);
    return ok;
}

// The first character of a UTF-8 reading.
char32_t firstCodePoint(const std::string& text) {
    if (text.empty()) return 0;
    auto byte = static_cast<unsigned char>(text[0]);
    // Counts the continuation bytes from the lead byte's high bits: 0xC4 >> 5 == 0x6 gives 1, 0xE1
    // >> 4 == 0xE gives 2, and a stray continuation byte such as 0x81 gives -1.
    int extra = byte < 0x80 ? 0 : (byte >> 5) == 0x6 ? 1 : (byte >> 4) == 0xE ? 2 : (byte >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || text.size() <= static_cast<std::size_t>(extra)) return 0;
    // The mask keeps the payload bits of the lead byte (0x1F, 0x0F or 0x07); for "ā", C4 81
    // becomes (0x04 << 6) | 0x01 = 0x101.
    char32_t c = extra == 0 ? byte : byte & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) c = (c << 6) | (static_cast<unsigned char>(text[static_cast<std::size_t>(k)]) & 0x3F);
    return c;
}

// The letter under a tone mark; 0 for anything else.
char baseLetter(char32_t c) {
    // Plain ASCII letters are upper-cased so that every entry in the table is a capital.
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c);
    struct Marked {
        char32_t c;
        char letter;
    };
    static const Marked marked[] = {
        {0xE0, 'A'},   {0xE1, 'A'},   {0x101, 'A'},  {0x1CE, 'A'},  {0xE8, 'E'},   {0xE9, 'E'},   {0xEA, 'E'},
        {0x113, 'E'},  {0x11B, 'E'},  {0x1EBF, 'E'}, {0x1EC1, 'E'}, {0xEC, 'I'},   {0xED, 'I'},   {0x12B, 'I'},
        {0x1D0, 'I'},  {0xF2, 'O'},   {0xF3, 'O'},   {0x14D, 'O'},  {0x1D2, 'O'},  {0xF9, 'U'},   {0xFA, 'U'},
        {0x16B, 'U'},  {0x1D4, 'U'},  {0xFC, 'U'},   {0x1D8, 'U'},  {0x1DC, 'U'},  {0x144, 'N'},  {0x148, 'N'},
        {0x1F9, 'N'},  {0x1E3F, 'M'},
    };
    // Linear search; a code point not listed returns 0, which main reports and skips.
    for (const Marked& m : marked)
        if (m.c == c) return m.letter;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: pinyingen <Unihan_Readings.txt.bz2> <output.cpp>\n";
        return 2;
    }
    std::string text;
    if (!readCompressed(argv[1], text)) {
        std::cerr << "pinyingen: " << argv[1] << " cannot be read as a bzip2 file\n";
        return 1;
    }
    // Starts every entry as '.', so ideographs with no usable reading keep it.
    std::string table(kLast - kFirst + 1, '.');
    std::istringstream lines(text);
    std::string line;
    int found = 0;
    while (std::getline(lines, line)) {
        // "U+5F20<TAB>kMandarin<TAB>zhāng[ other readings]"
        if (line.rfind("U+", 0) != 0) continue;
        std::size_t tab1 = line.find('\t');
        // tab2 stays npos when either tab is missing, which the next check rejects.
        std::size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab2 == std::string::npos || line.compare(tab1 + 1, tab2 - tab1 - 1, "kMandarin") != 0) continue;
        // Parses the hex after "U+"; strtoul stops at the tab, so "U+5F20\tkMandarin..." yields
        // 0x5F20.
        char32_t c = static_cast<char32_t>(std::strtoul(line.c_str() + 2, nullptr, 16));
        // Code points outside the table's range are ignored.
        if (c < kFirst || c > kLast) continue;
        std::string reading = line.substr(tab2 + 1);
        // Only the first code point of the reading counts, so "zhāng" gives 'z' and then 'Z'.
        char letter = baseLetter(firstCodePoint(reading));
        if (letter == 0) {
            std::cerr << "pinyingen: the reading of " << line.substr(0, tab1) << " starts with no known letter; left out\n";
            continue;
        }
        table[c - kFirst] = letter;
        ++found;
    }
    // A run that maps no reading at all is treated as the wrong input file.
    if (found == 0) {
        std::cerr << "pinyingen: no kMandarin reading in " << argv[1] << "\n";
        return 1;
    }
    std::ostringstream out;
    out << "// Generated at build time by tools/pinyingen from the Unihan kMandarin readings.\n"
           "#include \"social/PinyinInitial.h\"\n\n"
           "const char PinyinInitial::kTable[PinyinInitial::kCount + 1] =\n";
    // Emits 96 entries per line as adjacent string literals, which join into one array; 20903
    // entries give 218 lines, the last holding 71.
    for (std::size_t i = 0; i < table.size(); i += 96) out << "    \"" << table.substr(i, 96) << "\"\n";
    out << "    ;\n";
    // Writing to a temporary file and renaming it keeps a half-written table out of the output
    // path.
    std::string tmp = std::string(argv[2]) + ".tmp";
    {
        std::ofstream file(tmp, std::ios::binary);
        file << out.str();
        if (!file) {
            std::cerr << "pinyingen: " << tmp << " cannot be written\n";
            return 1;
        }
    }
    if (std::rename(tmp.c_str(), argv[2]) != 0) {
        std::cerr << "pinyingen: " << argv[2] << " cannot be written\n";
        return 1;
    }
    return 0;
}
