// artgen: draws every image and makes every sound of the game's bundle.
//
//   artgen --art DIR --sounds DIR [--floors sys_floor.xml] [--citizens sys_citizen.xml]
//
// The floor table names the floor kinds to draw, the resident table the
// figure parts; a table that is missing leaves the built-in sets.

#include "DailyRewardArt.h"
#include "DataTables.h"
#include "FloorArt.h"
#include "ImageWriter.h"
#include "FormArt.h"
#include "PanelArt.h"
#include "ProgressArt.h"
#include "RecruitArt.h"
#include "RenovationArt.h"
#include "MoneyArt.h"
#include "FollowArt.h"
#include "ResidentArt.h"
#include "ResidentPanelArt.h"
#include "SceneArt.h"
#include "SocialArt.h"
#include "SoundArt.h"
#include "TaskArt.h"

#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <system_error>

int main(int argc, char** argv) {
    // operator[] inserts an empty path for a missing key, so an absent --floors or --citizens
    // reaches the table readers as an empty path.
    std::map<std::string, std::filesystem::path> options;
    for (int i = 1; i < argc; ++i) {
        const std::string key = argv[i];
        // Every argument must be one of the four flags followed by a value. Anything else, or a
        // flag with no value after it, prints usage and exits with 2. A repeated flag keeps its
        // last value.
        if ((key == "--art" || key == "--sounds" || key == "--floors" || key == "--citizens") &&
            i + 1 < argc) {
            options[key] = argv[++i];
        } else {
            std::cerr << "usage: artgen --art DIR --sounds DIR [--floors FILE] [--citizens FILE]\n";
            return 2;
        }
    }
    if (options["--art"].empty() || options["--sounds"].empty()) {
        std::cerr << "artgen: --art and --sounds are needed\n";
        return 2;
    }
    std::error_code error;
    for (const char* key : {"--art", "--sounds"}) {
        // Existing directories are accepted. The error_code overload reports failure through error
        // instead of throwing.
        std::filesystem::create_directories(options[key], error);
        if (error) {
            std::cerr << "artgen: cannot make " << options[key] << ": " << error.message() << "\n";
            return 1;
        }
    }

    // Both tables are read before any drawing because FloorArt and ResidentArt take them at
    // construction; each result is also tested as a boolean for the notices below.
    const auto floorKinds = DataTables::readFloorKinds(options["--floors"]);
    const auto decorations = DataTables::readDecorations(options["--citizens"]);
    if (!floorKinds) std::cout << "artgen: no floor table; drawing houses 5001-5020 and shops 6001-6040\n";
    if (!decorations) std::cout << "artgen: no resident table; drawing the default parts and variants\n";

    ImageWriter writer(options["--art"]);
    // floors and residents are kept as named objects because the closing summary reads their
    // colours() and parts().
    FloorArt floors(writer, floorKinds);
    floors.writeAll();
    ResidentArt residents(writer, decorations);
    residents.writeAll();
    SceneArt(writer).writeAll();
    PanelArt(writer).writeAll();
    RecruitArt(writer).writeAll();
    RenovationArt(writer).writeAll();
    MoneyArt(writer).writeAll();
    ResidentPanelArt(writer).writeAll();
    FormArt(writer).writeAll();
    ProgressArt(writer).writeAll();
    TaskArt(writer).writeAll();
    DailyRewardArt(writer).writeAll();
    SocialArt(writer).writeAll();
    FollowArt(writer).writeAll();
    // Sounds are made even if some images failed. Image failures show up only through writer.ok()
    // at the end.
    SoundArt sounds(options["--sounds"]);
    const bool soundsOk = sounds.writeAll();

    std::cout << "artgen: " << writer.images() << " images (" << writer.files()
              << " files: " << floors.colours().size() << " floor kinds, " << residents.parts().size()
              << " figure parts), " << sounds.sounds() << " sounds\n";
    // Exits with 1 when any image or sound could not be written, and 0 otherwise.
    return writer.ok() && soundsOk ? 0 : 1;
}
