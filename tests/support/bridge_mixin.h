#pragma once
// A bridge mixin for tests that remembers what its hooks were told.
#include <string>
#include <vector>

#include "bridge/SorvantileUtil.h"

namespace bridgetest {

class RecordingMixin : public SorvantileUtil {
public:
    void setUserPic() override {
        SorvantileUtil::setUserPic();
        events.push_back("setUserPic");
    }
    void getMsgResult() override {
        SorvantileUtil::getMsgResult();
        events.push_back("getMsgResult");
    }
    void getFbState(int state) override {
        SorvantileUtil::getFbState(state);
        events.push_back("getFbState " + std::to_string(state));
    }
    std::vector<std::string> events;
};

} // namespace bridgetest
