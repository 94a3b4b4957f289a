// The app layer's requests for the game's own panels: any params for one of the handlers
// (the input's length picks which of the five) show its panel or are dropped with a log line, never a crash,
// over a running scene of a headless director.
#include "app/PanelRequests.h"
#include "engine/core/Director.h"
#include "engine/platform/View.h"
#include "engine/scene/Scene.h"
#include "fuzz/GameFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    static eng::Scene* const scene = [] {
        eng::Director* director = eng::Director::getInstance();
        eng::View* view = eng::View::create("fuzz", eng::Size(800, 1280));
        view->setDesignResolutionSize(800, 1280, eng::ResolutionPolicy::SHOW_ALL);
        director->setOpenGLView(view);
        static panelrequests::Handlers handlers;
        eng::Scene* running = eng::Scene::create();
        director->runWithScene(running);
        director->mainLoop(1.0f / 60);
        return running;
    }();
    const char* handlers[] = {panelrequests::SHOW_EXIT_PROMPT, panelrequests::SHOW_LEADERBOARD,
                              panelrequests::SHOW_NOTICE, panelrequests::SHOW_FRIENDS,
                              panelrequests::SHOW_DAILY};
    const std::string handler = handlers[size % 5];
    eng::Bridge* bridge = eng::Bridge::getInstance();
    // The input stands where the request's params object goes (an exit prompt takes none); input
    // that breaks the message is dropped by the bridge.
    bridge->deliver(R"({"to_group":"GamePanels","calling_method_name":")" + handler +
                    R"(","calling_method_params":)" + fuzz::text(data, size) + "}");
    eng::Director::getInstance()->mainLoop(1.0f / 60);
    scene->removeAllChildrenWithCleanup(true);
    fuzz::tearDown();
    return 0;
}
