/*
 * Creates autoreleased messages; the five-field form fills an empty one by moving its arguments
 * in, and whoever keeps a message must retain it.
 */
#include "bridge/MsgInfo.h"

MsgInfo* MsgInfo::create() {
    auto* msg = new MsgInfo();
    msg->autorelease();
    return msg;
}

MsgInfo* MsgInfo::create(std::string uid, std::string uname, std::string action, std::string heart,
                         std::string rid) {
    MsgInfo* msg = create();
    msg->uid = std::move(uid);
    msg->uname = std::move(uname);
    msg->action = std::move(action);
    msg->heart = std::move(heart);
    msg->rid = std::move(rid);
    return msg;
}
