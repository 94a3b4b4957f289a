/*
 * Builds the JSON texts that answer the game's social calls. Each public function hands envelope()
 * the group, a fixed method name and a lambda that writes only the members of the parameters, so
 * the outer shape is made in one place. Status and user texts come from plain arguments, while
 * messageList() first parses and checks JSON from outside and then replays it into the same
 * writer.
 */
#include "applayer/SocialReplies.h"

#include "applayer/ReplyEnvelope.h"
#include "engine/bridge/JsonMembers.h"

namespace socialreplies {
namespace {

using replyenvelope::AsciiWriter;
using replyenvelope::envelope;
using replyenvelope::writeText;

// Message files are written by hand; nesting deeper than any message needs is refused so that
// copying an element cannot recurse without bound.
constexpr int MAX_ELEMENT_DEPTH = 8;

// Counts the value itself as one level and gives up at zero, so its own recursion is bounded too:
// with 2 left, [1] passes and [[1]] fails.
bool depthWithin(const rapidjson::Value& value, int depthLeft) {
    if (depthLeft == 0) {
        return false;
    }
    if (value.IsArray()) {
        for (const rapidjson::Value& item : value.GetArray()) {
            if (!depthWithin(item, depthLeft - 1)) {
                return false;
            }
        }
    } else if (value.IsObject()) {
        for (const auto& member : value.GetObject()) {
            if (!depthWithin(member.value, depthLeft - 1)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

std::string status(const std::string& group, int state) {
    return envelope(group, "FbStatusCallBack", [&](AsciiWriter& writer) {
        writer.Key("callBack");
        writer.StartObject();
        writer.Key("mState");
        writer.Int(state);
        writer.EndObject();
    });
}

std::string user(const std::string& group, const std::string& userId, const std::string& userName,
                 const std::string& picturePath) {
    return envelope(group, "FbUserCallBack", [&](AsciiWriter& writer) {
        writer.Key("callBack");
        writer.StartObject();
        writer.Key("mUserId");
        writeText(writer, userId);
        writer.Key("mUser");
        writeText(writer, userName);
        writer.Key("path");
        writeText(writer, picturePath);
        writer.EndObject();
    });
}

std::string messageList(const std::string& group, const std::string& listJson) {
    rapidjson::Document list;
    // The iterative parser does not recurse on nested input, so a very deep text reaches the depth
    // check below instead of exhausting the call stack here.
    list.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(listJson.data(),
                                                                                       listJson.size());
    bool usable = !list.HasParseError() && list.IsArray() && depthWithin(list, MAX_ELEMENT_DEPTH);
    return envelope(group, "FbMsgCallBack", [&](AsciiWriter& writer) {
        writer.Key("list");
        writer.StartArray();
        if (usable) {
            for (const rapidjson::Value& element : list.GetArray()) {
                // Accept replays the element as writer events, so it leaves in the writer's own
                // form, not as it was typed.
                element.Accept(writer);
            }
        }
        writer.EndArray();
    });
}

} // namespace socialreplies
