// Every combinator's rule in one table, in the order of the reduction loop's
// switch: its head byte, the items it consumes and the result it writes in
// their place. In a result a digit k stands for item k, copied whole with its
// own parentheses, and every other byte stands for itself; the remainder
// follows the result unchanged.
#pragma once

struct rule_shape {
    char head;
    int items;
    const char* result;
};

// One rule a line, which clang-format would pack.
// clang-format off
inline constexpr rule_shape rule_table[] = {
    {'I', 1, "1"},
    {'K', 2, "1"},
    {'S', 3, "13(23)"},
    {'B', 3, "1(23)"},
    {'C', 3, "132"},
    {'D', 4, "1(24)(34)"},
    {'E', 4, "12(34)"},
    {'F', 4, "1(24)3"},
    {'Y', 1, "1(Y1)"},
};
// clang-format on

// The rule of a head byte, or null for a byte without one.
constexpr const rule_shape* rule_of(char head) {
    for (const rule_shape& rule : rule_table)
        if (rule.head == head) return &rule;
    return nullptr;
}

// The most items any rule consumes.
inline constexpr int max_rule_items = [] {
    int most = 0;
    for (const rule_shape& rule : rule_table) most = rule.items > most ? rule.items : most;
    return most;
}();

// Whether a byte of a result stands for an item, and which.
constexpr bool is_item_digit(char byte) { return byte >= '1' && byte <= '0' + max_rule_items; }
constexpr int item_number(char byte) { return byte - '0'; }
