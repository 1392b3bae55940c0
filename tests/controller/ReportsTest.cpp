#include "ControllerTestSupport.h"

#include "controller/DataError.h"

#include "platform/AtomicFile.h"
#include "platform/LogCapture.h"

#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using platform::Value;

namespace {

// The error store in the fixture's home; the clock at 2026/12/14 09:05:07 local.
class ReportsTest : public ControllerTest {
  protected:
    void SetUp() override {
        ControllerTest::SetUp();
        platformClock.set(1797210307);
    }
    DataError& store = DataError::getInstance();
    fs::path file() const { return tables->documentsDir() / "dataError.plist"; }
};

} // namespace

TEST_F(ReportsTest, LinesAreKeptPerHourInTheOrderWritten) {
    EXPECT_TRUE(store.getAllError().isNull());
    store.saveErrorInfo("first");
    store.saveErrorInfo("second");
    platformClock.advance(3600);
    store.saveErrorInfo("third");
    EXPECT_EQ(platform::AtomicFile::readFile(file()),
              std::optional<std::string>(R"({"2026121409":["first","second"],"2026121410":["third"]})"));
    EXPECT_EQ(store.getCurrentHour(), "2026121410");
    EXPECT_EQ(store.getCurrentInfo().toJson(), R"(["third"])");

    store.deleteAllError();
    EXPECT_EQ(platform::AtomicFile::readFile(file()), std::optional<std::string>("{}"));
}

TEST_F(ReportsTest, AConfirmedReportRemovesOnlyTheLinesItSent) {
    store.saveErrorInfo("sent");
    DataError::Sent sent = DataError::linesOf(store.getAllError());
    store.saveErrorInfo("stored after the report was built");
    platformClock.advance(3600);
    store.saveErrorInfo("next hour");
    store.deleteSent(sent);
    EXPECT_EQ(store.getAllError().toJson(),
              R"({"2026121409":["stored after the report was built"],"2026121410":["next hour"]})");
}

TEST_F(ReportsTest, AnUnreadableStoreReadsEmptyAndIsKeptAside) {
    for (const char* bad : {"", "not json", "[1,2]", "\xff\xfe"}) {
        TableFixtures::writeBytes(file(), bad);
        LogCapture log;
        EXPECT_TRUE(store.getAllError().isNull()) << bad;
        store.saveErrorInfo("line");
        EXPECT_EQ(store.getCurrentInfo().toJson(), R"(["line"])") << bad;
        if (std::string(bad).empty()) continue; // an empty file holds nothing to keep
        EXPECT_EQ(platform::AtomicFile::readFile(fs::path(file()) += ".corrupt"), std::optional<std::string>(bad));
        EXPECT_EQ(log.errors.size(), 1u) << bad;
        fs::remove(file());
    }
}
