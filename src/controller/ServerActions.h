#pragma once

// The game server's operations by number.
enum ServerAction : int {
    ActionSinaLogin = 1001,
    ActionSavePlayer = 1002,
    ActionGetPlayerInfo = 1003,
    ActionCheckFlowerOrder = 1004,
    ActionGetWeiboPlayers = 1005,
    ActionEmployWeiboPlayer = 1006,
    ActionReportSinaFollow = 1007,
    ActionGetFollowCandidate = 1008,
    ActionAddGems = 1009,
    ActionGetDataFiles = 1010,
    ActionUploadSave = 1011,
    ActionGetServerSave = 1012,
    ActionGetPurchasableCitizens = 1013,
    ActionAlipayBuyItem = 1014,
    ActionDelayed1015 = 1015,
    ActionPrepaidCardPay = 1016,
    ActionBuyWithBalance = 1017,
    ActionAlipayRecharge = 1018,
    ActionGetBalance = 1019,
    ActionUnionPayOrder = 1020,
    ActionCheckVersion = 1021,
    ActionResetServerData = 1023,
    ActionVisitTower = 1024,
    ActionGetFriendTowers = 1025,
    ActionGetFollowResult = 1026,
    ActionGetGifts = 1027,
    ActionGetAppRecommend = 1028,
    ActionCheckGemsOrder = 1029,
    ActionConfirmOrder = 1030,
    ActionBindSocialAccount = 1031,
    ActionUnbindSocialAccount = 1032,
    ActionGetSpecialCitizens = 1033,
    ActionLogin = 1034,
    ActionGetTransferCode = 1035,
    ActionGetRestoreSave = 1036,
    ActionFindFriends = 1037,
    ActionFollowPlayer = 1038,
    ActionUnfollowPlayer = 1039,
    ActionGetOfferWallConfig = 1040,
    ActionCheckCoinOrder = 1041,
    ActionBuyFamousCitizen = 1042,
    ActionCheckDataFiles = 1043,
    ActionUploadNotes = 1044,
    ActionGetIAPRewardItems = 1045,
    ActionGetIAPRewardPrice = 1046,
    ActionGetFollowDetails = 1047,
    ActionGetAnnouncement = 1048,
    ActionCheckUpdate = 1049,
    ActionGetRechargeTotal = 1050,
    ActionGetFirstChargeFlag = 1051,
    ActionReportDevice = 1052,
    ActionGetServerRewards = 1053,
    ActionAckServerReward = 1054,
    ActionRegisterPushToken = 1056,
    ActionUploadAnalytics = 1057,
    ActionGetInfo1058 = 1058,
    ActionGetInfo1059 = 1059,
    ActionGetNotices = 1060,
    ActionGetNoticeDetail = 1061,
    ActionSendFeedback = 1062,
};

// The actions the game never sends: the game server gives their results of
// its own accord, in the answer to another request (a Sina Weibo login's
// failure, players to recruit, gems given, the data files, the version
// check, gifts, a save to restore). They are the only results an answer
// may hold besides those of the actions its request named.
inline constexpr ServerAction kActionsNeverSent[] = {
    ActionSinaLogin,    ActionGetWeiboPlayers, ActionAddGems,       ActionGetDataFiles,
    ActionCheckVersion, ActionGetGifts,        ActionGetRestoreSave};

inline constexpr bool isNeverSent(int action) {
    for (ServerAction unasked : kActionsNeverSent)
        if (unasked == action) return true;
    return false;
}

// The channel every request names.
inline constexpr const char* kGameChannel = "brask";
