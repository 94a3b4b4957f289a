/*
 * Turns panel data into message texts for the game, one function per request. Each passes
 * envelope() a lambda that writes the members of the params object, which envelope() itself opens
 * and closes, so the lambda must leave every array and object it starts closed again. The lambdas
 * capture by reference, which holds because envelope() runs them before it returns. Nothing is
 * kept between calls and nothing is posted here; the caller gets the finished text.
 */
#include "applayer/PanelMessages.h"

#include "app/PanelRequests.h"
#include "applayer/ReplyEnvelope.h"

namespace panelmessages {

using replyenvelope::AsciiWriter;
using replyenvelope::envelope;
using replyenvelope::writeText;

// The lambda writes nothing, yet the params member is still present, as {}.
std::string exitPrompt() {
    return envelope(panelrequests::GROUP, panelrequests::SHOW_EXIT_PROMPT, [](AsciiWriter&) {});
}

std::string leaderboard(const std::vector<LocalLeaderboard::Entry>& board) {
    return envelope(panelrequests::GROUP, panelrequests::SHOW_LEADERBOARD, [&](AsciiWriter& writer) {
        // The same handler also receives the message from boards(); the key, "entries" here and
        // "boards" there, tells the two forms apart.
        writer.Key("entries");
        writer.StartArray();
        for (const LocalLeaderboard::Entry& entry : board) {
            writer.StartObject();
            writer.Key("value");
            writer.Int(entry.value);
            writer.Key("date");
            // An entry without a date keeps the key with an empty text: value 120 gives
            // {"value":120,"date":""}.
            writeText(writer, entry.date);
            writer.EndObject();
        }
        writer.EndArray();
    });
}

std::string notice(const std::string& text) {
    return envelope(panelrequests::GROUP, panelrequests::SHOW_NOTICE, [&](AsciiWriter& writer) {
        writer.Key("text");
        writeText(writer, text);
    });
}

namespace {

// Writes one complete object, so the writer must be where a value is due: inside an array, as in
// boards(), or right after a key, as in daily().
void writeBoard(AsciiWriter& writer, const Board& board) {
    writer.StartObject();
    writer.Key("title");
    writeText(writer, board.title);
    writer.Key("kind");
    writeText(writer, board.kind);
    writer.Key("rows");
    writer.StartArray();
    for (const Board::Row& row : board.rows) {
        writer.StartObject();
        writer.Key("rank");
        // Rank and value are 64-bit in Row, so Int64 keeps numbers that Int would cut short.
        writer.Int64(row.rank);
        writer.Key("name");
        writeText(writer, row.name);
        writer.Key("value");
        // Sent as the plain number, not split up: on a "furthest" board, world 2 level 5 travels
        // as 2 * 30 + 5 = 65.
        writer.Int64(row.value);
        writer.Key("me");
        writer.Bool(row.me);
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
}

} // namespace

std::string boards(const std::vector<Board>& boards) {
    return envelope(panelrequests::GROUP, panelrequests::SHOW_LEADERBOARD, [&](AsciiWriter& writer) {
        writer.Key("boards");
        // An empty vector still gives "boards":[].
        writer.StartArray();
        for (const Board& board : boards) {
            writeBoard(writer, board);
        }
        writer.EndArray();
    });
}

// All five members are written even when they are empty, so a panel with no friends, messages or
// note carries [] and "" instead of lacking those keys.
std::string friends(const FriendsPanel& panel) {
    return envelope(panelrequests::GROUP, panelrequests::SHOW_FRIENDS, [&](AsciiWriter& writer) {
        writer.Key("code");
        writeText(writer, panel.code);
        writer.Key("name");
        writeText(writer, panel.name);
        writer.Key("note");
        writeText(writer, panel.note);
        writer.Key("friends");
        writer.StartArray();
        for (const FriendsPanel::Friend& f : panel.friends) {
            writer.StartObject();
            writer.Key("id");
            writeText(writer, f.id);
            writer.Key("name");
            writeText(writer, f.name);
            writer.EndObject();
        }
        writer.EndArray();
        writer.Key("messages");
        writer.StartArray();
        // Messages keep the order of the vector, and their ids go out as texts, like the friends'
        // ids.
        for (const FriendsPanel::Message& m : panel.messages) {
            writer.StartObject();
            writer.Key("rid");
            writeText(writer, m.rid);
            writer.Key("uid");
            writeText(writer, m.uid);
            writer.Key("uname");
            writeText(writer, m.uname);
            writer.Key("action");
            writeText(writer, m.action);
            writer.EndObject();
        }
        writer.EndArray();
    });
}

std::string daily(const DailyPanel& panel) {
    return envelope(panelrequests::GROUP, panelrequests::SHOW_DAILY, [&](AsciiWriter& writer) {
        writer.Key("day");
        writer.Int64(panel.day);
        writer.Key("date");
        writeText(writer, panel.date);
        writer.Key("seconds");
        writer.Int(panel.seconds);
        writer.Key("path");
        writeText(writer, panel.path);
        // A single object under "board", with the same layout as an element of "boards", so a
        // change in writeBoard() reaches both panels.
        writer.Key("board");
        writeBoard(writer, panel.board);
    });
}

} // namespace panelmessages
