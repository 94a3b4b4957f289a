// One incoming bridge handler of the mixin, named by FUZZ_HANDLER when this file is built: any
// message text is handled or ignored with a log line, never a crash. The input's length also
// picks the social state it arrives in (logged in or not, an automatic login pending or not), so
// both sides of each branch are reached.
#include "bridge/SorvantileUtil.h"
#include "fuzz/GameFuzzSupport.h"

#ifndef FUZZ_HANDLER
#error "FUZZ_HANDLER names the handler to fuzz"
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    {
        FaceBookUtil::getInstance()->setIsFbLogin(size % 3 == 0);
        SorvantileUtil mixin;
        mixin.autoLoginPending = size % 2 == 1;
        mixin.FUZZ_HANDLER(fuzz::text(data, size));
    }
    fuzz::resetSocialState();
    return 0;
}
