#pragma once
// After a change of language, a screen shows its worded pictures in the new one at once: every
// sprite that shows a whole picture file takes the file its name now stands for (the language's
// own copy, or the common picture), at the same place and size.
namespace eng {
class Node;
}

// Returns how many pictures changed.
int showWordedPicturesAgain(eng::Node* screen);
