// The browser's Back button as the game's Back. The page keeps history entries of its own in
// front of the one it was opened on; a step back onto one of them is a Back for the game.
//
// Chromium's Back button skips the entries a page adds without a user's touch, click or key
// (and the page with them), so entries are only added once the player has touched the page:
// the first one from the touch's own handler, and after each Back the game takes a new one at
// once (the page has been touched by then). A page never touched has no entry of its own, and
// Back leaves it, as the browser wants.
//
// Every entry's state says how deep it is in the page's own entries and how many entries came
// before the page, so that leaving can go back to where the player came from.
const KEY = "match3";

export class BackGuard {
  constructor(onBack) {
    this.onBack = onBack;
    this.presses = 0;
    const state = history.state;
    if (!state || state[KEY] !== "game") {
      // The entry the page was opened on: depth 0, and the entries before it (a fresh tab or an
      // installed app has none).
      history.replaceState({ [KEY]: "game", depth: 0, before: history.length - 1 }, "");
    }
    this.before = history.state.before;
    for (const type of ["pointerup", "touchend", "mousedown", "keydown"]) {
      window.addEventListener(type, (event) => this.touched(event), { capture: true, passive: true });
    }
    window.addEventListener("popstate", (event) => this.stepped(event.state));
  }

  get depth() {
    return (history.state && history.state[KEY] === "game" && history.state.depth) || 0;
  }

  // A touch, click or key of the player's: the page may add its entry now. Keys held with Alt,
  // Ctrl or Meta are the browser's own (Alt+Left is Back itself) and count for nothing here.
  touched(event) {
    if (event.type === "keydown" && (event.altKey || event.ctrlKey || event.metaKey || /^(Alt|Control|Meta|Shift|OS)$/.test(event.key))) {
      return;
    }
    this.keepOne();
  }

  keepOne() {
    if (this.depth === 0 && this.mayAdd()) {
      history.pushState({ [KEY]: "game", depth: 1, before: this.before }, "");
    }
  }

  // Whether an entry added now is one the browser keeps: the page has been touched.
  mayAdd() {
    const activation = navigator.userActivation;
    return !activation || activation.hasBeenActive;
  }

  stepped(state) {
    if (!state || state[KEY] !== "game") {
      return;
    }
    if (this.leaving) {
      return;
    }
    this.presses += 1;
    this.onBack();
    this.keepOne();
  }

  // Leaves the game the way the player came: back past the page's own entries to the one before
  // it. False when there is none (a fresh tab, an installed app): the caller goes to the title.
  leave() {
    if (this.before <= 0) {
      return false;
    }
    this.leaving = true;
    history.go(-(this.depth + 1));
    return true;
  }
}
