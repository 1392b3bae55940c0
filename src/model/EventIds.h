#pragma once

#include "model/EventManage.h"

// View commands shared by every event id.
enum : int {
    VIEW_CLOSE = 2, // close the panel of this id
    VIEW_SHOW = 3,  // show or update
    VIEW_RICH = 14, // show a RichText message
};

// Commands of EVENT_FLOOR (key: the floor number, unless said otherwise).
enum : int {
    FLOOR_ADDED = 4,     // no key; data: the FloorInfo
    FLOOR_REMOVED = 5,   // no key; data: the floor number
    FLOOR_ACTIVATED = 6, // no key; data: the floor number
    FLOOR_COUNTDOWN = 8, // {total seconds, seconds left}; {0, 0} clears it
    FLOOR_ICON = 9,      // icon state
    FLOOR_OCCUPANCY = 10,
    FLOOR_ALL_BUILT = 11, // no key, no data
    FLOOR_LEVEL = 12,
    FLOOR_DREAM_COUNT = 13,
    FLOOR_SHOW_CITIZEN = 100, // data: the CitizenInfo
    FLOOR_HIDE_CITIZEN = 101, // data: the resident id
};

// Floor icon states.
enum : int {
    ICON_NONE = 0,
    ICON_SHOP_WAITING = 1, // a shop needs staff or goods
    ICON_SOLD_OUT = 2,     // income waiting
    ICON_BUILDING = 3,
    ICON_APPLICANTS = 4,
};

// Box, menu and scene event ids.
enum : int {
    EVENT_CLOSE_PANEL = 2000,
    EVENT_SYS_CONFIRM_BOX = 2001,
    EVENT_SYS_ALERT_BOX = 2002,
    EVENT_TIP = 2003,
    EVENT_HOUSE_INFO_BOX = 2004,
    EVENT_DECORATION_FLOOR_BOX = 2005,
    EVENT_ORDER_BOX = 2006,
    EVENT_WAREHOUSE_BOX = 2007,
    EVENT_FAST_BUILD_BOX = 2008,
    EVENT_EMPLOY_BOX = 2009,
    EVENT_EMPLOY_RESULT_BOX = 2010,
    EVENT_CITIZEN_INFO_BOX = 2011,
    EVENT_CITIZEN_LIST_BOX = 2012,
    EVENT_SHOP_LIST_BOX = 2013,
    EVENT_AKEY_COMPLETE_BOX = 2016,
    EVENT_COMMENT_PROMPT = 2017,
    EVENT_HOUSE_LIST_BOX = 2024,
    EVENT_DECORATION_TYPE_BOX = 2029,
    EVENT_FAMOUS_LIST_BOX = 2031,
    EVENT_BUILDING_STATUS_BOX = 2032,
    EVENT_MENU_RECHARGE = 3002,
    EVENT_GOODS_CHANGED = 3005,
    EVENT_COINS_CHANGED = 3006,
    EVENT_GEMS_CHANGED = 3007,
    EVENT_TODO_COUNT = 3008,
    EVENT_ELEVATOR_TASK = 3009,
    EVENT_SCROLL_TO_FLOOR = 3010,
    EVENT_ELEVATOR_TASK_DONE = 3011,
    EVENT_INCOME_COLLECTED = 3012,
    EVENT_ROOF = 4001, // also the guide's id
    EVENT_SOUND = 4002,
    EVENT_LOADING_PROGRESS = 4003,
};
