/*
 * Turns plist XML into a tree of PlistValue and reads numbers and flags back out of it. tinyxml2
 * builds the XML document first, then parseElement walks it recursively, one call per value. The
 * first error stops the walk and travels up through the false results, with the reason in the
 * shared error string. The tree owns copies of its texts, so it outlives the XML document.
 */
#include "engine/base/Plist.h"

#include <tinyxml2.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"

namespace eng {
namespace {

using tinyxml2::XMLElement;

// Deeply nested input must not exhaust the stack.
constexpr int kMaxDepth = 64;

// The whole text must be used up, apart from trailing white space: "12 " reads as 12, "12x" fails.
// out is overwritten even when the result is false.
bool parseNumber(const char* text, double& out) {
    if (!text) {
        return false;
    }
    char* end = nullptr;
    out = std::strtod(text, &end);
    while (end && (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r')) {
        ++end;
    }
    // strtod also accepts "inf" and "nan", which the finite check turns away.
    return end != text && end && *end == '\0' && std::isfinite(out);
}

// Fills out from one element and calls itself for the values inside. On failure out may keep the
// members read before the error.
bool parseElement(const XMLElement* element, PlistValue& out, std::string& error, int depth) {
    // The root has depth 0, so values down to depth 64 are read and one at depth 65 is refused.
    if (depth > kMaxDepth) {
        error = format("line %d: nested too deeply", element->GetLineNum());
        return false;
    }
    const char* name = element->Name();
    const char* text = element->GetText();
    if (std::strcmp(name, "dict") == 0) {
        out.type = PlistValue::Type::Dict;
        for (const XMLElement* child = element->FirstChildElement(); child;
             child = child->NextSiblingElement()) {
            if (std::strcmp(child->Name(), "key") != 0) {
                error = format("line %d: expected <key> in a dict, found <%s>", child->GetLineNum(),
                               child->Name());
                return false;
            }
            // Keys and values are siblings in the XML, paired only by their order.
            const XMLElement* valueElement = child->NextSiblingElement();
            if (!valueElement) {
                error = format("line %d: key \"%s\" has no value", child->GetLineNum(),
                               child->GetText() ? child->GetText() : "");
                return false;
            }
            PlistValue value;
            if (!parseElement(valueElement, value, error, depth + 1)) {
                return false;
            }
            // A repeated key is stored again rather than replaced; find() then returns the first.
            // GetText() is null for an empty key, which becomes "".
            out.dict.emplace_back(child->GetText() ? child->GetText() : "", std::move(value));
            // Moves onto the value, so that the loop's own step lands on the next key.
            child = valueElement;
        }
        return true;
    }
    if (std::strcmp(name, "array") == 0) {
        out.type = PlistValue::Type::Array;
        for (const XMLElement* child = element->FirstChildElement(); child;
             child = child->NextSiblingElement()) {
            PlistValue value;
            if (!parseElement(child, value, error, depth + 1)) {
                return false;
            }
            out.array.push_back(std::move(value));
        }
        return true;
    }
    if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0 ||
        std::strcmp(name, "data") == 0) {
        out.type = PlistValue::Type::String;
        out.text = text ? text : "";
        return true;
    }
    if (std::strcmp(name, "integer") == 0 || std::strcmp(name, "real") == 0) {
        // Only "integer" and "real" get here, so the first letter tells them apart. Both are held
        // as a double; text keeps the digits as written.
        out.type = name[0] == 'i' ? PlistValue::Type::Integer : PlistValue::Type::Real;
        out.text = text ? text : "";
        if (!parseNumber(text, out.number)) {
            error = format("line %d: <%s> holds \"%s\", not a number", element->GetLineNum(), name,
                           out.text.c_str());
            return false;
        }
        return true;
    }
    if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
        out.type = PlistValue::Type::Bool;
        out.boolean = name[0] == 't';
        return true;
    }
    error = format("line %d: unexpected element <%s>", element->GetLineNum(), name);
    return false;
}

} // namespace

// Searches in file order, which costs a pass over the members. The pointer is valid only while the
// dictionary is neither changed nor destroyed.
const PlistValue* PlistValue::find(const std::string& key) const {
    for (const auto& [name, value] : dict) {
        if (name == key) {
            return &value;
        }
    }
    return nullptr;
}

bool PlistValue::toNumber(double& out) const {
    if (isNumber()) {
        out = number;
        return true;
    }
    return type == Type::String && parseNumber(text.c_str(), out);
}

bool PlistValue::toBool(bool& out) const {
    if (type == Type::Bool) {
        out = boolean;
        return true;
    }
    double n = 0;
    // Numbers go first, so the strings "1" and "0" are settled here; "true" fails as a number and
    // reaches the text comparison. Reading into n leaves out untouched on failure.
    if (toNumber(n)) {
        out = n != 0;
        return true;
    }
    if (type == Type::String && (text == "true" || text == "false")) {
        out = text == "true";
        return true;
    }
    return false;
}

bool parsePlist(const std::string& xml, PlistValue& root, std::string& error) {
    // Clears what an earlier parse left, since parseElement appends to dict and array.
    root = PlistValue();
    tinyxml2::XMLDocument document;
    if (document.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        error = format("line %d: %s", document.ErrorLineNum(),
                       document.ErrorStr() ? document.ErrorStr() : "bad XML");
        return false;
    }
    const XMLElement* top = document.RootElement();
    if (!top) {
        error = "no root element";
        return false;
    }
    if (std::strcmp(top->Name(), "plist") == 0) {
        // Only the first element inside <plist> is read.
        top = top->FirstChildElement();
        if (!top) {
            error = "empty <plist>";
            return false;
        }
    }
    return parseElement(top, root, error, 0);
}

bool parsePlistNumbers(const std::string& text, float* out, int count) {
    int found = 0;
    const char* p = text.c_str();
    while (*p) {
        // Braces and commas are skipped like spaces and their nesting is not checked:
        // "{{1,2},{3,4}}" and "1 2 3 4" both give four numbers.
        if (*p == '{' || *p == '}' || *p == ',' || *p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') {
            ++p;
            continue;
        }
        char* end = nullptr;
        double value = std::strtod(p, &end);
        // Testing found before the write keeps a surplus number from running past the end of out.
        if (end == p || !std::isfinite(value) || found == count) {
            return false;
        }
        out[found++] = float(value);
        p = end;
    }
    return found == count;
}

} // namespace eng
