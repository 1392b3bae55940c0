#include "HeadlessRun.h"

#include "PlatformModelClock.h"

#include "model/EventManage.h"
#include "model/ModelPort.h"
#include "model/TimerEventManage.h"
#include "model/Utils.h"
#include "model/XMLInfo.h"
#include "platform/ManualClock.h"
#include "platform/Paths.h"
#include "platform/RunLoop.h"
#include "platform/Settings.h"
#include "platform/SystemClock.h"

#include <ostream>

namespace {

// Prints what leaves the model.
class PrintingPort : public ModelPort {
public:
    explicit PrintingPort(std::ostream& out) : out_(out) {}
    void addDataErrorLine(const std::string& line) override { out_ << "  error: " << line << "\n"; }
    void dispatchViewEvent(int id, int command, void*, void*) override {
        out_ << "  view event " << id << " command " << command << "\n";
    }
    void writeBehaviourLog(const std::string& record) override { out_ << "  record " << record << "\n"; }

private:
    std::ostream& out_;
};

} // namespace

int HeadlessRun::run(std::ostream& out) {
    platform::Paths paths;
    if (!options_.bundleDir.empty()) paths.setBundleDir(options_.bundleDir);
    if (!options_.homeDir.empty()) paths.setHomeDir(options_.homeDir);
    std::string settingsError;
    platform::Settings settings = platform::Settings::load(
        options_.settings.empty() ? paths.bundleDir() / platform::Settings::kFileName
                                  : std::filesystem::path(options_.settings),
        &settingsError);
    if (!settingsError.empty()) out << "settings: " << settingsError << "\n";
    out << "settings: " << settings.describe() << "\n";

    // Start the virtual clock at the real present, so that dates read true.
    platform::ManualClock clock(platform::SystemClock().now(), platform::SystemClock().utcOffset());
    platform::RunLoop loop(clock);
    PlatformModelClock modelClock(clock);
    PrintingPort port(out);
    ModelClock::install(&modelClock);
    ModelPort::install(&port);

    paths.documentsDir();
    Utils::setPaths(paths.bundleDir().string(), paths.homeDir().string());
    XMLInfo::setKey(settings.tableKey());
    XMLInfo::loadAllXml();
    out << "bundle: " << paths.bundleDir().string() << "\n";
    out << "home: " << paths.homeDir().string() << "\n";
    out << "tables: " << XMLInfo::floors().size() << " floor kinds, " << XMLInfo::citizens().size()
        << " resident templates, " << XMLInfo::warehouses().size() << " warehouse levels, "
        << XMLInfo::infos().size() << " texts, " << XMLInfo::configs().size() << " settings\n";

    int ticks = 0;
    auto gameClock = loop.addTimer(
        1.0,
        [&](platform::Timer&) {
            ++ticks;
            Utils::secondTick();
            out << "second " << ticks << ": model tick " << TimerEventManage::tickCounter() << ", "
                << TimerEventManage::entries().size() << " timer listeners\n";
        },
        platform::RunLoopMode::Common);
    loop.advance(options_.seconds);
    gameClock->invalidate();

    out << "ran " << ticks << " seconds of game time" << std::endl;
    ModelPort::install(nullptr);
    ModelClock::install(nullptr);
    return 0;
}
