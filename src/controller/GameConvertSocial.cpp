// The player's own character (its look, name and gender) and the glue to
// the social networks: following, sharing rewards, share texts, contacts
// and text-message invitations.
#include "controller/GameConvert.h"

#include "controller/ControllerSetup.h"
#include "controller/DailyNoteManager.h"
#include "controller/JsonData.h"
#include "controller/MainViewInterface.h"
#include "controller/ModelGlue.h"
#include "controller/NetManager.h"
#include "controller/SocialServices.h"

#include "model/CitizenInfo.h"
#include "model/GameGuide.h"
#include "model/General.h"
#include "model/IntCast.h"
#include "model/MenuManage.h"
#include "model/UserInfo.h"
#include "model/Utils.h"
#include "model/XMLInfo.h"

#include "platform/Log.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kSina = 1;
// Draws per look asked for before the search for different looks gives up.
constexpr int kDrawsPerLook = 20;

std::function<int()>& weiboRandom() {
    static std::function<int()> random;
    return random;
}

// The id of a random template look of that gender (0 when there is none);
// the model's used ids are left exactly as they were.
int drawLook(int gender) {
    std::vector<int> used = General::usedCitizenIds;
    int id = 0;
    if (std::unique_ptr<CitizenInfo> look = newRandomCitizen(gender)) id = look->citizenId;
    General::usedCitizenIds = std::move(used);
    return id;
}

// The code points of a UTF-8 text; none when it is not valid UTF-8.
std::optional<std::u32string> codePoints(const std::string& text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        int extra = byte < 0x80           ? 0
                    : (byte >> 5) == 0x6  ? 1
                    : (byte >> 4) == 0xE  ? 2
                    : (byte >> 3) == 0x1E ? 3
                                          : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) return std::nullopt;
        char32_t c = extra == 0 ? byte : byte & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            c = (c << 6) | (next & 0x3F);
        }
        out.push_back(c);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

// Blanks and line breaks, Unicode ones included.
bool isBlank(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

std::string toUtf8(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The character's name: 2 to 20 Latin letters, or 1 to 10 Chinese characters.
bool isValidName(const std::u32string& name) {
    auto latin = [](char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    auto chinese = [](char32_t c) { return c >= 0x4E00 && c <= 0x9FA5; };
    if (name.size() >= 2 && name.size() <= 20 && std::all_of(name.begin(), name.end(), latin)) return true;
    return !name.empty() && name.size() <= 10 && std::all_of(name.begin(), name.end(), chinese);
}

// Keeps the two leading digits of a number (the rest become zeros).
std::int64_t twoLeadingDigits(std::int64_t n) {
    std::int64_t scale = 1;
    while (n / scale >= 100)
        scale *= 10;
    return n / scale * scale;
}

void addOwnedLook(int citizenId) {
    std::vector<int>& owned = General::userInfo[0].purcharseCitizenList;
    if (std::find(owned.begin(), owned.end(), citizenId) == owned.end()) owned.push_back(citizenId);
}

} // namespace

// --- looks ---------------------------------------------------------------------------

OCCitizenInfoPtr GameConvert::getCitizenWithGender(int gender) {
    int id = drawLook(gender);
    return id != 0 ? copyOfCitizenTemplate(id) : nullptr;
}

std::vector<OCCitizenInfoPtr> GameConvert::getCitizenWithGender(int gender, int count) {
    std::set<int> ids;
    for (int draw = 0; static_cast<int>(ids.size()) < count && draw < kDrawsPerLook * count; ++draw) {
        int id = drawLook(gender);
        if (id == 0) break;
        ids.insert(id);
    }
    if (static_cast<int>(ids.size()) < count)
        platform::Log::error("only " + std::to_string(ids.size()) + " different looks of gender " +
                             std::to_string(gender) + " found, " + std::to_string(count) + " asked for");
    std::vector<OCCitizenInfoPtr> looks;
    for (int id : ids)
        looks.push_back(copyOfCitizenTemplate(id));
    return looks;
}

void GameConvert::setPlayerCitizenID(int citizenId) {
    General::userInfo[0].playerGender = std::string(citizenId % 2 != 0 ? "m" : "f");
    changePlayerCitizen(citizenId);
}

platform::Value GameConvert::getLocalPlayerInfo() {
    const UserInfo& user = General::userInfo[0];
    platform::Value info = platform::Value::Dictionary{};
    info.set("name", user.playerName);
    info.set("gender", user.playerGender);
    info.set("citizenId", std::to_string(user.playerCitizenID));
    info.set("fans", "0");
    info.set("recruit_count", "0");
    return info;
}

void GameConvert::createPlayer() {
    MainViewInterface& scene = mainView();
    int look = scene.playerCreateCitizenID();
    if (look == 0) {
        scene.showNotification("请选择一个形象!");
        return;
    }
    std::u32string name = codePoints(scene.playerCreateName()).value_or(U"");
    auto first = std::find_if_not(name.begin(), name.end(), isBlank);
    auto last = std::find_if_not(name.rbegin(), name.rend(), isBlank).base();
    name = first < last ? std::u32string(first, last) : std::u32string();
    if (!isValidName(name)) {
        scene.showNotification("名字格式不正确");
        return;
    }
    UserInfo& user = General::userInfo[0];
    user.isCreatePlayer = true;
    user.playerName = toUtf8(name);
    // The gender text follows the look's id (odd male, even female), whatever button was shown.
    setPlayerCitizenID(look);
    addOwnedLook(look);
    scene.closePlayerCreateView();
    GameGuide::getInstance()->startGuide();
    // The server hears of the character once a save holds it: at once past
    // the guide, else at the guide's end (a new player is saved first then).
    NetManager::saveThenTell([name = user.playerName, gender = user.playerGender, look] {
        GameConvert::getInstance().savePlayer(name, gender, look);
    });
}

void GameConvert::applyLook(int citizenId) {
    MainViewInterface& scene = mainView();
    scene.closeViewByTag(2021);
    setPlayerCitizenID(citizenId);
    if (scene.hasViewWithTag(2020)) scene.changePlayerCardCitizen(getPlayerCitizenInfo());
}

void GameConvert::buyLook(int type, int price, int citizenId) {
    if (price < 0) {
        platform::Log::error("a look offered at a price below 0 (" + std::to_string(price) +
                             ") is not bought");
        return;
    }
    UserInfo& user = General::userInfo[0];
    if (type == 1 ? user.gems < price : user.coins < price) {
        if (type == 1)
            goToCharge(1);
        else
            goToExchange(2);
        return;
    }
    // The look first, the price last (a change of gems asks for a save at
    // once, which then holds the look too); the server hears of the look
    // once a save of all of it is on disk.
    applyLook(citizenId);
    addOwnedLook(citizenId);
    MenuManage* menu = MenuManage::getInstance();
    if (type == 1)
        menu->setUserGems(user.gems - price);
    else
        menu->setUserCoins(user.coins - price);
    tellLookOnceSaved(citizenId);
    writeBehaviourLog("1021|" + std::to_string(price) + "|" + std::to_string(user.gems));
}

void GameConvert::chooseLook(int citizenId) {
    applyLook(citizenId);
    tellLookOnceSaved(citizenId);
}

void GameConvert::tellLookOnceSaved(int citizenId) {
    const UserInfo& user = General::userInfo[0];
    JsonData::getInstance().afterNextSave([name = user.playerName, gender = user.playerGender, citizenId] {
        GameConvert::getInstance().savePlayer(name, gender, citizenId);
    });
    saveGameData();
}

// --- Sina Weibo: login and following ---------------------------------------------------

void GameConvert::login() {
    ControllerSetup::socialServices().logIn(kSina, false, [](bool ok) {
        if (!ok) {
            GameConvert::getInstance().serverLogin();
            return;
        }
        ControllerSetup::socialServices().loadUserInfo(
            kSina, [](bool) { GameConvert::getInstance().serverLogin(); });
    });
}

void GameConvert::followWithSinaID(const std::string& weiboId, const std::string& uid) {
    // Every end of the flow hides the waiting overlay.
    auto finish = [] { GameConvert::getInstance().hideWaiting(); };
    auto disableFollowButton = [] {
        MainViewInterface& scene = GameConvert::getInstance().mainView();
        if (scene.hasViewWithTag(2011)) scene.setFollowButtonEnable(false, "已关注");
    };
    auto askRelation = [=] {
        ControllerSetup::socialServices().loadOtherUserInfoFriendShip(
            weiboId, [=](const platform::Value& relation) {
                if (!relation.contains("target")) return finish();
                if (relation["target"]["followed_by"].intValue() != 0) {
                    disableFollowButton();
                    return finish();
                }
                ControllerSetup::socialServices().follow(weiboId, [=](const platform::Value& answer) {
                    if (!answer.isDictionary() || answer.contains("error")) return finish();
                    GameConvert::getInstance().reportSinaFollow(answer["id"].stringValue(), uid);
                    disableFollowButton();
                    finish();
                });
            });
    };
    SocialServices& social = ControllerSetup::socialServices();
    if (social.isLogIn(kSina)) {
        askRelation();
        return;
    }
    social.logIn(kSina, false, [=](bool ok) {
        if (!ok) return finish();
        ControllerSetup::socialServices().loadUserInfo(kSina, [=](bool) {
            GameConvert::getInstance().dropServerLogin();
            askRelation();
        });
    });
}

void GameConvert::followSuccessAlert(int index) {
    (void)index;
    MenuManage::getInstance()->addUserGems(1);
    runRewardAnimation();
    writeBehaviourLog("1019|1|" + std::to_string(General::userInfo[0].gems));
}

// --- sharing ------------------------------------------------------------------------------

std::int64_t GameConvert::shareReward(int floorCount) {
    std::int64_t a = XMLInfo::getConfig("OTHER_RENT_A");
    std::int64_t b = XMLInfo::getConfig("OTHER_RENT_B");
    std::int64_t c = XMLInfo::getConfig("OTHER_RENT_C");
    // (F / 5) to the power B, held below 2^53 so that the product stays a
    // 64-bit number. A base of 0 or 1 stays what it is after its first
    // step: only a base of 2 or more is multiplied, and it passes the bound
    // within 53 steps, whatever B the table gives.
    const int base = std::max(floorCount, 0) / 5;
    double power = b > 0 && base == 0 ? 0 : 1;
    for (std::int64_t i = 0; base > 1 && i < b && power < 9e15; ++i)
        power *= base;
    double r = static_cast<double>(a) + std::min(power, 9e15) * static_cast<double>(c);
    r = std::clamp(r, 0.0, 9e18);
    return static_cast<std::int64_t>(static_cast<double>(twoLeadingDigits(static_cast<std::int64_t>(r))) *
                                     0.2);
}

void GameConvert::shareSuccess(int network) {
    const char* format = network == 1   ? "分享到新浪微博成功，返还%lld个金币"
                         : network == 2 ? "分享到腾讯微博成功，返还%lld个金币"
                         : network == 3 ? "分享到人人网成功，返还%lld个金币"
                                        : nullptr;
    if (format == nullptr) return;
    std::int64_t reward = shareReward(mainView().floorCount());
    MenuManage::getInstance()->setUserCoins(General::userInfo[0].coins + static_cast<double>(reward));
    char text[128];
    std::snprintf(text, sizeof text, format, static_cast<long long>(reward));
    mainView().showMessage(text, [](int index) { GameConvert::getInstance().shareSuccessAlert(index); });
    mainView().showRewardAnimation(static_cast<int>(std::min<std::int64_t>(reward, INT32_MAX)), 1);
}

void GameConvert::shareSuccessAlert(int index) {
    (void)index;
    runRewardAnimation();
}

void GameConvert::setWeiboRandom(std::function<int()> random) {
    weiboRandom() = std::move(random);
}

platform::Value GameConvert::getWeiboContent() {
    auto rows = static_cast<int>(XMLInfo::weibos().size());
    if (rows == 0) return {};
    int random = weiboRandom() ? weiboRandom()() : Utils::getRandom(rows);
    int type = ((random % rows) + rows) % rows + 101;
    platform::Value content = platform::Value::Dictionary{};
    content.set("sendId", type);
    content.set("sendContent", XMLInfo::getContent(type));
    return content;
}

// --- contacts and text messages --------------------------------------------------------------

void GameConvert::showAddressBook() {
    platform::Value persons = ControllerSetup::socialServices().allPerson();
    if (persons.isNull()) return;
    platform::Value info = platform::Value::Dictionary{};
    info.set("list", persons);
    mainView().showBoxWithInfo(info, 2026);
}

void GameConvert::messageComposeFinished(int result) {
    UserInfo& user = General::userInfo[0];
    if (result == 1) user.sendMessageCount = IntCast::plusOne(user.sendMessageCount);
}
