// The test build's hooks (in page-test/ only, never in the deployed page): opened with ?test=1,
// the game runs no frame on its own, and window.match3.test runs the headless driver's commands,
// one fixed frame after another (the store's commands included).
import { callWithText } from "./game-calls.js";

export function installTestHooks(Module, match3, copier) {
  Module._match3_drive_by_test();
  match3.test = {
    // Driver commands, as in a headless script: {ok, error, output: [dumps]}.
    run(script) {
      return JSON.parse(Module.UTF8ToString(callWithText(Module, "match3_run_script", script, Infinity)));
    },
    setRealTime(on) {
      Module._match3_set_real_time(on ? 1 : 0);
    },
    copiesDone: () => copier.settled().then(() => copier.copies.slice()),
    // SDL's audio context, which the first touch, click or key resumes.
    audioContext: () => Module.SDL2 && Module.SDL2.audioContext,
  };
}
