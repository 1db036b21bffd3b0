#include "reference_reducer.h"

#include <utility>

namespace {

// The end of the item that starts at `at`: past one byte, or past the
// parenthesis that closes the group opened there.
size_t item_end(const std::string& term, size_t at) {
    if (term[at] != '(') return at + 1;
    int depth = 0;
    for (size_t i = at;; i++) {
        if (term[i] == '(') depth++;
        if (term[i] == ')') depth--;
        if (depth == 0) return i + 1;
    }
}

int items_taken(char head) {
    switch (head) {
        case 'I':
        case 'Y':
            return 1;
        case 'K':
            return 2;
        case 'S':
        case 'B':
        case 'C':
            return 3;
        case 'D':
        case 'E':
        case 'F':
            return 4;
        default:
            return 0;
    }
}

std::string group(const std::string& inside) { return "(" + inside + ")"; }

// The rules, each as the manual's table gives it, on the items' texts.
std::string rewritten(char head, const std::vector<std::string>& item) {
    const std::string& x = item[0];
    switch (head) {
        case 'I':  // I x -> x
            return x;
        case 'K':  // K x y -> x
            return x;
        case 'S':  // S x y z -> x z (y z)
            return x + item[2] + group(item[1] + item[2]);
        case 'B':  // B x y z -> x (y z)
            return x + group(item[1] + item[2]);
        case 'C':  // C x y z -> x z y
            return x + item[2] + item[1];
        case 'D':  // D x y z w -> x (y w) (z w)
            return x + group(item[1] + item[3]) + group(item[2] + item[3]);
        case 'E':  // E x y z w -> x y (z w)
            return x + item[1] + group(item[2] + item[3]);
        case 'F':  // F x y z w -> x (y w) z
            return x + group(item[1] + item[3]) + item[2];
        default:  // Y x -> x (Y x)
            return x + group("Y" + x);
    }
}

}  // namespace

const char* reference_stop_name(reference_stop stop) {
    switch (stop) {
        case reference_stop::stepped:
            return "stepped";
        case reference_stop::done:
            return "done";
        case reference_stop::no_rule:
            return "no-rule";
        case reference_stop::missing_items:
            return "missing-items";
        case reference_stop::step_limit:
            return "step-limit";
    }
    return "?";
}

reference_stop reference_step(std::string& term, char& head) {
    if (term.size() <= 1) return reference_stop::done;
    head = term[0];
    if (head == '(') {
        const size_t end = item_end(term, 0);
        term = term.substr(1, end - 2) + term.substr(end);
        return reference_stop::stepped;
    }
    const int wanted = items_taken(head);
    if (wanted == 0) return reference_stop::no_rule;
    std::vector<std::string> items;
    size_t at = 1;
    while (static_cast<int>(items.size()) < wanted) {
        if (at == term.size()) return reference_stop::missing_items;
        const size_t end = item_end(term, at);
        items.push_back(term.substr(at, end - at));
        at = end;
    }
    term = rewritten(head, items) + term.substr(at);
    return reference_stop::stepped;
}

reference_run reference_reduce(std::string term, int64_t max_steps) {
    reference_run run;
    for (;;) {
        std::string next = term;
        char head = 0;
        const reference_stop stop = reference_step(next, head);
        if (stop != reference_stop::stepped) {
            run.stop = stop;
            return run;
        }
        if (static_cast<int64_t>(run.terms.size()) == max_steps) {
            run.stop = reference_stop::step_limit;
            return run;
        }
        run.heads.push_back(head);
        run.terms.push_back(next);
        term = std::move(next);
    }
}
