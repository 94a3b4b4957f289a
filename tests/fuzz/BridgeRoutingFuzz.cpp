// The bridge's routing: any incoming text, queued as the app layer would send it, reaches the
// handler it names or is dropped with a log line. One mixin stays registered for the whole run,
// so the group "group_1" the seeds name exists.
#include "bridge/SorvantileUtil.h"
#include "fuzz/GameFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    static SorvantileUtil* const mixin = new SorvantileUtil;
    (void)mixin;
    eng::Bridge* bridge = eng::Bridge::getInstance();
    fuzz::LogCount log;
    bridge->postIncoming(fuzz::text(data, size));
    bridge->deliverPending();
    fuzz::check(bridge->pendingCount() == 0, "every queued text is taken");
    fuzz::check(log.lines() > 0, "a delivered or dropped text leaves a log line");
    fuzz::resetSocialState();
    return 0;
}
