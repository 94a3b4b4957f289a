// The page's default app layer. An app layer is an object with two methods:
//   start(game)     once, before the game starts; from then on game.post(text) sends the game
//                   one incoming message (a JSON text, delivered at the next frame), and, once
//                   the first message has arrived, game.answerLikeTheDesktop(text) has the
//                   desktop app layer inside the game carry out one outgoing message
//   receive(text)   every outgoing message of the game, a JSON text
// The texts are the ones the stdio app layer writes and reads, one a line. A site replaces this
// one by setting window.match3AppLayer before page.js runs.
//
// The default does what the desktop does, by handing every message to the desktop app layer:
// the exit prompt and the leaderboard as the game's own panels, advertisements logged, rating and
// more games answered with a short note in the game, the leaderboard kept in the save store (so
// in IndexedDB), and the offline stand-in for the social login with the desktop's answers.
export const defaultAppLayer = {
  start(game) {
    this.game = game;
  },
  receive(text) {
    this.game.answerLikeTheDesktop(text);
  },
};
