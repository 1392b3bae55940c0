#pragma once

#include "controller/OCCitizenInfo.h"

#include "platform/Value.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CitizenInfo;
struct ReminderItem;

// The plain functions through which the model and the controller reach each
// other, besides the view events. Main thread only.

// The player's guideFlag once the newbie guide is finished.
constexpr int kGuideDone = 100;

// --- from the interface and the controller into the model ------------------------

// One event into the model's router; its answer is passed back.
int postModelEvent(int id, int type, void* key, void* data);
// Start of play: the friend lists, the save into the model, the friend
// candidates and, once the guide is finished, every achievement.
void startGameModel();
// One second of the model.
void tickModel();
// The goods made since the last exit.
void updateGoodsGrowth();
// The game goes to the background: last-exit time, pending login reward, reminders.
void onGameExit();
// Option 1 sound, 2 music, 3 backup, 4 local messages, set to the value;
// then the music and sound switches are applied again.
void setAudioOption(int option, int value);
int getMusicFlag();
int getSoundFlag();
// The elevator visitor's reward, and the end of its task.
void claimElevatorReward();
void endElevatorTask();
void showTaskList();

// The four stored friend lists into the model's friend maps (a friend
// already present keeps its first record).
void loadSocialFriends();
// The free friends of each add type and gender appended to their candidate
// lists (each id once).
void syncFriendCandidates();
void syncSinaFriendCandidates();
void syncTencentFriendCandidates();
void syncRenrenFriendCandidates();
void reportAllAchievements();
// Players the game server proposes for recruitment ({"weibo_id", "u_name",
// "weibo_name", "u_sex"}); those already living in the tower or known are
// skipped, and new ones past AnswerFields::kMostPlayers kept in all are
// refused (one line).
void addWeiboPlayers(const platform::Value& players);
// Ten gems for connecting a social account.
void grantSocialConnectReward();
void addLoginReward(int type, int count);
// Fills the login-reward store from the stored pending reward (0 -> 0 when none).
void loadLoginReward(std::map<int, int>& store);
// New resident records; the caller owns them.
std::unique_ptr<CitizenInfo> newRandomCitizen(int gender);
std::unique_ptr<CitizenInfo> newPlayerCitizen();
std::unique_ptr<CitizenInfo> newCitizenWithId(int citizenId);
// The interface copy of a resident of that template, made from a record that
// is dropped at once; the ids held by the tower's residents and applicants
// stay as they were.
OCCitizenInfoPtr copyOfCitizenTemplate(int citizenId);
// The player's resident gets a new look.
void changePlayerCitizen(int citizenId);
// The downloaded server copy becomes the save and the game restarts. False,
// with an error line and the game going on, when the copy could not be written.
bool applyDownloadedSaveAndRestart();
// A white banner with the names of the received items in their colours.
using ItemColours = std::map<std::string, std::array<int, 3>>;
void showNewItemTips(const std::string& text, const ItemColours& items);

// --- from the model to the controller ------------------------------------------------

void saveGameDataIfGuideDone();
void requestRestoreGameData();
void addDataErrorLine(const std::string& line);
void reportAchievement(const std::string& id, double percent);
void reportScore(const std::string& id, int value);
void addAnalyticsEvent(const std::string& name, const std::string& label, int count);
// Plans the reminders when local messages are on and schedules them.
void scheduleReminders();
// The planned reminders as local notifications, sorted by time.
void addReminderNotifications(const std::vector<ReminderItem>& items);
std::string getDeviceId();
// The language code of the static-data tables.
std::string getDefaultLanguageString();
void requestPlayerCreateView();
void requestAddPlayerCitizen();
void employWeiboPlayer(const std::string& accountId, const std::string& floorSysId);
void shareWeiboPlayerFromModel(const std::string& name, int citizenId, int type, const std::string& friendId);
void showSinaFollowViewFromModel(const std::string& accountId, const std::string& name,
                                 const std::string& uid);
// An answer of the follow-candidate request: a follow letter comes when the
// account does not follow the player yet.
void checkFollowCandidate(const platform::Value& answer);
void showMissionComplete(const std::string& text);
void requestInvitationIntroduce();
// The name colour of that kind as {r, g, b, a}, each 0..255.
std::array<int, 4> getCitizenNameColor(int kind);
void writeDailyNote(const std::string& line);
// The discount-offer check.
void checkIAPReward();
