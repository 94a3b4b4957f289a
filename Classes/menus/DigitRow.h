#pragma once

namespace eng {
class Node;
}

// Builds a row of digit sprites inside an empty container anchored at its lower-left corner:
// one sprite per decimal digit of number (0 gives one digit), most significant first, each made
// from the frame that format names for the digit. Digit i sits at (i * (w + gap), 0), w being its
// frame's whole-number width; tag (unless -1) and z are given to every digit. The container's
// content size is (digits * w, h) of the last digit.
eng::Node* buildDigitRow(const char* format, int number, int gap, int z, int tag);

// base multiplied by itself exponent times, from 1; an exponent below 1 gives 1.
int digitPower(int base, int exponent);
