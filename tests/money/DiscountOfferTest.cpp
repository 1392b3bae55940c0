// When a discount offer starts, how long it runs, and how it survives a
// restart or a clock set back or forward. Local time is UTC+8 throughout.
#include "MoneyTestSupport.h"

#include "controller/FileWriteQueue.h"
#include "controller/GameConvert.h"

#include "platform/AtomicFile.h"
#include "platform/KillSnapshots.h"
#include "platform/LogCapture.h"

#include "model/General.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <limits>

using moneytest::parse;
using platform::Value;

namespace {

// 2023-11-16 00:00:00 UTC, a Thursday.
constexpr double kDay = 1700092800.0;

// The UTC second at which the local clock (UTC+8) reads that hour on the test day.
double atLocalHour(int hour) {
    return kDay + (hour - 8) * 3600.0 + 60;
}

Value offer(int id, int start, int end, int remainGems = 1000, int day = 0) {
    return Value::Dictionary{{"id", id},
                             {"start_time", start},
                             {"end_time", end},
                             {"floor", 0},
                             {"remain_gems", remainGems},
                             {"condition_price", 0},
                             {"day", day},
                             {"show_count", 0},
                             {"price", 30},
                             {"discount_price", 25},
                             {"item_count", 80},
                             {"item_id", "com.Vantrel.qiyunTowerCN.cashoff002"},
                             {"rate", "20%"}};
}

// What the offers' file holds, or will once written: the offers, the running one and its end.
Value keptFile() {
    std::optional<std::string> text = FileWriteQueue::getInstance().coming(IAPRewardManager::file());
    if (!text) text = platform::AtomicFile::readFile(IAPRewardManager::file());
    return Value::fromJson(text.value_or("")).value_or(Value());
}

} // namespace

using DiscountOfferTest = moneytest::MoneyTest;

TEST_F(DiscountOfferTest, TheConditionsThatStartAnOffer) {
    struct Case {
        const char* what;
        Value offer;
        int hour;
        int gems;
        double previousEnd; // "reward_finished_time" before; 0 for none
        bool starts;
    };
    const double previousToday = atLocalHour(12) - 600 + 3600; // started 10 minutes before, same UTC day
    const double previousYesterday = previousToday - 86400;
    const Case cases[] = {
        {"wraps past midnight: 22", offer(1, 22, 2), 22, 0, 0, true},
        {"23", offer(1, 22, 2), 23, 0, 0, true},
        {"0", offer(1, 22, 2), 0, 0, 0, true},
        {"1", offer(1, 22, 2), 1, 0, 0, true},
        {"2 is the last hour", offer(1, 22, 2), 2, 0, 0, true},
        {"3 is outside", offer(1, 22, 2), 3, 0, 0, false},
        {"a plain window", offer(1, 9, 17), 12, 0, 0, true},
        {"equal start and end never start", offer(1, 5, 5), 5, 0, 0, false},
        {"gems equal to the most allowed", offer(1, 0, 23, 300), 12, 300, 0, true},
        {"one gem more", offer(1, 0, 23, 300), 12, 301, 0, false},
        {"day 1 on the day the previous one started", offer(1, 0, 23, 1000, 1), 12, 0, previousToday, false},
        {"day 1 the day after", offer(1, 0, 23, 1000, 1), 12, 0, previousYesterday, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetMoneyForTests();
        FileWriteQueue::getInstance().waitForQueue();
        std::filesystem::remove(IAPRewardManager::file());
        defaults->remove(IAPRewardManager::kCurrentKey);
        defaults->remove(IAPRewardManager::kFinishedKey);
        if (c.previousEnd > 0) defaults->set(IAPRewardManager::kFinishedKey, static_cast<std::int64_t>(c.previousEnd));
        platformClock.set(atLocalHour(c.hour));
        General::userInfo[0].gems = c.gems;
        manager.addIAPRewardItem(c.offer);
        EXPECT_EQ(manager.remainTime() > 0, c.starts);
        EXPECT_EQ(manager.currentIAPItem().isNull(), !c.starts);
    }
}

TEST_F(DiscountOfferTest, AnOfferRunsAnHourSurvivesARestartAndEndsForGood) {
    platformClock.set(atLocalHour(12));
    General::userInfo[0].gems = 0;
    manager.addIAPRewardItem(offer(7, 0, 23));
    manager.addIAPRewardItem(offer(8, 0, 23)); // waits: one offer at a time
    EXPECT_EQ(manager.currentIAPItem()["iapID"].intValue(), 7);
    EXPECT_EQ(keptFile()[IAPRewardManager::kCurrentField].stringValue(), "7");
    EXPECT_EQ(manager.remainTime(), 3600);

    advance(1);
    EXPECT_EQ(manager.remainTime(), 3599);
    // A restart: the same offer with the same end.
    resetMoneyForTests();
    EXPECT_EQ(manager.remainTime(), 3599);
    EXPECT_EQ(manager.currentIAPItem()["itemId"].stringValue(), "com.Vantrel.qiyunTowerCN.cashoff002");

    // The controller's second: the side button counts down.
    GameConvert::getInstance().excuteTimeLogic(1);
    EXPECT_EQ(view.named("setIAPTimeText"), std::vector<std::string>{"setIAPTimeText 59:59"});

    // The second it ends: the button goes, an open popup closes, the offer is gone.
    advance(3599);
    view.clear();
    GameConvert::getInstance().excuteTimeLogic(1);
    EXPECT_EQ(view.named("removeButtonWithIndex"), std::vector<std::string>{"removeButtonWithIndex 4"});
    EXPECT_EQ(view.named("closeViewByTag"), std::vector<std::string>{"closeViewByTag 2037"});
    EXPECT_TRUE(manager.currentIAPItem().isNull());
    EXPECT_FALSE(IAPRewardManager::kept().contains("7"));
    EXPECT_TRUE(IAPRewardManager::kept().contains("8"));
    EXPECT_TRUE(keptFile()[IAPRewardManager::kCurrentField].isNull());
    EXPECT_EQ(manager.remainTime(), -1);

    // The next check starts the waiting one (no day gap asked).
    manager.check();
    EXPECT_EQ(manager.currentIAPItem()["iapID"].intValue(), 8);
}

TEST_F(DiscountOfferTest, TheClockSetBackOrForwardDuringAnOffer) {
    platformClock.set(atLocalHour(12));
    General::userInfo[0].gems = 0;
    manager.addIAPRewardItem(offer(3, 0, 23));
    // Set back: more than an hour seems left; cut to one hour from now and stored.
    std::int64_t now = static_cast<std::int64_t>(platformClock.now());
    Value kept = keptFile();
    kept.set(IAPRewardManager::kFinishedField, now + 5000);
    FileWriteQueue::getInstance().waitForQueue();
    ASSERT_TRUE(platform::AtomicFile::writeFileAtomically(IAPRewardManager::file(), kept.toJson()));
    resetMoneyForTests();
    EXPECT_EQ(manager.remainTime(), 3600);
    EXPECT_EQ(keptFile()[IAPRewardManager::kFinishedField].longLongValue(), now + 3600);
    GameConvert::getInstance().excuteTimeLogic(1);
    EXPECT_EQ(view.named("setIAPTimeText"), std::vector<std::string>{"setIAPTimeText 60:00"});

    // Set forward past the end: it ends at the next second.
    advance(7200);
    EXPECT_LE(manager.remainTime(), 0);
    EXPECT_TRUE(manager.currentIAPItem().isNull());
}

// A running offer's end that no clock gives, kept where the offers are:
// before 1970 it is over; far on it is an hour from now, as a clock set
// back gives.
TEST_F(DiscountOfferTest, AKeptEndNoClockGivesIsOverOrAnHourOn) {
    const std::pair<std::int64_t, std::int64_t> ends[] = {
        {std::numeric_limits<std::int64_t>::min(), 0},
        {-1, 0},
        {std::numeric_limits<std::int64_t>::max(), 3600},
    };
    for (const auto& [end, remain] : ends) {
        SCOPED_TRACE(end);
        resetMoneyForTests();
        std::filesystem::remove(IAPRewardManager::file());
        platformClock.set(atLocalHour(12));
        General::userInfo[0].gems = 0;
        manager.addIAPRewardItem(offer(3, 0, 23));
        Value kept = keptFile();
        kept.set(IAPRewardManager::kFinishedField, end);
        FileWriteQueue::getInstance().waitForQueue();
        ASSERT_TRUE(platform::AtomicFile::writeFileAtomically(IAPRewardManager::file(), kept.toJson()));
        resetMoneyForTests();
        EXPECT_EQ(std::max<std::int64_t>(manager.remainTime(), 0), remain);
        EXPECT_EQ(manager.currentIAPItem().isNull(), remain == 0);
    }
}

TEST_F(DiscountOfferTest, DamagedStoredOffersAreDroppedAndAnEmptyAnswerAddsNothing) {
    defaults->set(IAPRewardManager::kItemsKey,
                  parse(R"({"1": "junk", "2": {"iapID": 2, "startTime": 0, "endTime": 23, "rate": "20%"}})"));
    defaults->set(IAPRewardManager::kCurrentKey, "99"); // no such offer
    resetMoneyForTests();
    IAPRewardManager& offers = IAPRewardManager::getInstance();
    ASSERT_EQ(offers.rewardItemes().size(), 1u);
    EXPECT_EQ(offers.rewardItemes()[0].first, "2");
    EXPECT_FALSE(offers.currentIAPItem().has_value());

    defaults->set(IAPRewardManager::kItemsKey, Value(42));
    resetMoneyForTests();
    EXPECT_TRUE(IAPRewardManager::getInstance().rewardItemes().empty());
}

TEST(IAPRewardItemTest, ReadsTheServerForgivinglyAndKeepsItsStoredForm) {
    IAPRewardItem item = IAPRewardItem::initWithData(
        parse(R"({"id": "12", "start_time": "22", "end_time": 2, "price": "abc", "item_id": "p", "rate": "20%"})"));
    EXPECT_EQ(item.iapID, 12);
    EXPECT_EQ(item.startTime, 22.0f);
    EXPECT_EQ(item.price, 0);
    std::optional<IAPRewardItem> back = IAPRewardItem::initWithCoder(item.encodeWithCoder());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->encodeWithCoder(), item.encodeWithCoder());

    // The badge: 10 - ceil(n / 10) of the rate's leading number; none outside 1 to 9.
    const std::pair<const char*, int> badges[] = {{"20%", 8}, {"25%", 7}, {"90%", 1}, {"95%", 0},
                                                  {"0%", 0},  {"15", 8},  {"abc", 0}, {"-10%", 0}};
    for (const auto& [rate, badge] : badges) {
        item.rate = rate;
        EXPECT_EQ(item.rateBadge(), badge) << rate;
    }
}

// Offers that never run would pile up in what is kept, one an answer:
// past the most kept a new one is refused in one line, and an offer already
// kept is still replaced by its id.
TEST_F(DiscountOfferTest, OffersPastTheMostKeptAreRefused) {
    platformClock.set(atLocalHour(12));
    General::userInfo[0].gems = 2000; // more than any offer allows: none starts
    const int most = static_cast<int>(IAPRewardManager::kMostOffers);
    for (int id = 1; id <= most; ++id)
        manager.addIAPRewardItem(offer(id, 0, 23));
    LogCapture log;
    manager.addIAPRewardItem(offer(most + 1, 0, 23));
    EXPECT_EQ(log.errors.size(), 1u) << log.allText();
    EXPECT_EQ(IAPRewardManager::kept().count(), static_cast<std::size_t>(most));
    EXPECT_FALSE(IAPRewardManager::kept().contains(std::to_string(most + 1)));

    manager.addIAPRewardItem(offer(1, 0, 23, 3000));
    EXPECT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(IAPRewardManager::kept()["1"]["remainGems"].intValue(), 3000);
}

// A hundred offers are some 70 KB: they are kept in a file of their own,
// written off the main thread and only when they changed, not in the user
// defaults, which every change of any key writes whole on the main thread.
// The game's end waits for their write, as the running offer's id in the
// user defaults needs it; an answer kept that the server sends again is let go.
TEST_F(DiscountOfferTest, TheOffersAreKeptInAFileOfTheirOwnWrittenOnlyWhenTheyChange) {
    platformClock.set(atLocalHour(12));
    General::userInfo[0].gems = 2000; // none starts
    FileWriteQueue& writer = FileWriteQueue::getInstance();
    const int most = static_cast<int>(IAPRewardManager::kMostOffers);
    std::uint64_t mostWritten = 0; // on the main thread by one offer
    for (int id = 1; id <= most; ++id) {
        const std::uint64_t before = platform::AtomicFile::bytesWrittenOnThisThread();
        manager.addIAPRewardItem(offer(id, 0, 23));
        mostWritten = std::max(mostWritten, platform::AtomicFile::bytesWrittenOnThisThread() - before);
    }
    EXPECT_LT(mostWritten, 4096u);
    writer.waitForQueue();
    EXPECT_TRUE(defaults->get(IAPRewardManager::kItemsKey).isNull());
    EXPECT_EQ(IAPRewardManager::kept().count(), static_cast<std::size_t>(most));

    // The same offers again: nothing to write.
    const std::size_t written = writer.writtenCount();
    for (int id = 1; id <= most; ++id)
        manager.addIAPRewardItem(offer(id, 0, 23));
    writer.waitForQueue();
    EXPECT_EQ(writer.writtenCount(), written);

    // A change not yet written when the game ends is written then; a kept answer is let go.
    writer.hold();
    manager.addIAPRewardItem(offer(1, 0, 23, 3000));
    const std::filesystem::path answer = IAPRewardManager::file().parent_path() / "encode" / "1058.data";
    writer.write(answer, "e30=");
    writer.stop();
    EXPECT_FALSE(std::filesystem::exists(answer));
    resetMoneyForTests();
    const IAPRewardManager& offers = IAPRewardManager::getInstance();
    ASSERT_EQ(offers.rewardItemes().size(), static_cast<std::size_t>(most));
    EXPECT_EQ(offers.rewardItemes()[0].second.remainGems, 3000);
}

// A home of an earlier version holds the offers in the user defaults, or
// in their file alone, and the running offer in the user defaults: the
// start moves them all to the file, the defaults no longer hold them, and
// the running offer runs on.
TEST_F(DiscountOfferTest, OffersAnEarlierVersionKeptInTheUserDefaultsAreMovedToTheirFile) {
    platformClock.set(atLocalHour(12));
    Value stored = Value::Dictionary{};
    for (int id = 1; id <= 3; ++id)
        stored.set(std::to_string(id), IAPRewardItem::initWithData(offer(id, 0, 23)).encodeWithCoder());
    const auto end = static_cast<std::int64_t>(platformClock.now()) + 600;
    for (const bool inTheirFile : {false, true}) {
        SCOPED_TRACE(inTheirFile ? "the offers in their file" : "the offers in the user defaults");
        FileWriteQueue::getInstance().waitForQueue();
        std::filesystem::remove(IAPRewardManager::file());
        if (inTheirFile)
            ASSERT_TRUE(platform::AtomicFile::writeFileAtomically(IAPRewardManager::file(), stored.toJson()));
        else
            defaults->set(IAPRewardManager::kItemsKey, stored);
        defaults->set(IAPRewardManager::kCurrentKey, "2");
        defaults->set(IAPRewardManager::kFinishedKey, end);
        for (int start = 0; start < 2; ++start) {
            SCOPED_TRACE(start);
            resetMoneyForTests();
            const IAPRewardManager& offers = IAPRewardManager::getInstance();
            ASSERT_EQ(offers.rewardItemes().size(), 3u);
            EXPECT_EQ(offers.rewardItemes()[2].first, "3");
            ASSERT_TRUE(offers.currentIAPItem().has_value());
            EXPECT_EQ(offers.currentIAPItem()->iapID, 2);
            EXPECT_EQ(offers.finishTime(), end);
            for (const char* key :
                 {IAPRewardManager::kItemsKey, IAPRewardManager::kCurrentKey, IAPRewardManager::kFinishedKey})
                EXPECT_TRUE(defaults->get(key).isNull()) << key;
            EXPECT_EQ(IAPRewardManager::kept(), stored);
            EXPECT_EQ(keptFile()[IAPRewardManager::kCurrentField].stringValue(), "2");
            EXPECT_EQ(keptFile()[IAPRewardManager::kFinishedField].longLongValue(), end);
        }
    }
}

// An offer starts and, an hour on, ends, the game killed before each file
// it puts in place on the way: started again on the home the kill left (at
// the kill's time), an offer runs only with the end it was given, and the
// end kept says whether one runs: none runs twice, none is lost.
TEST_F(DiscountOfferTest, AGameKilledAtAnyFileKeepsTheRunningOfferWithItsEnd) {
    platformClock.set(atLocalHour(12));
    General::userInfo[0].gems = 0;
    const std::int64_t started = static_cast<std::int64_t>(platformClock.now());
    std::atomic<std::int64_t> now = started;
    KillSnapshots kills(defaults->file().parent_path(), [&now] { return std::to_string(now.load()); });
    manager.addIAPRewardItem(offer(7, 0, 23));
    ASSERT_EQ(manager.remainTime(), 3600);
    FileWriteQueue::getInstance().waitForQueue();
    now += 3600;
    advance(3600);
    manager.remainTime(); // the second it ends
    manager.check();
    ASSERT_TRUE(manager.currentIAPItem().isNull()) << "an offer runs once";
    FileWriteQueue::getInstance().waitForQueue();
    kills.stop();
    ASSERT_FALSE(kills.shots().empty());
    for (const KillSnapshots::Shot& shot : kills.shots()) {
        SCOPED_TRACE("killed at " + shot.note + " before " + shot.file.filename().string() + " was put in place");
        FileWriteQueue::resetForTests();
        kills.restore(shot);
        defaults = std::make_shared<platform::UserDefaults>(defaults->file());
        ControllerSetup setup = ControllerSetup::current();
        setup.userDefaults = defaults;
        ControllerSetup::install(std::move(setup));
        platformClock.set(std::stod(shot.note));
        resetMoneyForTests();
        IAPRewardManager& offers = IAPRewardManager::getInstance();
        EXPECT_TRUE(offers.currentIAPItem().has_value() ||
                    offers.finishTime() <= static_cast<std::int64_t>(platformClock.now()))
            << "an offer kept as running till " << offers.finishTime() << " is gone";
        offers.check();
        if (offers.currentIAPItem()) {
            EXPECT_EQ(offers.finishTime(), started + 3600) << "it runs again";
        }
    }
}
