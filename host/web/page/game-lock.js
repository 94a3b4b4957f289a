// One game per site at a time: two tabs would each copy their own progress over the other's.
// The first tab holds a Web Lock for as long as it is open; a tab that cannot have it does not
// start, says why, and starts by itself once the other tab has closed (it then reads the
// progress that tab left). Where the browser has no Web Locks (pages served without https), tabs
// ask each other over a BroadcastChannel instead, and a refused tab has to be reloaded.

const NAME = "match3-game";
// How long a tab waits for another tab to say that it plays, without Web Locks.
const ANSWER_MS = 300;

// Resolves true when this tab may play (and keeps the right until it closes). When another tab
// of the site has the game open, refused() is called first; with Web Locks the promise resolves
// true when that tab has gone, without them it resolves false.
export function holdGameLock(refused) {
  if (navigator.locks && navigator.locks.request) {
    const hold = (options) =>
      new Promise((resolve, reject) => {
        navigator.locks
          .request(NAME, options, (lock) => {
            resolve(lock !== null);
            // Held until the page goes away.
            return lock ? new Promise(() => {}) : undefined;
          })
          .catch(reject);
      });
    return hold({ ifAvailable: true })
      .then((got) => {
        if (got) {
          return true;
        }
        refused();
        return hold({});
      })
      .catch((error) => {
        console.warn("game lock: Web Locks failed; playing without:", error);
        return true;
      });
  }
  if (!("BroadcastChannel" in self)) {
    return Promise.resolve(true);
  }
  return new Promise((resolve) => {
    const channel = new BroadcastChannel(NAME);
    let playing = false;
    let someonePlays = false;
    channel.onmessage = (event) => {
      if (event.data === "who-plays" && playing) {
        channel.postMessage("playing");
      } else if (event.data === "playing" && !playing) {
        someonePlays = true;
      }
    };
    channel.postMessage("who-plays");
    setTimeout(() => {
      playing = !someonePlays;
      if (someonePlays) {
        channel.close();
        refused();
      }
      resolve(playing);
    }, ANSWER_MS);
  });
}
