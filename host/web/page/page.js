// The page around the game: checks what the browser can do, keeps one game per site, fills the
// save folder from IndexedDB, downloads the game with a loading bar (its files by screen: the
// first screen's before it starts, the rest behind it), starts it with the options of the
// address, and connects the page's events (Back, hiding, leaving) and the app layer to it.
import { defaultAppLayer } from "./app-layer.js";
import { AssetPacks, fetchOnce } from "./asset-packs.js";
import { callWithText } from "./game-calls.js";
import { BackGuard } from "./back-guard.js";
import { holdGameLock } from "./game-lock.js";
import { megabytes, pageLanguage, setPageLanguage, words } from "./page-text.js";
import { SaveCopier, SaveStore, whyNotSaved, writeFolder } from "./save-store.js";

const SAVE_FOLDER = "/save";
const params = new URLSearchParams(location.search);
const testMode = params.get("test") === "1";

const canvas = document.getElementById("canvas");
const loading = document.getElementById("loading");
const progressBar = document.getElementById("progress");
const loadingText = document.getElementById("loading-text");

// The page's own words in the game's language (page-text.js), from the start and when it changes.
function showWords() {
  document.documentElement.lang = pageLanguage() || "en";
  document.querySelector("#turn p").textContent = words("turn");
  if (!/[0-9]/.test(loadingText.textContent)) {
    loadingText.textContent = words("loading");
  }
}
showWords();

// What a test or a curious reader can see of the page: its state, and in the test build of the
// page, opened with ?test=1, the driver.
const match3 = (window.match3 = { state: "loading", errors: [] });

function showMessage(text) {
  loading.hidden = true;
  document.getElementById("message-text").textContent = text;
  document.getElementById("message").hidden = false;
}

// Says something to the player without stopping the game; it goes after a few seconds.
const NOTICE_MS = 8000;
function notice(text) {
  const note = document.getElementById("notice");
  note.textContent = text;
  note.hidden = false;
  clearTimeout(notice.timer);
  notice.timer = setTimeout(() => (note.hidden = true), NOTICE_MS);
}

function fail(state, text) {
  match3.state = state;
  match3.error = text;
  showMessage(text);
}

// Whether WebGL works here. The first WebGL context of a browser takes long to make (most of a
// second with a software rasteriser: it starts the GPU process), so it is made at once, on the
// game's canvas, while the game's files download and compile; the game's renderer then finds it
// made (a canvas keeps its first context). The attributes are the ones SDL asks for.
function webglWorks() {
  const attributes = { alpha: false, depth: true, stencil: false, antialias: false };
  const gl = canvas.getContext("webgl", attributes);
  if (gl) {
    rememberFramebufferChecks(gl);
  }
  return Boolean(gl);
}

// SDL checks a framebuffer every time it draws into a texture (the title's ripple does, every
// frame), and each check waits for the GPU to finish all the work sent before it: 40 % of the
// page's main thread on the title. A framebuffer with the same texture attached stays as
// complete as it was, so each such pair is asked about once.
function rememberFramebufferChecks(gl) {
  const attached = new WeakMap(); // framebuffer -> texture attached as colour
  const known = new WeakMap(); // framebuffer -> WeakMap(texture -> status)
  const check = gl.checkFramebufferStatus.bind(gl);
  const attach = gl.framebufferTexture2D.bind(gl);
  gl.framebufferTexture2D = (target, attachment, textarget, texture, level) => {
    attach(target, attachment, textarget, texture, level);
    const framebuffer = gl.getParameter(gl.FRAMEBUFFER_BINDING);
    if (framebuffer && attachment === gl.COLOR_ATTACHMENT0) {
      attached.set(framebuffer, texture && level === 0 ? texture : null);
    }
  };
  gl.checkFramebufferStatus = (target) => {
    const framebuffer = gl.getParameter(gl.FRAMEBUFFER_BINDING);
    const texture = framebuffer && attached.get(framebuffer);
    if (!texture) {
      return check(target);
    }
    let statuses = known.get(framebuffer);
    if (!statuses) {
      statuses = new WeakMap();
      known.set(framebuffer, statuses);
    }
    if (!statuses.has(texture)) {
      statuses.set(texture, check(target));
    }
    return statuses.get(texture);
  };
}

// The game's shape, chosen once at the start (the game lays its screens out for it, by the screen's
// width, height and scale): a phone's own portrait shape, also when it starts on its side; on a
// larger screen in landscape, the game's own 800:1280 beside its backdrop. Shapes past a phone's
// tallest or a tablet's widest are kept to those, with the backdrop around.
const DESIGN_SHAPE = 800 / 1280;
const TALLEST_SHAPE = 9 / 21;
const WIDEST_SHAPE = 3 / 4;
// A screen less tall than this in landscape is a phone on its side: it asks to be turned.
const PHONE_LANDSCAPE_HEIGHT = 500;
const viewport = () => [window.innerWidth, window.innerHeight];
const onItsSide = () => {
  const [width, height] = viewport();
  return width > height && height < PHONE_LANDSCAPE_HEIGHT;
};
function chooseShape() {
  const [width, height] = viewport();
  let shape = DESIGN_SHAPE;
  if (width <= height) {
    shape = width / height;
  } else if (onItsSide()) {
    shape = height / width;
  }
  return Math.min(WIDEST_SHAPE, Math.max(TALLEST_SHAPE, shape));
}
const gameShape = chooseShape();

// The canvas at the game's shape, as large as the viewport allows and centred; where it leaves
// room the game's backdrop shows. SDL follows the canvas's size with as many pixels as the screen
// has for it.
function layOutCanvas() {
  const [width, height] = viewport();
  const canvasWidth = Math.min(width, height * gameShape);
  const canvasHeight = Math.min(height, canvasWidth / gameShape);
  canvas.style.width = canvasWidth + "px";
  canvas.style.height = canvasHeight + "px";
  document.body.classList.toggle("beside", canvasWidth < width - 1 || canvasHeight < height - 1);
}
layOutCanvas();

// The frame the game is told about: the canvas's shape in the screen's pixels.
function frameArguments() {
  const ratio = window.devicePixelRatio || 1;
  const [width, height] = viewport();
  const cssHeight = Math.min(height, Math.min(width, height * gameShape) / gameShape);
  const frameHeight = Math.max(1, Math.round(cssHeight * ratio));
  return ["--frame", `${Math.max(1, Math.round(frameHeight * gameShape))}x${frameHeight}`];
}

// The options the address may set, as the game's command line has them: ?level=W-L&seed=N.
function gameArguments() {
  const args = frameArguments();
  for (const name of ["level", "seed"]) {
    const value = params.get(name);
    if (value !== null) {
      args.push("--" + name, value);
    }
  }
  return args;
}

// Loading: the .wasm and the packs of the screen waited for, counted as the files are (a host
// serving them compressed sends fewer bytes than they have), with the sizes the build wrote into
// packs.json.
const downloads = { wasm: [0, 0], packs: [0, 0] };
function showProgress() {
  const done = downloads.wasm[0] + downloads.packs[0];
  const total = downloads.wasm[1] + downloads.packs[1];
  const share = total > 0 ? Math.min(1, done / total) : 0;
  progressBar.style.width = (share * 100).toFixed(1) + "%";
  loading.setAttribute("aria-valuenow", String(Math.round(share * 100)));
  if (total > 0) {
    loadingText.textContent = words("loadingOf", { done: megabytes(done), total: megabytes(total) });
  }
}

// Compiles the game's WebAssembly while it downloads (off the page's thread), counting the bytes
// for the loading bar on a copy of the stream. size: its bytes as the build wrote them (a promise).
async function compileWithProgress(url, entry, size) {
  const response = await fetchOnce(url);
  if (!response.ok) {
    throw new Error(`${url}: ${response.status} ${response.statusText}`);
  }
  size.then((bytes) => {
    entry[1] = bytes || (response.headers.get("Content-Encoding") ? 0 : Number(response.headers.get("Content-Length")));
    showProgress();
  });
  if (!response.body || typeof WebAssembly.compileStreaming !== "function") {
    const bytes = await response.arrayBuffer();
    entry[0] = entry[1] = bytes.byteLength;
    showProgress();
    return WebAssembly.compile(bytes);
  }
  const [forCompiler, forCounting] = response.body.tee();
  (async () => {
    const reader = forCounting.getReader();
    for (;;) {
      const { done, value } = await reader.read();
      if (done) {
        break;
      }
      entry[0] += value.length;
      showProgress();
    }
  })().catch(() => {});
  const headers = { "Content-Type": "application/wasm" };
  return WebAssembly.compileStreaming(new Response(forCompiler, { headers }));
}

// Sound that comes back: the browser suspends the audio context after a call or the lock screen
// as well as at the start, so every touch, click or key resumes it while it is not running, and
// so does the page becoming visible; while the page is hidden it is suspended (nothing plays, and
// the phone may sleep). SDL makes the context when the game opens its sound; it is looked up each
// time.
function keepSoundGoing(Module, hiddenNow) {
  const context = () => Module.SDL2 && Module.SDL2.audioContext;
  const resume = () => {
    const audio = context();
    if (audio && audio.state !== "running" && audio.state !== "closed" && !hiddenNow()) {
      audio.resume().catch(() => {});
    }
  };
  for (const type of ["pointerup", "touchend", "mousedown", "keydown"]) {
    window.addEventListener(type, resume, { capture: true, passive: true });
  }
  document.addEventListener("visibilitychange", () => {
    const audio = context();
    if (audio && hiddenNow()) {
      audio.state === "running" && audio.suspend().catch(() => {});
    } else {
      resume();
    }
  });
}

// The screens' files: filesFor(screen, languageFolder) answers the game, which asks before it
// builds a screen ("" for the screen showing, in another language); a screen whose files are not
// all here waits behind the loading bar, its packs first, and the game hears of each pack that
// comes (match3_files_arrived) until they are. The rest comes behind, and then the page is kept for
// offline starts.
function connectPacks(Module, packs, startLanguage) {
  let language = startLanguage;
  let showing = "title";
  let waitingFor = null;
  const marked = new Set();
  const update = () => {
    if (!waitingFor) {
      return;
    }
    downloads.wasm = [0, 0];
    downloads.packs = packs.progress(waitingFor);
    showProgress();
  };
  // The game hears of every pack written: a screen may wait for it, or a sheet the screen
  // showing goes on without until it comes.
  let written = packs.written.size;
  packs.onChange = () => {
    update();
    if (packs.written.size !== written) {
      written = packs.written.size;
      Module._match3_files_arrived();
    }
  };
  const bringTheRest = () => {
    packs.first(packs.soon(showing, language));
    packs.later(packs.everything(language));
    packs.idle().then(keepForOffline);
  };
  Module.match3Page.filesFor = (screen, folder) => {
    const wanted = screen || showing;
    language = AssetPacks.languageOf(folder);
    if (setPageLanguage(language)) {
      showWords();
    }
    const names = packs.needs(wanted, language);
    if (packs.here(names)) {
      showing = wanted;
      if (waitingFor) {
        // Before the first frame the bar stays until it shows (a test draws frames when it runs them).
        waitingFor = null;
        loading.classList.remove("waiting");
        loading.hidden = Boolean(match3.firstFrameShown || match3.test);
      }
      bringTheRest();
      return true;
    }
    waitingFor = names;
    loading.classList.add("waiting");
    loading.hidden = false;
    update();
    // Once the game's call is over: a request it replaces at once (the title's, by a level the
    // address opens) fetches nothing.
    queueMicrotask(() => {
      if (waitingFor === names) {
        packs.now(names).catch((error) => fail("failed", words("filesFailed") + error.message));
      }
    });
    return false;
  };
  // A test's driver runs its frames at once: its commands wait for the files coming first.
  match3.filesSettled = () => packs.idle();
  Module.match3Page.shown = (screen) => {
    if (!marked.has(screen)) {
      marked.add(screen);
      performance.mark("match3-shown-" + screen);
    }
  };
}

async function connectPage(Module, copier, packs, startLanguage) {
  const call = (name, ...args) => Module["_" + name](...args);
  // Each says whether the game took the text (not one over 1 MB, nor a post while 4 MB of them
  // wait for the game).
  const game = {
    post: (text) => callWithText(Module, "match3_post", text) === 1,
    answerLikeTheDesktop: (text) => callWithText(Module, "match3_answer_like_the_desktop", text) === 1,
    // For an app layer that plays with the game service: from start() on, every level played
    // to its end comes to its run(text) as the submission's JSON; and it may keep files the
    // game reads (the day's level) in the game's own folders.
    sendRuns() {
      call("match3_send_runs");
    },
    fs: Module.FS,
  };
  const appLayer = window.match3AppLayer || defaultAppLayer;

  // The browser's Back button is the game's Back (back-guard.js).
  const backGuard = new BackGuard(() => {
    if (match3.state === "running") {
      call("match3_back");
      match3.backPresses = backGuard.presses;
    }
  });
  match3.backPresses = 0;

  // Another tab, a locked phone or a closed page: the game goes to the background (it pauses)
  // and its store is copied once more; coming back resumes it.
  const hiddenNow = () => document.visibilityState === "hidden";
  // A phone on its side shows the card that asks to turn it, over the game, which waits meanwhile
  // as it does in the background.
  const turnCard = document.getElementById("turn");
  const awayNow = () => hiddenNow() || !turnCard.hidden;
  const tellGame = () => {
    if (match3.state === "running") {
      call("match3_set_hidden", awayNow() ? 1 : 0);
    }
  };
  const followViewport = () => {
    layOutCanvas();
    const turned = onItsSide();
    if (turned === turnCard.hidden) {
      turnCard.hidden = !turned;
      tellGame();
    }
  };
  window.addEventListener("resize", followViewport);
  followViewport();
  document.addEventListener("visibilitychange", () => {
    tellGame();
    if (hiddenNow()) {
      copier.request();
    }
  });
  keepSoundGoing(Module, hiddenNow);
  window.addEventListener("pagehide", () => copier.request());
  document.addEventListener("freeze", () => copier.request());

  // Touches stay with the game: no scrolling, zooming, or mouse events made up from them (SDL
  // would see those as a second press).
  for (const type of ["touchstart", "touchmove", "touchend", "touchcancel"]) {
    canvas.addEventListener(type, (event) => event.preventDefault(), { passive: false });
  }
  canvas.addEventListener("contextmenu", (event) => event.preventDefault());
  // Keys held with Alt, Ctrl or Meta are the browser's (Alt+Left is its Back, Ctrl+R reloads):
  // SDL, which would cancel them, never sees them.
  for (const type of ["keydown", "keyup"]) {
    window.addEventListener(
      type,
      (event) => {
        if (event.altKey || event.ctrlKey || event.metaKey) {
          event.stopImmediatePropagation();
        }
      },
      { capture: true },
    );
  }

  Module.match3Page = {
    notify(kind, text) {
      switch (kind) {
        case "run":
          try {
            appLayer.run && appLayer.run(text);
          } catch (error) {
            console.error("app layer: run failed:", error);
          }
          break;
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
          match3.firstFrameShown = true;
          loading.hidden = !loading.classList.contains("waiting");
          break;
        case "screen-shown":
          this.shown(text);
          break;
        case "failed":
          fail("failed", words("startFailed") + text.replace(/^the game could not start: /, ""));
          break;
        case "ended":
          // Quitting goes back where the player came from; with nowhere to go (a fresh tab, the
          // installed app), the game starts over at its title.
          copier.request();
          if (backGuard.leave()) {
            match3.state = "left";
          } else {
            // After the call that ended the game has returned.
            setTimeout(() => {
              match3.restarts = (match3.restarts || 0) + 1;
              call("match3_start_at_title");
            });
          }
          break;
      }
    },
  };

  connectPacks(Module, packs, startLanguage);

  // A system that asks for reduced motion starts the game with it, unless the player chose.
  if (window.matchMedia && window.matchMedia("(prefers-reduced-motion: reduce)").matches) {
    call("match3_prefer_reduced_motion");
  }
  // The test build of the page alone has the driver's hooks; the deployed page plays on.
  if (testMode && typeof Module._match3_drive_by_test === "function") {
    const { installTestHooks } = await import("./test-hooks.js");
    installTestHooks(Module, match3, copier);
  } else if (testMode) {
    console.warn("page: ?test=1 is ignored: this is not the test build of the page");
  }
  try {
    appLayer.start && appLayer.start(game);
  } catch (error) {
    console.error("app layer: start failed:", error);
  }
  match3.state = "running";
  match3.copies = copier.copies;
  // What the game holds: its WebAssembly memory (grown, never given back) in bytes.
  match3.memoryBytes = () => Module.HEAP8.length;
  // The game speaks the first of the browser's languages it knows, until the player chooses one.
  const languages = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language];
  callWithText(Module, "match3_set_system_languages", languages.filter(Boolean).join(","));
  performance.mark("match3-main");
  Module.callMain(gameArguments());
  if (awayNow()) {
    tellGame();
  }
  // Driven by a test, the game draws when the test runs frames: the loading bar goes now.
  if (match3.state === "running" && match3.test) {
    loading.hidden = true;
  }
}

// Offline starts and updates (sw.js). A build deployed since the last start has been installed in
// the background and waits: it takes over now, before the game starts, and the page loads again
// from it. True when the page is about to reload.
const TAKE_OVER_MS = 4000;
const ASK_AGAIN_MS = 400;
async function takeWaitingBuild() {
  const workers = navigator.serviceWorker;
  if (!workers || !workers.controller) {
    return false;
  }
  const waiting = async () => {
    const registration = await workers.getRegistration().catch(() => null);
    return registration && registration.waiting;
  };
  if (!(await waiting())) {
    return false;
  }
  // Asked until it takes over (a worker just woken may miss the first word); a build that does
  // not take over soon is left for another time, and the game starts as it is.
  const tookOver = await new Promise((resolve) => {
    workers.addEventListener("controllerchange", () => resolve(true), { once: true });
    const started = performance.now();
    const ask = async () => {
      const worker = await waiting();
      if (performance.now() - started > TAKE_OVER_MS) {
        resolve(false);
        return;
      }
      worker && worker.postMessage("take-over");
      setTimeout(ask, ASK_AGAIN_MS);
    };
    ask();
  });
  if (!tookOver) {
    console.warn("offline: the new build did not take over; starting the one in use");
    return false;
  }
  location.reload();
  return true;
}

// Keeps this build for offline starts, once the game has shown itself (its downloads come first).
function keepForOffline() {
  if (!navigator.serviceWorker) {
    return;
  }
  navigator.serviceWorker.register("sw.js").catch((error) => {
    console.warn("offline: the page cannot be kept for offline starts:", (error && error.message) || error);
  });
}

// The saved game, once this tab may play: {store, files}. Until then the page says why it waits.
async function savedGame() {
  const mayPlay = await holdGameLock(() =>
    fail("refused", words("secondTab") + (navigator.locks ? words("secondTabWaits") : "")),
  );
  if (!mayPlay) {
    return null;
  }
  if (match3.state === "refused") {
    match3.state = "loading";
    document.getElementById("message").hidden = true;
    loading.hidden = false;
  }
  const store = await SaveStore.open();
  let files = [];
  if (store) {
    try {
      files = await store.load();
    } catch (error) {
      console.warn("save store: the saved game cannot be read; starting afresh:", error);
    }
  } else {
    match3.errors.push("no IndexedDB: progress lasts until the page closes");
    notice(words("noStorage"));
  }
  performance.mark("match3-saves-read");
  return { store, files };
}

// Everything starts at once: the downloads, the WebGL check, the lock and the saved game; the
// game's files wait in its loader for the saved game.
async function main() {
  if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function") {
    fail("unsupported", words("noWasm"));
    return;
  }
  if (await takeWaitingBuild()) {
    return;
  }
  // The list of packs, then at once the first screen's (the level's when the address names one),
  // in the browser's language as the game will most likely take it.
  const packList = AssetPacks.load();
  const wasm = compileWithProgress(
    "match3.wasm",
    downloads.wasm,
    packList.then((list) => list.wasmBytes).catch(() => 0),
  );
  const browserLanguages = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language];
  let startLanguage = "";
  const packs = packList.then((list) => {
    const packs = new AssetPacks(list);
    // The language the game last spoke here (the player's choice kept), else the browser's.
    const spoken = pageLanguage();
    startLanguage = spoken === "" || list.languages.includes(spoken) ? spoken : packs.guessLanguage(browserLanguages);
    const first = packs.needs(params.has("level") ? "play" : "title", startLanguage);
    packs.onChange = () => {
      downloads.packs = packs.progress(first);
      showProgress();
    };
    return packs.now(first).then(() => packs);
  });
  const saves = savedGame();
  let copier = null;
  const loaded = createMatch3({
    canvas,
    // The game's own lines reach the console through its log (verbose and warnings); the rest
    // of its output is rare and worth a warning.
    print: (text) => console.debug(text),
    printErr: (text) => console.warn(text),
    instantiateWasm(imports, receive) {
      wasm
        .then(async (module) => {
          performance.mark("match3-wasm-compiled");
          receive(await WebAssembly.instantiate(module, imports), module);
        })
        .catch((error) => fail("failed", words("loadFailed") + error.message));
      return {};
    },
    preRun: [
      (module) => {
        module.addRunDependency("first-screen-files");
        packs
          .then((ready) => {
            ready.install(module.FS);
            module.removeRunDependency("first-screen-files");
          })
          .catch((error) => fail("failed", words("filesFailed") + error.message));
        module.addRunDependency("saved-game");
        saves.then((saved) => {
          if (saved) {
            writeFolder(module.FS, SAVE_FOLDER, saved.files);
            copier = new SaveCopier(saved.store, module.FS, SAVE_FOLDER, (error) =>
              notice(words("notSaved") + whyNotSaved(error) + "."),
            );
            module.removeRunDependency("saved-game");
          }
        });
      },
    ],
    onAbort: (reason) => fail("failed", words("stopped") + reason),
  });
  const webglFound = webglWorks();
  performance.mark("match3-webgl-checked");
  if (!webglFound) {
    fail("unsupported", words("noWebgl"));
    return;
  }
  const Module = await loaded;
  if (match3.state === "loading") {
    await connectPage(Module, copier, await packs, startLanguage);
  }
}

main().catch((error) => fail("failed", words("startFailed") + (error && error.message)));
