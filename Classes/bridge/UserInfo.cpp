/*
 * Creates autoreleased user records; a holder must retain one to keep it.
 */
#include "bridge/UserInfo.h"

UserInfo* UserInfo::create() {
    auto* info = new UserInfo();
    info->autorelease();
    return info;
}
