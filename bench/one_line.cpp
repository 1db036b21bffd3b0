// The yardstick of reduz's start-up: a C++ program that prints one line,
// built with the same flags, so that what reduz costs before and around a
// run without steps is seen against what any such program costs.
#include <iostream>

int main() { std::cout << "K\n"; }
