"""The words drawn into the pictures, in every language of the game: the translation table the art
tools draw each language's copies of the worded pictures from (assets/lang/CODE/). The texts the
game lays out itself are in the catalogues, po/CODE.po.

The voice is the game's in every language: short, friendly, the player addressed as a friend
(du, tu, tú, você, tu); titles and buttons in capitals, as in English. Each word must fit its
picture: the drawing makes it smaller, or puts it on two lines, rather than let it run off the art,
and tests/lang/check_pictures.py checks that no word touches its picture's edge."""
from draw import use_font_of

# The languages that have copies of the worded pictures; English is the common pictures.
LANGUAGES = ["de", "fr", "es", "pt-BR", "it", "ja"]

# French puts a narrow no-break space before ? and !.
_NB = "\u202f"

WORDS = {
    # the title screen's play button (300 x 130)
    "PLAY": {"de": "SPIELEN", "fr": "JOUER", "es": "JUGAR", "pt-BR": "JOGAR", "it": "GIOCA", "ja": "プレイ"},
    # the sound panel's rows: background music, then sound effects (116 x 44 each)
    "MUSIC": {"de": "MUSIK", "fr": "MUSIQUE", "es": "MÚSICA", "pt-BR": "MÚSICA", "it": "MUSICA", "ja": "音楽"},
    "SOUND": {"de": "SOUNDS", "fr": "SONS", "es": "SONIDOS", "pt-BR": "SONS", "it": "SUONI", "ja": "効果音"},
    # beside the switches (76 wide)
    "ON": {"de": "AN", "fr": "OUI", "es": "SÍ", "pt-BR": "SIM", "it": "SÌ", "ja": "オン"},
    "OFF": {"de": "AUS", "fr": "NON", "es": "NO", "pt-BR": "NÃO", "it": "NO", "ja": "オフ"},
    # the titles of world and level selection, on a plate (420 wide)
    "SELECT WORLD": {"de": "WÄHLE EINE WELT", "fr": "CHOISIS UN MONDE", "es": "ELIGE UN MUNDO",
                     "pt-BR": "ESCOLHA UM MUNDO", "it": "SCEGLI UN MONDO", "ja": "ワールドをえらぼう"},
    "SELECT LEVEL": {"de": "WÄHLE EIN LEVEL", "fr": "CHOISIS UN NIVEAU", "es": "ELIGE UN NIVEL",
                     "pt-BR": "ESCOLHA UM NÍVEL", "it": "SCEGLI UN LIVELLO", "ja": "レベルをえらぼう"},
    # the titles over the numbers of the play screen's frame and the result page
    "SCORE": {"de": "PUNKTE", "fr": "SCORE", "es": "PUNTOS", "pt-BR": "PONTOS", "it": "PUNTI", "ja": "スコア"},
    "LEVEL": {"de": "LEVEL", "fr": "NIVEAU", "es": "NIVEL", "pt-BR": "NÍVEL", "it": "LIVELLO", "ja": "レベル"},
    "TARGET": {"de": "ZIEL", "fr": "OBJECTIF", "es": "OBJETIVO", "pt-BR": "OBJETIVO", "it": "OBIETTIVO",
               "ja": "もくひょう"},
    "BEST SCORE": {"de": "REKORD", "fr": "RECORD", "es": "RÉCORD", "pt-BR": "RECORDE", "it": "RECORD",
                   "ja": "ハイスコア"},
    # the result and pause pages' ribbons (about 410 wide)
    "COMPLETE!": {"de": "GESCHAFFT!", "fr": "BRAVO" + _NB + "!", "es": "¡SUPERADO!", "pt-BR": "CONSEGUIU!",
                  "it": "COMPLETATO!", "ja": "クリア！"},
    "FAILED": {"de": "VERLOREN", "fr": "PERDU", "es": "PERDISTE", "pt-BR": "FALHOU", "it": "PERSO",
               "ja": "しっぱい"},
    "PAUSE": {"de": "PAUSE", "fr": "PAUSE", "es": "PAUSA", "pt-BR": "PAUSA", "it": "PAUSA", "ja": "ポーズ"},
    # over the board when the clock runs out, before the FAILED page (one line, 680 wide)
    "Time's up!": {"de": "Zeit um!", "fr": "Temps écoulé" + _NB + "!", "es": "¡Se acabó el tiempo!",
                   "pt-BR": "Acabou o tempo!", "it": "Tempo scaduto!", "ja": "タイムアップ！"},
    # the page of a level that cannot be loaded: two lines of up to 500
    "LEVEL CANNOT": {"de": "LEVEL KANN NICHT", "fr": "IMPOSSIBLE DE", "es": "NO SE PUEDE",
                     "pt-BR": "NÃO DEU PARA", "it": "IMPOSSIBILE", "ja": "レベルを"},
    "BE LOADED": {"de": "GELADEN WERDEN", "fr": "CHARGER LE NIVEAU", "es": "CARGAR EL NIVEL",
                  "pt-BR": "CARREGAR O NÍVEL", "it": "CARICARE IL LIVELLO", "ja": "読みこめません"},
    # the pages' buttons (140 x 76)
    "MENU": {"de": "MENÜ", "fr": "MENU", "es": "MENÚ", "pt-BR": "MENU", "it": "MENU", "ja": "メニュー"},
    "RESUME": {"de": "WEITER", "fr": "REPRENDRE", "es": "SEGUIR", "pt-BR": "CONTINUAR", "it": "RIPRENDI",
               "ja": "つづける"},
    "RETRY": {"de": "NOCHMAL", "fr": "REJOUER", "es": "REINTENTAR", "pt-BR": "DE NOVO", "it": "RIPROVA",
              "ja": "リトライ"},
    "NEXT": {"de": "NÄCHSTES", "fr": "SUIVANT", "es": "SIGUIENTE", "pt-BR": "PRÓXIMO", "it": "AVANTI",
             "ja": "つぎへ"},
    "YES": {"de": "JA", "fr": "OUI", "es": "SÍ", "pt-BR": "SIM", "it": "SÌ", "ja": "はい"},
    "NO": {"de": "NEIN", "fr": "NON", "es": "NO", "pt-BR": "NÃO", "it": "NO", "ja": "いいえ"},
    "SETTINGS": {"de": "EINSTELLUNGEN", "fr": "RÉGLAGES", "es": "AJUSTES", "pt-BR": "AJUSTES", "it": "IMPOSTAZIONI",
                 "ja": "設定"},
    "CLOSE": {"de": "SCHLIESSEN", "fr": "FERMER", "es": "CERRAR", "pt-BR": "FECHAR", "it": "CHIUDI", "ja": "とじる"},
    # the rate prompt: its banner (220 wide), its buttons and its panel's two lines (390 wide)
    "Like it?": {"de": "Gefällt's dir?", "fr": "Ça te plaît" + _NB + "?", "es": "¿Te gusta?",
                 "pt-BR": "Curtiu?", "it": "Ti piace?", "ja": "楽しんでる？"},
    "RATE": {"de": "BEWERTEN", "fr": "NOTER", "es": "VALORAR", "pt-BR": "AVALIAR", "it": "VOTA", "ja": "評価"},
    "Enjoying the game?": {"de": "Macht dir das Spiel Spaß?", "fr": "Le jeu te plaît" + _NB + "?",
                           "es": "¿Te gusta el juego?", "pt-BR": "Está curtindo o jogo?",
                           "it": "Ti piace il gioco?", "ja": "ゲームは楽しい？"},
    "Give us five stars!": {"de": "Gib uns fünf Sterne!", "fr": "Donne-nous cinq étoiles" + _NB + "!",
                            "es": "¡Danos cinco estrellas!", "pt-BR": "Dê cinco estrelas pra gente!",
                            "it": "Dacci cinque stelle!", "ja": "星5つで応援してね！"},
    "RATE NOW": {"de": "JETZT BEWERTEN", "fr": "NOTER LE JEU", "es": "VALORAR AHORA", "pt-BR": "AVALIAR AGORA",
                 "it": "VOTA ORA", "ja": "今すぐ評価"},
}

_language = "en"


def speak(lang):
    """The words and the font of the pictures drawn from now on: "en" or one of LANGUAGES, or
    "check", which draws every word in another form so that the worded pictures show themselves."""
    global _language
    _language = lang
    use_font_of(lang)


def say(text):
    """text (the English words of a picture) in the language being drawn."""
    if _language == "en":
        return text
    if _language == "check":
        return text.swapcase() + "#"
    return WORDS[text][_language]
