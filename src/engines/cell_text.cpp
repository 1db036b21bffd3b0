/*
 * Turns lists of cells into text in one loop; the places of shared contents carry over from list
 * to list, so start_text() comes before the first list of each text.
 */
#include "cell_text.h"

#include "rewriting/kernels/dispatch.h"

void write_space::start_text(char* start) {
    // Places noted under the old number no longer match, so no slot needs clearing.
    text_++;
    start_ = start;
}

// A term built by steps holds many groups of the same shared content: the
// second and later are copies of the first one's text.
char* write_items(const cell* list, char* out, write_space& space) {
    std::vector<const cell*>& resume_after = space.resume_after;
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
            const cell* const content = at->content;
            if (content != nullptr && content->refs > 1 &&
                content->length >= write_space::least_copied_bytes) {
                if (const char* before = space.written(content); before != nullptr) {
                    out = copy_bytes(out, before, static_cast<size_t>(content->length));
                    *out++ = ')';
                    at = at->next;
                    continue;
                }
                // Noted before the text is there, yet no lookup meets it half written, as a
                // content cannot hold itself.
                space.write_at(content, out);
            }
            // Pushed even when null, since each pop writes one ')': for (S) alone, S is written,
            // then null is popped and the group closed.
            resume_after.push_back(at->next);
            at = content;
        } else {
            *out++ = at->atom;
            at = at->next;
        }
    }
}
