// tablecrypt: enciphers one plain data table for the game bundle.
//
//   tablecrypt --settings settings.json <plain.xml> <output>
//
// The plain XML is zero-padded to whole 8-byte blocks and enciphered with the
// table key of the settings file, the form the game reads.

#include "model/Des.h"
#include "platform/AtomicFile.h"
#include "platform/Settings.h"

#include <cstdio>
#include <optional>
#include <string>

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "tablecrypt: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5 || std::string(argv[1]) != "--settings") {
        return fail("usage: tablecrypt --settings <settings.json> <plain.xml> <output>");
    }
    const std::string settingsPath = argv[2];
    const std::string inputPath = argv[3];
    const std::string outputPath = argv[4];

    // The game reads the key the same way; a settings file the game would
    // only partly understand stops the build instead.
    std::string error;
    platform::Settings settings = platform::Settings::load(settingsPath, &error);
    if (!error.empty()) return fail(error);

    std::optional<std::string> plain = platform::AtomicFile::readFile(inputPath, &error);
    if (!plain) return fail(error);
    // The game drops zero bytes while deciphering; a table holding one would
    // come out changed.
    if (plain->find('\0') != std::string::npos) return fail(inputPath + " holds a zero byte");

    Des des(Des::keyFromText(settings.tableKey()));
    // The bundle is read by whoever plays, not only by who built it.
    if (!platform::AtomicFile::writeFileAtomically(outputPath, des.encipherZeroPadded(*plain), &error,
                                                   0644)) {
        return fail(error);
    }
    return 0;
}
