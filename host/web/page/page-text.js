// The page's own words (its loading bar, its messages and notes, the turn-your-phone card) in the
// languages the game speaks, in the language the game speaks now: the one it last told the page
// of (kept for the next start), else the first of the browser's that it knows, as the game takes
// it. What a message adds after its words (a file's name, the browser's own error) stays as it is.
const WORDS = {
  en: {
    loading: "Loading…",
    loadingOf: "Loading… {done} of {total} MB",
    noWasm: "This browser cannot run the game: it has no WebAssembly (or it is switched off).",
    noWebgl: "This browser cannot show the game: WebGL is switched off or not supported here.",
    secondTab:
      "The game is already open in another tab or window of this browser: play on there. " +
      "Two games at once would overwrite each other's progress.",
    secondTabWaits: " It starts here as soon as that tab is closed.",
    turn: "Turn your phone upright to play.",
    filesFailed: "The game's files could not be loaded: ",
    loadFailed: "The game could not be loaded: ",
    startFailed: "The game could not start: ",
    stopped: "The game stopped with an error: ",
    noStorage: "This browser keeps no data for this page (a private window?): progress lasts until it closes.",
    notSaved: "Progress could not be saved in this browser: ",
  },
  de: {
    loading: "Wird geladen…",
    loadingOf: "Wird geladen… {done} von {total} MB",
    noWasm: "Dieser Browser kann das Spiel nicht ausführen: Er hat kein WebAssembly (oder es ist ausgeschaltet).",
    noWebgl: "Dieser Browser kann das Spiel nicht zeigen: WebGL ist ausgeschaltet oder wird hier nicht unterstützt.",
    secondTab:
      "Das Spiel ist schon in einem anderen Tab oder Fenster dieses Browsers offen: Spiel dort weiter. " +
      "Zwei Spiele zugleich würden einander den Fortschritt überschreiben.",
    secondTabWaits: " Es startet hier, sobald jener Tab geschlossen ist.",
    turn: "Dreh dein Handy hochkant, um zu spielen.",
    filesFailed: "Die Dateien des Spiels konnten nicht geladen werden: ",
    loadFailed: "Das Spiel konnte nicht geladen werden: ",
    startFailed: "Das Spiel konnte nicht starten: ",
    stopped: "Das Spiel ist mit einem Fehler stehen geblieben: ",
    noStorage:
      "Dieser Browser behält für diese Seite keine Daten (ein privates Fenster?): Der Fortschritt hält nur, bis sie geschlossen wird.",
    notSaved: "Der Fortschritt konnte in diesem Browser nicht gespeichert werden: ",
  },
  es: {
    loading: "Cargando…",
    loadingOf: "Cargando… {done} de {total} MB",
    noWasm: "Este navegador no puede ejecutar el juego: no tiene WebAssembly (o está desactivado).",
    noWebgl: "Este navegador no puede mostrar el juego: WebGL está desactivado o no es compatible aquí.",
    secondTab:
      "El juego ya está abierto en otra pestaña o ventana de este navegador: sigue jugando allí. " +
      "Dos partidas a la vez sobrescribirían el progreso la una de la otra.",
    secondTabWaits: " Empezará aquí en cuanto se cierre esa pestaña.",
    turn: "Pon el teléfono en vertical para jugar.",
    filesFailed: "No se pudieron cargar los archivos del juego: ",
    loadFailed: "No se pudo cargar el juego: ",
    startFailed: "No se pudo iniciar el juego: ",
    stopped: "El juego se detuvo por un error: ",
    noStorage: "Este navegador no guarda datos de esta página (¿una ventana privada?): el progreso dura hasta que se cierre.",
    notSaved: "No se pudo guardar el progreso en este navegador: ",
  },
  fr: {
    loading: "Chargement…",
    loadingOf: "Chargement… {done} sur {total} Mo",
    noWasm: "Ce navigateur ne peut pas lancer le jeu : il n’a pas WebAssembly (ou il est désactivé).",
    noWebgl: "Ce navigateur ne peut pas afficher le jeu : WebGL est désactivé ou n’est pas pris en charge ici.",
    secondTab:
      "Le jeu est déjà ouvert dans un autre onglet ou une autre fenêtre de ce navigateur : continue d’y jouer. " +
      "Deux parties à la fois écraseraient la progression l’une de l’autre.",
    secondTabWaits: " Il démarre ici dès que cet onglet est fermé.",
    turn: "Tourne ton téléphone à la verticale pour jouer.",
    filesFailed: "Les fichiers du jeu n’ont pas pu être chargés : ",
    loadFailed: "Le jeu n’a pas pu être chargé : ",
    startFailed: "Le jeu n’a pas pu démarrer : ",
    stopped: "Le jeu s’est arrêté sur une erreur : ",
    noStorage:
      "Ce navigateur ne garde aucune donnée pour cette page (une fenêtre privée ?) : la progression dure jusqu’à sa fermeture.",
    notSaved: "La progression n’a pas pu être enregistrée dans ce navigateur : ",
  },
  it: {
    loading: "Caricamento…",
    loadingOf: "Caricamento… {done} di {total} MB",
    noWasm: "Questo browser non può avviare il gioco: non ha WebAssembly (o è disattivato).",
    noWebgl: "Questo browser non può mostrare il gioco: WebGL è disattivato o qui non è supportato.",
    secondTab:
      "Il gioco è già aperto in un’altra scheda o finestra di questo browser: continua a giocare lì. " +
      "Due partite insieme si sovrascriverebbero i progressi a vicenda.",
    secondTabWaits: " Si avvia qui non appena quella scheda viene chiusa.",
    turn: "Gira il telefono in verticale per giocare.",
    filesFailed: "Non è stato possibile caricare i file del gioco: ",
    loadFailed: "Non è stato possibile caricare il gioco: ",
    startFailed: "Non è stato possibile avviare il gioco: ",
    stopped: "Il gioco si è fermato per un errore: ",
    noStorage:
      "Questo browser non conserva dati per questa pagina (una finestra privata?): i progressi durano finché non la chiudi.",
    notSaved: "Non è stato possibile salvare i progressi in questo browser: ",
  },
  ja: {
    loading: "読み込み中…",
    loadingOf: "読み込み中… {done} / {total} MB",
    noWasm: "このブラウザではゲームを動かせません：WebAssembly がありません（またはオフになっています）。",
    noWebgl: "このブラウザではゲームを表示できません：WebGL がオフになっているか、ここでは使えません。",
    secondTab:
      "ゲームはこのブラウザの別のタブかウィンドウですでに開いています：そちらで続けてください。" +
      "同時に二つ開くと、互いの進み具合を上書きしてしまいます。",
    secondTabWaits: "そのタブを閉じると、すぐにここで始まります。",
    turn: "スマートフォンを縦向きにしてプレイしてください。",
    filesFailed: "ゲームのファイルを読み込めませんでした：",
    loadFailed: "ゲームを読み込めませんでした：",
    startFailed: "ゲームを開始できませんでした：",
    stopped: "エラーでゲームが止まりました：",
    noStorage: "このブラウザはこのページのデータを残しません（プライベートウィンドウ？）：進み具合はページを閉じるまでです。",
    notSaved: "このブラウザに進み具合を保存できませんでした：",
  },
  "pt-BR": {
    loading: "Carregando…",
    loadingOf: "Carregando… {done} de {total} MB",
    noWasm: "Este navegador não consegue rodar o jogo: ele não tem WebAssembly (ou está desativado).",
    noWebgl: "Este navegador não consegue mostrar o jogo: o WebGL está desativado ou não é compatível aqui.",
    secondTab:
      "O jogo já está aberto em outra aba ou janela deste navegador: continue jogando lá. " +
      "Dois jogos ao mesmo tempo sobrescreveriam o progresso um do outro.",
    secondTabWaits: " Ele começa aqui assim que aquela aba for fechada.",
    turn: "Vire o celular na vertical para jogar.",
    filesFailed: "Não foi possível carregar os arquivos do jogo: ",
    loadFailed: "Não foi possível carregar o jogo: ",
    startFailed: "Não foi possível iniciar o jogo: ",
    stopped: "O jogo parou com um erro: ",
    noStorage: "Este navegador não guarda dados desta página (uma janela privada?): o progresso dura até ela ser fechada.",
    notSaved: "Não foi possível salvar o progresso neste navegador: ",
  },
};

// The game's languages other than English (their folders' names).
export const LANGUAGES = Object.keys(WORDS).filter((code) => code !== "en");

// The first of the preferences (the browser's languages) that the game knows, as the game takes
// it: an exact match, else one of the same base language; "" for English or none.
export function pickLanguage(preferences, known = LANGUAGES) {
  for (const preference of preferences) {
    const wanted = String(preference || "").toLowerCase().replace("_", "-");
    const base = wanted.split(/[-.]/)[0];
    if (base === "en") {
      return "";
    }
    const exact = known.find((code) => code.toLowerCase() === wanted);
    const sameBase = known.find((code) => code.toLowerCase().split("-")[0] === base);
    if (exact || sameBase) {
      return exact || sameBase;
    }
  }
  return "";
}

const KEPT = "match3-page-language";
let language = null;

function kept() {
  try {
    return localStorage.getItem(KEPT);
  } catch {
    return null; // storage switched off: the browser's languages decide
  }
}

// The language of the page's words ("" for English).
export function pageLanguage() {
  if (language === null) {
    const said = kept();
    if (said !== null && (said === "" || WORDS[said])) {
      language = said;
    } else {
      language = pickLanguage(navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language]);
    }
  }
  return language;
}

// The game speaks code now ("" for English): the page's words follow, at this start and the next.
export function setPageLanguage(code) {
  const wanted = WORDS[code] ? code : "";
  if (wanted === pageLanguage()) {
    return false;
  }
  language = wanted;
  try {
    localStorage.setItem(KEPT, wanted);
  } catch {
    // Not kept: the next start takes the browser's languages again.
  }
  return true;
}

// One of the page's texts in its language; {name} in it replaced by values[name].
export function words(key, values = {}) {
  const table = WORDS[pageLanguage() || "en"];
  const text = table[key] ?? WORDS.en[key];
  return text.replace(/\{(\w+)\}/g, (all, name) => (name in values ? String(values[name]) : all));
}

// A size in MB with one decimal, written as the language writes numbers.
export function megabytes(bytes) {
  return (bytes / 1048576).toLocaleString(pageLanguage() || "en", { minimumFractionDigits: 1, maximumFractionDigits: 1 });
}
