#pragma once
#include "app/PanelRequests.h"
#include "app/SavingNotice.h"
#include "bridge/SorvantileUtil.h"
#include "engine/base/Geometry.h"
#include "engine/core/Application.h"

// The application object: sets up the view and the design resolution, starts the title screen
// and asks the app layer for a full-screen advertisement once per launch. Its bridge mixin is
// the first of the process and owns group_1; it also takes the app layer's requests to show the
// game's own panels (exit prompt, leaderboard, notes), and tells the player when progress is not
// being saved. A level running when the app goes to the background is paused behind its pause
// page, so the player comes back to a level that waits.
class GameApplication : public eng::Application, public SorvantileUtil {
public:
    GameApplication();
    ~GameApplication() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void initGLContextAttrs() override;

    // The design size that keeps one side of 800 x 1280 and gives the other the frame's aspect,
    // so the design area fills a frame of that size without borders.
    static eng::Size designSizeForFrame(const eng::Size& frame);

    // The app layer's requests to show the game's own panels, heard for the application's life.
    panelrequests::Handlers panelRequests;

private:
    SavingNotice savingNotice;
};
