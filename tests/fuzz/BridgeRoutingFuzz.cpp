// The bridge's routing: any incoming text, queued as the app layer would send it, reaches the
// handler it names or is dropped with a log line. The address the bridge reads in one pass
// without a document names the same group and handler as the text's document does, or none when
// the document has no such strings. One mixin stays registered for the whole run, so the group
// "group_1" the seeds name exists.
#include "bridge/SorvantileUtil.h"
#include "engine/bridge/JsonMembers.h"
#include "engine/bridge/MessageAddress.h"
#include "fuzz/GameFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    static SorvantileUtil* const mixin = new SorvantileUtil;
    (void)mixin;
    const std::string text = fuzz::text(data, size);
    eng::MessageAddress address = eng::readMessageAddress(text);
    rapidjson::Document document;
    eng::json::parse(document, text);
    std::string group, name;
    const bool addressed = !document.HasParseError() && document.IsObject() &&
                           eng::json::readString(document, "to_group", group) &&
                           eng::json::readString(document, "calling_method_name", name);
    fuzz::check(address.ok() == addressed, "the address is read as the document has it");
    fuzz::check(!addressed || (address.group == group && address.name == name), "the same group and name");
    fuzz::check(address.ok() || (address.group.empty() && address.name.empty()), "no half address");

    eng::Bridge* bridge = eng::Bridge::getInstance();
    fuzz::LogCount log;
    bridge->postIncoming(text);
    bridge->deliverPending();
    fuzz::check(bridge->pendingCount() == 0, "every queued text is taken");
    fuzz::check(log.lines() > 0, "a delivered or dropped text leaves a log line");
    fuzz::resetSocialState();
    return 0;
}
