// The stored message list ("loadMsg"): any stored text loads, and what is saved back from it
// loads as the same list, so a start-up never changes or loses what was kept.
#include <vector>

#include "fuzz/GameFuzzSupport.h"

namespace {

std::vector<std::string> fieldsOf(const eng::RefVector<MsgInfo>& list) {
    std::vector<std::string> fields;
    for (const MsgInfo* msg : list) {
        for (const std::string* field : {&msg->rid, &msg->uid, &msg->uname, &msg->action, &msg->heart}) {
            fields.push_back(*field);
        }
    }
    return fields;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    FaceBookUtil* social = FaceBookUtil::getInstance();
    social->parseMsgCountInfoString(fuzz::text(data, size));
    const std::vector<std::string> loaded = fieldsOf(social->getMsgLsit());
    const std::string saved = social->getMsgCountInfoString();

    social->setMsgLsit({});
    social->parseMsgCountInfoString(saved);
    fuzz::check(fieldsOf(social->getMsgLsit()) == loaded, "a saved list loads as itself");
    fuzz::resetSocialState();
    return 0;
}
