#include "cell_text.h"

#include "rewriting/kernels/dispatch.h"

char* write_items(const cell* list, char* out, std::vector<const cell*>& resume_after) {
    resume_after.clear();
    const cell* at = list;
    for (;;) {
        while (at == nullptr) {
            if (resume_after.empty()) return out;
            at = resume_after.back();
            resume_after.pop_back();
            *out++ = ')';
        }
        if (at->atom == slice_mark) {
            out = copy_bytes(out, at->text, static_cast<size_t>(own_length(at)));
            at = at->next;
        } else if (at->atom == group_mark) {
            *out++ = group_mark;
            resume_after.push_back(at->next);
            at = at->content;
        } else {
            *out++ = at->atom;
            at = at->next;
        }
    }
}
