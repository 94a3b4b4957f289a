// The page's default app layer. An app layer is an object with two methods (and one optional):
//   start(game)     once, before the game starts; from then on game.post(text) sends the game
//                   one incoming message (a JSON text, delivered from the next frame on; false
//                   when the game refused it: over 1 MB, or 4 MB of posts waiting), and, once
//                   the first message has arrived, game.answerLikeTheDesktop(text) has the
//                   desktop app layer inside the game carry out one outgoing message
//   receive(text)   every outgoing message of the game, a JSON text
//   run(text)       (after game.sendRuns() in start) every level played to its end, as the JSON
//                   body of a submission to the game service
// The texts are the ones the stdio app layer writes and reads, one a line. A site replaces this
// one by setting window.match3AppLayer before page.js runs.
//
// Without a game service the default does what the desktop does, by handing every message to the
// desktop app layer: the exit prompt and the leaderboard as the game's own panels, advertisements
// logged, rating and more games answered with a short note in the game, the leaderboard kept in
// the save store (so in IndexedDB), and the offline stand-in for the social login.
//
// With one (window.match3Config = {server: "https://play.example.net"} before page.js runs), the
// social actions, the leaderboard, the daily level and the runs go to the service with fetch, as
// the desktop's client does (docs/server.md): the account and the runs waiting for the service are
// kept in IndexedDB ("match3-service"), a run until the service has answered for it.
import { serviceAppLayer } from "./service-client.js";

const desktopAppLayer = {
  start(game) {
    this.game = game;
  },
  receive(text) {
    this.game.answerLikeTheDesktop(text);
  },
};

const config = window.match3Config || {};
export const defaultAppLayer =
  typeof config.server === "string" && /^https?:\/\//.test(config.server)
    ? serviceAppLayer(config.server.replace(/\/+$/, ""))
    : desktopAppLayer;
