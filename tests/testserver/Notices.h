#pragma once

#include <string>
#include <vector>

namespace testserver {

// The paragraphs of an update log as the game server's notices bring one:
// 61 paragraphs, about 3,900 characters, a heading, sections and numbered
// items, mostly Chinese with figures and a few Latin words.
inline std::vector<std::string> updateLog() {
    std::vector<std::string> log{"云塔 2.6.0 版本更新说明（更新后请重新登录游戏，以便领取更新奖励）"};
    const char* sections[] = {"一、新增楼层与玩法", "二、居民与访客", "三、活动与奖励", "四、界面与操作",
                              "五、问题修复与优化"};
    const char* items[] = {
        "新增楼层“星空影院”，居民可以在这里看电影、买零食，开放首周每一场电影都会为您带来双倍金币收入，影院的"
        "装修等级越高，来看电影的访客也越多。",
        "电梯最高速度提升到每秒 12 层，高层住户上下楼不再需要漫长的等待，VIP "
        "访客的耐心也随之增加，电梯升级所需的楼币比以前减少了三分之一。",
        "好友之间可以互相赠送装修材料，每天最多赠送 5 "
        "次，对方在“邮箱”中领取后双方都能获得一份经验，连续赠送七天还可以额外领取一个礼包。",
        "修复了部分机型上楼层名称显示不全、楼币数量偶尔不刷新、以及重新登录后任务进度丢失的问题，同时优化了游"
        "戏在后台时的耗电与发热（感谢各位住户的反馈）。",
        "节日装修主题限时上架，包括灯笼、烟花与雪景三套，活动结束后已购买的主题会一直保留在仓库中，可以随时为"
        "任意楼层更换（详见游戏内的装修说明）。",
        "排行榜改为每周一零点结算，前 100 "
        "名玩家将获得专属称号与金色楼牌，结算时请保持游戏在线，奖励会在结算后的十分钟内发放到邮箱。",
    };
    for (int section = 0; log.size() < 61; ++section) {
        log.push_back(sections[section % 5]);
        for (int i = 0; i < 11 && log.size() < 61; ++i)
            log.push_back(std::to_string(i + 1) + ". " + items[(section + i) % 6]);
    }
    log.back() = "感谢每一位住户对云塔的支持与反馈，我们会继续努力，让您的云塔越来越高！";
    return log;
}

// A winners' list as a notice brings one, in one paragraph: 2,600 lines of
// 24 characters (rank, the player's name, the floors reached), 65,000 bytes.
inline std::string winnersList() {
    std::string list;
    for (int rank = 1; rank <= 2600; ++rank) {
        std::string line = std::to_string(rank) + ". player_" + std::to_string(rank * 37 % 10000);
        line.resize(21, ' ');
        line += std::to_string(100 + rank % 900);
        list += (rank > 1 ? "\n" : "") + line;
    }
    return list;
}

} // namespace testserver
