#pragma once
#include <string>

#include "engine/base/Ref.h"

// One social message (a request for lives, a gift of hearts). Two messages with the same rid
// are the same message.
class MsgInfo : public eng::Ref {
public:
    // A message with empty fields, autoreleased.
    static MsgInfo* create();
    // Autoreleased, with the fields given.
    static MsgInfo* create(std::string uid, std::string uname, std::string action, std::string heart,
                           std::string rid);

    std::string uid;
    std::string uname;
    std::string action;
    std::string heart;
    std::string rid;

private:
    MsgInfo() = default;
};
