#pragma once
#include <string>

#include "engine/base/Ref.h"

// One user record as the social login reports it.
class UserInfo : public eng::Ref {
public:
    // An empty record (texts empty, filled false, spareNumber 0), autoreleased.
    static UserInfo* create();

    std::string userId;
    std::string userName;
    // The picture as the app layer names it, relative to the writable folder.
    std::string picPath;
    std::string spareText;
    bool filled = false;
    int spareNumber = 0;

private:
    UserInfo() = default;
};
