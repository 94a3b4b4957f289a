#pragma once
#include <string>

namespace eng {

// Whom an incoming bridge text is for: the "to_group" and "calling_method_name" strings of its
// top object (the first of each, as a document's member look-up finds them). Read in one pass
// without building the document and without recursion, so a large or deeply nested text costs
// no more than its length. error says why a text names nobody ("not JSON (...)", "not a JSON
// object", "no \"to_group\" text", "no \"calling_method_name\" text").
struct MessageAddress {
    std::string group;
    std::string name;
    std::string error;
    bool ok() const { return error.empty(); }
};

MessageAddress readMessageAddress(const std::string& text);

} // namespace eng
