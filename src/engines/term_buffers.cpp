/*
 * Points a run's buffers at the shared process pair or at fresh mappings, then reports them as
 * memory ranges.
 */
#include "term_buffers.h"

#include "buffers.h"
#include "platform/machine.h"

term_buffers::term_buffers(int64_t capacity, int count, buffer_home home)
    : capacity_(capacity), count_(count) {
    // mapped_ stays empty here, so two such objects alive together share the same bytes.
    if (capacity == buffer_capacity && home == buffer_home::process) {
        prepare_buffers();
        buffers_[0] = entrada;
        buffers_[1] = saida;
        return;
    }
    // If the second mapping throws, mapped_ still releases the first.
    for (int i = 0; i < count; i++) buffers_[i] = mapped_[i].emplace(capacity).data();
}

std::vector<memory_range> term_buffers::ranges() const {
    std::vector<memory_range> ranges;
    for (int i = 0; i < count_; i++) ranges.push_back({buffers_[i], capacity_});
    return ranges;
}
