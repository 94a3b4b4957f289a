/*
 * Translates an action number into the event code that travels to the app layer. The texts are
 * part of that protocol, down to their mixed capitals, so an edit here changes the message sent.
 */
#include "bridge/UserAction.h"

const char* userActionName(int action) {
    switch (action) {
    case SHOW_ADMOB_B:
        return "showAdmobB";
    case SHOW_ADMOB_I:
        return "showAdmobI";
    case SHOW_FULL:
        return "showFull";
    case SHOW_EXIT:
        return "showExit";
    case HIDE_ADMOB_B:
        return "hideAdmobB";
    case HIDE_ADMOB_I:
        return "hideAdmobI";
    case MORE:
        return "More";
    case RATING:
        return "Rating";
    case SHOW_STAR:
        return "ShowStar";
    case GOOGLE_JIA:
        return "GoogleJia";
    case GOOGLE_SB_LEADER:
        return "GoogleSbLeader";
    case SHOW_CHARTBOOST_I:
        return "showChartboostI";
    case RELAXED_WIN:
        return "RelaxedWin";
    // The Facebook values are not in numeric name order: 23 sends hearts, 24 asks for lives.
    case FB_LOGIN:
        return "fb_login";
    case FB_LOGOUT:
        return "fb_logout";
    case FB_SEND_SHEART:
        return "fb_sendSheart";
    case FB_ASK_LIVES:
        return "fb_askLives";
    case FB_GET_MSG_INFO:
        return "fb_getMsgInfo";
    case FB_INVITE_FB:
        return "fb_inviteFb";
    case FB_GET_STATE:
        return "fb_getState";
    case FB_DEL_MSG:
        return "fb_delMsg";
    default:
        // Reached for gaps in the numbering such as 13 and 22. addFaceBookEvent() relies on null
        // to refuse a number, and sendUserActions() sends nothing for it.
        return nullptr;
    }
}
