#pragma once

// The numbered actions the game asks of the app layer.
enum USER_ACTION {
    SHOW_ADMOB_B = 1,
    SHOW_ADMOB_I = 2,
    SHOW_FULL = 3,
    SHOW_EXIT = 4,
    HIDE_ADMOB_B = 5,
    HIDE_ADMOB_I = 6,
    MORE = 7,
    RATING = 8,
    SHOW_STAR = 9,
    GOOGLE_JIA = 10,
    GOOGLE_SB_LEADER = 11,
    SHOW_CHARTBOOST_I = 12,
    // A level won on a relaxed clock: "VALUE;CLOCK" (the leaderboard value and RelaxedClock's
    // value). Never a leaderboard entry.
    RELAXED_WIN = 14,
    FB_LOGIN = 20,
    FB_LOGOUT = 21,
    FB_SEND_SHEART = 23,
    FB_ASK_LIVES = 24,
    FB_GET_MSG_INFO = 25,
    FB_INVITE_FB = 26,
    FB_GET_STATE = 27,
    FB_DEL_MSG = 28,
};

// The wire name of an action, or null for a value the table does not hold.
const char* userActionName(int action);
