// The page's client of the game service (see app-layer.js): the same requests and answers as
// the desktop's client (host/applayer/service/), with fetch instead of a thread of its own, so
// the game's frames never wait for the network.
const DAILY_FOLDER = "/tmp/daily/"; // as PageAppLayer.h has it
const TILE_SET_FILES = ["ground.tsx", "pieces.tsx", "01.png", "02.png"];
const FRIENDS_PANEL = "showFriends";
const RETRY_FIRST_MS = 5000;
const RETRY_LONGEST_MS = 5 * 60 * 1000;

function envelope(group, handler, params) {
  return JSON.stringify({ to_group: group, calling_method_name: handler, calling_method_params: params });
}
const panel = (handler, params) => envelope("GamePanels", handler, params);
const notice = (text) => panel("showNotice", { text });

// A small store of its own in IndexedDB: "accounts" (url -> {id, secret}), "runs" (id -> body).
function openStore() {
  return new Promise((resolve) => {
    if (!window.indexedDB) {
      resolve(null);
      return;
    }
    const request = indexedDB.open("match3-service", 1);
    request.onupgradeneeded = () => {
      request.result.createObjectStore("accounts");
      request.result.createObjectStore("runs");
    };
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => resolve(null);
  });
}

function transact(db, name, mode, work) {
  return new Promise((resolve, reject) => {
    const tx = db.transaction(name, mode);
    const result = work(tx.objectStore(name));
    tx.oncomplete = () => resolve(result && "result" in result ? result.result : undefined);
    tx.onerror = () => reject(tx.error);
    tx.onabort = () => reject(tx.error);
  });
}

export function serviceAppLayer(url) {
  let game = null;
  let dbReady = null;
  let account = null;
  let loggedIn = false;
  let retryMs = RETRY_FIRST_MS;
  let retryTimer = null;
  let sending = null;
  // The social actions go one after another, as the desktop's thread takes them.
  let socialChain = Promise.resolve();
  // What the service last said about a run (tests read it).
  const report = (window.match3Service = { url, runsSent: 0, runsRefused: 0, lastRun: null });
  // Runs of a browser that keeps no data (a private window): sent from memory.
  const unkept = new Map();

  async function call(method, path, body) {
    const headers = { "Content-Type": "application/json" };
    if (account) {
      headers.Authorization = `Bearer ${account.id}.${account.secret}`;
    }
    const response = await fetch(url + path, {
      method,
      headers,
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const text = await response.text();
    let json = null;
    try {
      json = JSON.parse(text);
    } catch (error) {
      json = null;
    }
    return { status: response.status, json };
  }

  async function ensureAccount() {
    if (account) {
      return account;
    }
    const db = await dbReady;
    if (db) {
      account = (await transact(db, "accounts", "readonly", (s) => s.get(url))) || null;
      if (account) {
        return account;
      }
    }
    const made = await call("POST", "/v1/accounts", {});
    if (made.status !== 201 || !made.json) {
      throw new Error(`the game service answered ${made.status}`);
    }
    account = { id: made.json.id, secret: made.json.secret };
    if (db) {
      await transact(db, "accounts", "readwrite", (s) => s.put(account, url));
    }
    return account;
  }

  function problem(answer) {
    return answer && answer.json && answer.json.message
      ? `the game service answered ${answer.status}: ${answer.json.message}`
      : "the game service cannot be reached";
  }

  async function showFriends(note) {
    const [me, friends, messages] = await Promise.all([
      call("GET", "/v1/me"),
      call("GET", "/v1/friends"),
      call("GET", "/v1/messages"),
    ]);
    if (me.status !== 200 || friends.status !== 200 || messages.status !== 200) {
      game.post(notice("The game service cannot be reached; try again later."));
      return;
    }
    game.post(
      panel("showFriends", {
        code: me.json.code,
        name: me.json.name,
        note: note || "",
        friends: friends.json.friends.map((f) => ({ id: f.id, name: f.name })),
        messages: messages.json.list.map((m) => ({ rid: m.rid, uid: m.uid, uname: m.uname, action: m.action })),
      }),
    );
  }

  async function social(request) {
    const { eventcode: action, to_group: group, to_be_called: then, info } = request;
    if (action === "fb_logout") {
      loggedIn = false;
      return;
    }
    if (!group) {
      return;
    }
    if (action === "fb_getState") {
      game.post(envelope(group, "FbStatusCallBack", { callBack: { mState: loggedIn ? 1 : 0 } }));
      return;
    }
    try {
      await ensureAccount();
    } catch (error) {
      game.post(notice("The game service cannot be reached; try again later."));
      return;
    }
    if (action === "fb_login") {
      const me = await call("GET", "/v1/me");
      if (me.status !== 200) {
        game.post(envelope(group, "FbStatusCallBack", { callBack: { mState: 0 } }));
        return;
      }
      loggedIn = true;
      game.post(envelope(group, "FbUserCallBack", { callBack: { mUserId: account.id, mUser: me.json.name, path: "" } }));
    } else if (action === "fb_getMsgInfo") {
      const list = await call("GET", "/v1/messages");
      if (list.status === 200) {
        game.post(envelope(group, "FbMsgCallBack", { list: list.json.list }));
      }
    } else {
      let answer = null;
      let note = "Done.";
      if (action === "fb_sendSheart") {
        answer = await call("POST", "/v1/messages", { action: "heart", to: info || "" });
        note = "A heart is on its way.";
      } else if (action === "fb_askLives") {
        answer = await call("POST", "/v1/messages", { action: "askLives" });
        note = "Your friends have been asked for lives.";
      } else if (action === "fb_inviteFb") {
        const byCode = /^[0-9 -]+$/.test(info || "");
        answer = await call("POST", "/v1/friends", byCode ? { code: info } : { id: info || "" });
        const name = answer.json && answer.json.player ? answer.json.player.name : "";
        const status = answer.json && answer.json.status;
        note = status === "friends" || status === "already_friends" ? `You and ${name} are friends.` : `Asked ${name} to be friends.`;
      } else if (action === "fb_delMsg") {
        const rid = /^[A-Za-z0-9-]{1,64}$/.test(info || "") ? info : "-";
        answer = await call("DELETE", "/v1/messages/" + rid);
      } else {
        return;
      }
      if (!answer || answer.status >= 300) {
        note = problem(answer);
      }
      if (then !== FRIENDS_PANEL) {
        game.post(notice(note));
        return;
      }
      await showFriends(note);
      return;
    }
    if (then === FRIENDS_PANEL) {
      await showFriends("");
    }
  }

  function boardOf(answer, title, kind) {
    const rows = answer.json.top.map((r) => ({ rank: r.rank, name: r.name, value: r.value, me: account && r.id === account.id }));
    if (account && !rows.some((r) => r.me)) {
      for (const r of answer.json.around) {
        if (r.id === account.id) {
          rows.push({ rank: r.rank, name: r.name, value: r.value, me: true });
        }
      }
    }
    return { title, kind, rows };
  }

  async function boards(text) {
    try {
      await ensureAccount();
      const everyone = await call("GET", "/v1/boards/furthest");
      if (everyone.status !== 200) {
        throw new Error(problem(everyone));
      }
      const list = [boardOf(everyone, "Everyone", "furthest")];
      const friends = await call("GET", "/v1/boards/furthest?scope=friends");
      if (friends.status === 200) {
        list.push(boardOf(friends, "Friends", "furthest"));
      }
      for (const [day, title] of [["today", "Daily"], ["yesterday", "Yesterday"]]) {
        const board = await call("GET", "/v1/boards/daily/" + day);
        if (board.status === 200) {
          list.push(boardOf(board, title, "score"));
        }
      }
      game.post(panel("showLeaderboard", { boards: list }));
    } catch (error) {
      // The local list while the service cannot be reached, as on the desktop.
      game.answerLikeTheDesktop(text);
    }
  }

  async function daily() {
    try {
      await ensureAccount();
      const day = await call("GET", "/v1/daily");
      if (day.status !== 200) {
        throw new Error(problem(day));
      }
      const fs = game.fs;
      fs.mkdirTree(DAILY_FOLDER);
      for (const name of TILE_SET_FILES) {
        fs.writeFile(DAILY_FOLDER + name, fs.readFile("/assets/tmx/" + name));
      }
      const path = `${DAILY_FOLDER}daily-${day.json.day}.tmx`;
      fs.writeFile(path, day.json.map);
      const board = await call("GET", "/v1/boards/daily/" + day.json.day);
      game.post(
        panel("showDaily", {
          day: day.json.day,
          date: day.json.date,
          seconds: day.json.seconds,
          path,
          board: board.status === 200 ? boardOf(board, "Daily", "score") : { title: "Daily", kind: "score", rows: [] },
        }),
      );
    } catch (error) {
      game.post(notice("The daily level needs the game service: " + error.message));
    }
  }

  // Sends the waiting runs, oldest first, until one cannot go; tries again later when one could not.
  function sendRuns() {
    if (sending) {
      return sending;
    }
    sending = (async () => {
      const db = await dbReady;
      let blocked = false;
      try {
        await ensureAccount();
      } catch (error) {
        blocked = true;
      }
      let waiting = [...unkept.values()];
      if (db && !blocked) {
        waiting = waiting.concat(await transact(db, "runs", "readonly", (s) => s.getAll()));
      }
      waiting.sort((a, b) => a.queued - b.queued);
      for (const entry of blocked ? [] : waiting) {
        let answer = null;
        try {
          answer = await call("POST", "/v1/runs", JSON.parse(entry.body));
        } catch (error) {
          answer = null;
        }
        const status = answer ? answer.status : 0;
        if (status === 200 || status === 201 || (status >= 400 && status < 500 && status !== 408 && status !== 429)) {
          if (status < 300) {
            report.runsSent += 1;
          } else {
            report.runsRefused += 1;
            console.warn("service: the run was refused:", problem(answer));
          }
          report.lastRun = { status, answer: answer.json };
          unkept.delete(entry.id);
          if (db) {
            await transact(db, "runs", "readwrite", (s) => s.delete(entry.id));
          }
        } else {
          blocked = true;
          break;
        }
      }
      if (blocked) {
        clearTimeout(retryTimer);
        retryTimer = setTimeout(sendRuns, retryMs);
        retryMs = Math.min(retryMs * 2, RETRY_LONGEST_MS);
      } else {
        retryMs = RETRY_FIRST_MS;
      }
    })()
      .catch((error) => console.warn("service: the runs wait:", error))
      .finally(() => {
        sending = null;
      });
    return sending;
  }

  return {
    start(g) {
      game = g;
      dbReady = openStore();
      game.sendRuns();
      // Runs left from an earlier visit go first.
      dbReady.then(() => sendRuns());
    },
    receive(text) {
      let request = null;
      try {
        const message = JSON.parse(text);
        request = message.calling_method_name === "userActions" ? message.calling_method_params : null;
      } catch (error) {
        request = null;
      }
      const action = request && request.eventcode;
      if (action && action.startsWith("fb_")) {
        socialChain = socialChain.then(() => social(request)).catch((error) => console.warn("service:", error));
      } else if (action === "GoogleJia") {
        boards(text);
      } else if (action === "showDaily") {
        daily();
      } else {
        game.answerLikeTheDesktop(text);
      }
    },
    run(text) {
      let id = null;
      try {
        id = JSON.parse(text).id;
      } catch (error) {
        return;
      }
      // Kept before it is sent: a page closed at once still has it at the next visit.
      const entry = { id, body: text, queued: Date.now() };
      dbReady
        .then((db) => (db ? transact(db, "runs", "readwrite", (s) => s.put(entry, id)) : unkept.set(id, entry)))
        .then(() => sendRuns())
        .catch((error) => console.warn("service: the run cannot be kept:", error));
    },
  };
}
