/*
 * Builds a JSON snapshot of the running game and writes it to a file or to standard output.
 * buildStateDump collects the director's figures, the node tree, key focuses, store, bridge
 * messages, audio, log and play state into one RapidJSON document, then serialises it. The helpers
 * return values allocated from that document's allocator, which must outlive them. AddMember and
 * PushBack move a value into its parent, so a local value is empty after it has been added.
 */
#include "driver/StateDump.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "TextParse.h"
#include "engine/base/Utf8.h"
#include "engine/bridge/Bridge.h"
#include "engine/core/Director.h"
#include "engine/core/Transition.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/OutputFile.h"
#include "engine/platform/UserDefault.h"
#include "engine/platform/View.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "menus/KeyFocus.h"
#include "play/GameSceneState.h"

namespace host::driver {
namespace {

using rapidjson::Value;
using Allocator = rapidjson::Document::AllocatorType;

// Geometry rounded to 1/10000 so dumps read well and compare stably.
Value number(double v) {
    return Value(std::round(v * 10000) / 10000);
}

// Copies the characters into the allocator, so the source string may go away before the document
// is written. The length is passed along, so a zero byte inside the text does not cut it short.
Value text(const std::string& s, Allocator& a) {
    return Value(s.c_str(), static_cast<rapidjson::SizeType>(s.size()), a);
}

Value pair(double x, double y, Allocator& a) {
    Value v(rapidjson::kArrayType);
    v.PushBack(number(x), a).PushBack(number(y), a);
    return v;
}

// Describes a node and, by recursion, everything below it. Positions are relative to the parent,
// except worldCenter, which is converted to world space. Only sprites have an image member and
// only labels a text member, so readers must allow for their absence.
Value nodeJson(const eng::Node& node, Allocator& a) {
    Value v(rapidjson::kObjectType);
    v.AddMember("type", text(node.getTypeName(), a), a);
    v.AddMember("tag", node.getTag(), a);
    v.AddMember("z", node.getLocalZOrder(), a);
    v.AddMember("x", number(node.getPositionX()), a);
    v.AddMember("y", number(node.getPositionY()), a);
    v.AddMember("anchor", pair(node.getAnchorPoint().x, node.getAnchorPoint().y, a), a);
    v.AddMember("width", number(node.getContentSize().width), a);
    v.AddMember("height", number(node.getContentSize().height), a);
    v.AddMember("scaleX", number(node.getScaleX()), a);
    v.AddMember("scaleY", number(node.getScaleY()), a);
    v.AddMember("rotation", number(node.getRotation()), a);
    v.AddMember("visible", node.isVisible(), a);
    v.AddMember("opacity", node.getOpacity(), a);
    // Where a script taps to hit the node: the centre of its content in design coordinates.
    eng::Vec2 centre = node.convertToWorldSpace(
        eng::Vec2(node.getContentSize().width / 2, node.getContentSize().height / 2));
    v.AddMember("worldCenter", pair(centre.x, centre.y, a), a);
    if (const auto* sprite = dynamic_cast<const eng::Sprite*>(&node)) {
        v.AddMember("image", text(sprite->getDisplayName(), a), a);
    }
    if (const auto* label = dynamic_cast<const eng::Label*>(&node)) {
        v.AddMember("text", text(label->getString(), a), a);
    }
    v.AddMember("actions", static_cast<uint64_t>(node.getNumberOfRunningActions()), a);
    // Drawing order: z, then order of insertion (the children list keeps insertion order for
    // equal z).
    std::vector<eng::Node*> children = node.getChildren();
    // Sorts a copy of the list, so dumping leaves the scene untouched. The sort must be stable to
    // keep insertion order: A with z 0, B with z -1 and C with z 0 come out as B, A, C.
    std::stable_sort(children.begin(), children.end(), [](const eng::Node* l, const eng::Node* r) {
        return l->getLocalZOrder() < r->getLocalZOrder();
    });
    Value list(rapidjson::kArrayType);
    for (const eng::Node* child : children) {
        list.PushBack(nodeJson(*child, a), a);
    }
    v.AddMember("children", list, a);
    return v;
}

// Gives an entry its JSON type only when its text parses as the type it claims. An int entry
// holding 12 becomes the number 12, while one holding abc is dumped as the string, so the stored
// text remains visible.
Value storeJson(Allocator& a) {
    Value v(rapidjson::kObjectType);
    for (const eng::UserDefault::Entry& e : eng::UserDefault::getInstance()->entries()) {
        Value value;
        if (e.type == "int" && parseInt(e.value)) {
            value.SetInt(*parseInt(e.value));
        } else if (e.type == "bool" && parseBool(e.value)) {
            value.SetBool(*parseBool(e.value));
        } else {
            value = text(e.value, a);
        }
        v.AddMember(text(e.key, a), value, a);
    }
    return v;
}

Value stringList(const std::vector<std::string>& lines, Allocator& a) {
    Value v(rapidjson::kArrayType);
    for (const std::string& line : lines) {
        v.PushBack(text(line, a), a);
    }
    return v;
}

// A JSON text made elsewhere (the play screen, the audio record) as a value of this document;
// null when it does not parse.
Value embedded(const std::string& json, Allocator& a) {
    rapidjson::Document part;
    part.Parse(json.c_str(), json.size());
    if (part.HasParseError()) {
        return Value();
    }
    // A deep copy into the target document is needed, because part and its own allocator are
    // destroyed on return.
    return Value(part, a);
}

// The name a dump gives a node: its picture, or for a button the picture of its normal look.
std::string pictureOf(const eng::Node* node) {
    // A null node passes through both casts as null, so no node, a button without a normal image
    // and a node that is not a sprite all give an empty name.
    if (const auto* item = dynamic_cast<const eng::MenuItemSprite*>(node)) {
        node = item->getNormalImage();
    }
    const auto* sprite = dynamic_cast<const eng::Sprite*>(node);
    return sprite ? sprite->getDisplayName() : std::string();
}

// Every focus of the keys, the one that takes them first: whether its ring shows, and the tag,
// picture and centre of the button it stands on.
Value focusJson(Allocator& a) {
    Value list(rapidjson::kArrayType);
    const std::vector<const KeyFocus*>& focuses = KeyFocus::entered();
    // Walked backwards because the focus that takes the keys first stands last in the list.
    for (auto it = focuses.rbegin(); it != focuses.rend(); ++it) {
        const KeyFocus& focus = **it;
        Value v(rapidjson::kObjectType);
        v.AddMember("showing", focus.isShowing(), a);
        const eng::Node* focused = focus.getFocused();
        // Without a focused button, tag, image and at are still present but null, so the entry
        // keeps its shape.
        v.AddMember("tag", focused ? Value(focused->getTag()) : Value(), a);
        v.AddMember("image", focused ? text(pictureOf(focused), a) : Value(), a);
        const eng::Vec2 at = focus.getFocusedCentre();
        // The centre is used only when a button is focused.
        v.AddMember("at", focused ? pair(at.x, at.y, a) : Value(), a);
        list.PushBack(v, a);
    }
    return list;
}

} // namespace

std::string runningScreenName() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    // Of the transitions, only a fade is recognised here. A scene without children is caught as
    // well, since front on an empty list is undefined.
    if (!scene || dynamic_cast<eng::TransitionFade*>(scene) || scene->getChildren().empty()) {
        return "";
    }
    return scene->getChildren().front()->getTypeName();
}

std::string buildStateDump(const DumpExtras& extras, bool pretty) {
    eng::Director* director = eng::Director::getInstance();
    rapidjson::Document doc(rapidjson::kObjectType);
    Allocator& a = doc.GetAllocator();
    doc.AddMember("frame", director->getTotalFrames(), a);
    // Rounded to microseconds, so 1.23456789 is dumped as 1.234568.
    doc.AddMember("time", Value(std::round(director->getTotalTime() * 1e6) / 1e6), a);
    doc.AddMember("animating", director->isAnimating(), a);
    // Without a view the frameSize member is left out altogether, unlike scene, nodes and game,
    // which become null.
    if (eng::View* view = director->getOpenGLView()) {
        doc.AddMember("frameSize", pair(view->getFrameSize().width, view->getFrameSize().height, a), a);
    }
    const std::vector<std::string>& searchPaths = eng::FileUtils::getInstance()->getSearchPaths();
    // Only the first search path is given, or an empty string when there is none.
    doc.AddMember("assets", text(searchPaths.empty() ? std::string() : searchPaths.front(), a), a);
    std::string screen = runningScreenName();
    doc.AddMember("scene", screen.empty() ? Value() : text(screen, a), a);
    eng::Scene* scene = director->getRunningScene();
    // The tree is dumped whenever a scene runs, so during a fade nodes can be filled while scene
    // is null.
    doc.AddMember("nodes", scene ? nodeJson(*scene, a) : Value(), a);
    doc.AddMember("focus", focusJson(a), a);
    doc.AddMember("store", storeJson(a), a);
    doc.AddMember("bridge_out", stringList(eng::Bridge::getInstance()->sentMessages(), a), a);
    doc.AddMember("audio", embedded(extras.audioJson, a), a);
    doc.AddMember("log", stringList(extras.log, a), a);
    // The cast picks a number type that RapidJSON has an overload for, which size_t is not on
    // every platform.
    doc.AddMember("logDropped", static_cast<uint64_t>(extras.logDropped), a);
    GameScene* game = findRunningGameScene();
    // Null when the play screen is not running, and also when its state text does not parse as
    // JSON.
    doc.AddMember("game", game ? embedded(gameStateJson(*game), a) : Value(), a);

    rapidjson::StringBuffer out;
    if (pretty) {
        rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(out);
        writer.SetIndent(' ', 1);
        doc.Accept(writer);
    } else {
        rapidjson::Writer<rapidjson::StringBuffer> writer(out);
        doc.Accept(writer);
    }
    // Keys, log lines and texts may hold any bytes (a store written by another program, a
    // peer's message); JSON is UTF-8, so a bad sequence is dumped as U+FFFD.
    return eng::validUtf8(std::string_view(out.GetString(), out.GetSize()));
}

std::string writeStateDump(const std::string& path, const DumpExtras& extras) {
    if (path == "-") {
        // The compact writer escapes line breaks inside strings, so the added newline is the only
        // one and a reader can take one dump per line.
        std::string reason = eng::writeStandardOutput(buildStateDump(extras, false) + "\n");
        return reason.empty() ? "" : "dump: cannot write to standard output: " + reason;
    }
    std::string reason = eng::writeOutputFile(path, buildStateDump(extras, true) + "\n");
    return reason.empty() ? "" : "dump: cannot write " + path + ": " + reason;
}

} // namespace host::driver
