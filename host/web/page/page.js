// The page around the game: checks what the browser can do, keeps one game per site, fills the
// save folder from IndexedDB, downloads the game with a loading bar, starts it with the options
// of the address, and connects the page's events (Back, hiding, leaving) and the app layer to it.
import { defaultAppLayer } from "./app-layer.js";
import { holdGameLock } from "./game-lock.js";
import { SaveCopier, SaveStore, writeFolder } from "./save-store.js";

const SAVE_FOLDER = "/save";
const params = new URLSearchParams(location.search);
const testMode = params.get("test") === "1";

const canvas = document.getElementById("canvas");
const loading = document.getElementById("loading");
const progressBar = document.getElementById("progress");
const loadingText = document.getElementById("loading-text");

// What a test or a curious reader can see of the page: its state, and with ?test=1 the driver.
const match3 = (window.match3 = { state: "loading", errors: [] });

function showMessage(text) {
  loading.hidden = true;
  document.getElementById("message-text").textContent = text;
  document.getElementById("message").hidden = false;
}

function fail(state, text) {
  match3.state = state;
  match3.error = text;
  showMessage(text);
}

function browserLacks() {
  if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function") {
    return "This browser cannot run the game: it has no WebAssembly (or it is switched off).";
  }
  const probe = document.createElement("canvas");
  if (!(probe.getContext("webgl2") || probe.getContext("webgl"))) {
    return "This browser cannot show the game: WebGL is switched off or not supported here.";
  }
  return null;
}

// The options the address may set, as the game's command line has them: ?level=W-L&seed=N.
function gameArguments() {
  const args = [];
  for (const name of ["level", "seed"]) {
    const value = params.get(name);
    if (value !== null) {
      args.push("--" + name, value);
    }
  }
  return args;
}

// Loading: the .wasm is fetched here (for its progress), the .data by the game's loader, which
// reports "(done/total)" through setStatus.
const downloads = { wasm: [0, 0], data: [0, 0] };
function showProgress() {
  const done = downloads.wasm[0] + downloads.data[0];
  const total = downloads.wasm[1] + downloads.data[1];
  const share = total > 0 ? Math.min(1, done / total) : 0;
  progressBar.style.width = (share * 100).toFixed(1) + "%";
  loading.setAttribute("aria-valuenow", String(Math.round(share * 100)));
  if (total > 0) {
    loadingText.textContent = `Loading… ${(done / 1048576).toFixed(1)} of ${(total / 1048576).toFixed(1)} MB`;
  }
}

async function fetchWithProgress(url, entry) {
  const response = await fetch(url);
  if (!response.ok) {
    throw new Error(`${url}: ${response.status} ${response.statusText}`);
  }
  const length = Number(response.headers.get("Content-Length")) || 0;
  entry[1] = length;
  if (!response.body || !length) {
    const bytes = await response.arrayBuffer();
    entry[0] = entry[1] = bytes.byteLength;
    showProgress();
    return bytes;
  }
  const reader = response.body.getReader();
  const bytes = new Uint8Array(length);
  let at = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) {
      break;
    }
    if (at + value.length > bytes.length) {
      throw new Error(`${url}: longer than its Content-Length`);
    }
    bytes.set(value, at);
    at += value.length;
    entry[0] = at;
    showProgress();
  }
  return bytes.subarray(0, at);
}

function connectPage(Module, copier) {
  const call = (name, ...args) => Module["_" + name](...args);
  const game = {
    post(text) {
      Module.ccall("match3_post", null, ["string"], [String(text)]);
    },
    answerLikeTheDesktop(text) {
      Module.ccall("match3_answer_like_the_desktop", null, ["string"], [String(text)]);
    },
  };
  const appLayer = window.match3AppLayer || defaultAppLayer;

  // The browser's Back button is the game's Back: the page keeps one history entry of its own
  // in front, and a step back from it is handed to the game and the entry put back.
  if (!history.state || history.state.match3 !== "game") {
    history.pushState({ match3: "game" }, "");
  }
  window.addEventListener("popstate", () => {
    if (match3.state === "running") {
      call("match3_back");
      history.pushState({ match3: "game" }, "");
    }
  });

  // Another tab, a locked phone or a closed page: the game goes to the background (it pauses)
  // and its store is copied once more; coming back resumes it.
  const hiddenNow = () => document.visibilityState === "hidden";
  document.addEventListener("visibilitychange", () => {
    if (match3.state === "running") {
      call("match3_set_hidden", hiddenNow() ? 1 : 0);
    }
    if (hiddenNow()) {
      copier.request();
    }
  });
  window.addEventListener("pagehide", () => copier.request());
  document.addEventListener("freeze", () => copier.request());

  // Touches stay with the game: no scrolling, zooming, or mouse events made up from them (SDL
  // would see those as a second press).
  for (const type of ["touchstart", "touchmove", "touchend", "touchcancel"]) {
    canvas.addEventListener(type, (event) => event.preventDefault(), { passive: false });
  }
  canvas.addEventListener("contextmenu", (event) => event.preventDefault());

  Module.match3Page = {
    notify(kind, text) {
      switch (kind) {
        case "bridge":
          try {
            appLayer.receive(text);
          } catch (error) {
            console.error("app layer: receive failed:", error);
          }
          break;
        case "store-committed":
          copier.request();
          break;
        case "first-frame":
          performance.mark("match3-first-frame");
          loading.hidden = true;
          break;
        case "failed":
          fail("failed", "The game could not start: " + text.replace(/^the game could not start: /, ""));
          break;
        case "ended":
          match3.state = "ended";
          copier.request();
          showMessage("The game has ended. Reload the page to play again.");
          break;
      }
    },
  };

  if (testMode) {
    call("match3_drive_by_test");
    match3.test = {
      // Driver commands, as in a headless script: {ok, error, output: [dumps]}.
      run(script) {
        return JSON.parse(Module.ccall("match3_run_script", "string", ["string"], [String(script)]));
      },
      setRealTime(on) {
        call("match3_set_real_time", on ? 1 : 0);
      },
      copiesDone: () => copier.settled().then(() => copier.copies.slice()),
    };
  }
  try {
    appLayer.start && appLayer.start(game);
  } catch (error) {
    console.error("app layer: start failed:", error);
  }
  match3.state = "running";
  match3.copies = copier.copies;
  Module.callMain(gameArguments());
  if (match3.state === "running" && hiddenNow()) {
    call("match3_set_hidden", 1);
  }
}

async function main() {
  const lacking = browserLacks();
  if (lacking) {
    fail("unsupported", lacking);
    return;
  }
  const refusedText =
    "The game is already open in another tab or window of this browser: play on there. " +
    "Two games at once would overwrite each other's progress.";
  const mayPlay = await holdGameLock(() =>
    fail("refused", refusedText + (navigator.locks ? " It starts here as soon as that tab is closed." : "")),
  );
  if (!mayPlay) {
    return;
  }
  if (match3.state === "refused") {
    match3.state = "loading";
    document.getElementById("message").hidden = true;
    loading.hidden = false;
  }
  const store = await SaveStore.open();
  let saved = [];
  if (store) {
    try {
      saved = await store.load();
    } catch (error) {
      console.warn("save store: the saved game cannot be read; starting afresh:", error);
    }
  } else {
    match3.errors.push("no IndexedDB: progress lasts until the page closes");
  }
  const wasm = fetchWithProgress("match3.wasm", downloads.wasm);
  let copier = null;
  const Module = await createMatch3({
    canvas,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    setStatus(text) {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || "");
      if (m) {
        downloads.data = [Number(m[1]), Number(m[2])];
        showProgress();
      }
    },
    instantiateWasm(imports, receive) {
      wasm
        .then((bytes) => WebAssembly.instantiate(bytes, imports))
        .then((result) => receive(result.instance, result.module))
        .catch((error) => fail("failed", "The game could not be loaded: " + error.message));
      return {};
    },
    preRun: [
      (module) => {
        writeFolder(module.FS, SAVE_FOLDER, saved);
        copier = new SaveCopier(store, module.FS, SAVE_FOLDER);
      },
    ],
    onAbort: (reason) => fail("failed", "The game stopped with an error: " + reason),
  });
  connectPage(Module, copier);
}

main().catch((error) => fail("failed", "The game could not start: " + (error && error.message)));
