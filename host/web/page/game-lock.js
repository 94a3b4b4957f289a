// One game per site at a time: two tabs would each copy their own progress over the other's.
// The first tab holds a Web Lock for as long as it is open; a tab that cannot have it does not
// start. Where the browser has no Web Locks (pages served without https), tabs ask each other
// over a BroadcastChannel instead.

const NAME = "match3-game";
// How long a tab waits for another tab to say that it plays, without Web Locks.
const ANSWER_MS = 300;

// Resolves true when this tab may play (and keeps the right until it closes), false when another
// tab of the site has the game open.
export function holdGameLock() {
  if (navigator.locks && navigator.locks.request) {
    return new Promise((resolve) => {
      navigator.locks
        .request(NAME, { ifAvailable: true }, (lock) => {
          resolve(lock !== null);
          // Held until the page goes away.
          return lock ? new Promise(() => {}) : undefined;
        })
        .catch((error) => {
          console.warn("game lock: Web Locks failed; playing without:", error);
          resolve(true);
        });
    });
  }
  if (!("BroadcastChannel" in self)) {
    return Promise.resolve(true);
  }
  return new Promise((resolve) => {
    const channel = new BroadcastChannel(NAME);
    let playing = false;
    let refused = false;
    channel.onmessage = (event) => {
      if (event.data === "who-plays" && playing) {
        channel.postMessage("playing");
      } else if (event.data === "playing" && !playing) {
        refused = true;
      }
    };
    channel.postMessage("who-plays");
    setTimeout(() => {
      playing = !refused;
      if (refused) {
        channel.close();
      }
      resolve(playing);
    }, ANSWER_MS);
  });
}
