/*
 * Builds the JSON texts that ask the game for its exit prompt, its leaderboard or a notice. Each
 * function hands envelope a callback that fills only the params object, which envelope opens and
 * closes. The callback runs before envelope returns, so it can capture the arguments by reference.
 */
#include "applayer/PanelMessages.h"

#include "app/PanelRequests.h"
#include "applayer/ReplyEnvelope.h"

namespace panelmessages {

using replyenvelope::AsciiWriter;
using replyenvelope::envelope;
using replyenvelope::writeText;

std::string exitPrompt() {
    return envelope(panelrequests::GROUP, panelrequests::SHOW_EXIT_PROMPT, [](AsciiWriter&) {});
}

std::string leaderboard(const std::vector<LocalLeaderboard::Entry>& board) {
    // An empty board still gives "entries":[], and an entry without a date carries an empty
    // string.
    return envelope(panelrequests::GROUP, panelrequests::SHOW_LEADERBOARD, [&](AsciiWriter& writer) {
        writer.Key("entries");
        writer.StartArray();
        for (const LocalLeaderboard::Entry& entry : board) {
            writer.StartObject();
            writer.Key("value");
            writer.Int(entry.value);
            writer.Key("date");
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

} // namespace panelmessages
