#include "context.h"

#include "rewriting/kernels/dispatch.h"

run_context read_run_context(bool huge_pages) {
    return {cpu_model(),
            kernel_set_in_use->name,
            kernel_set_in_use->kernels(),
            huge_pages,
            read_cache_sizes(),
            this_machine().physical_memory_bytes(),
            transparent_huge_pages(),
            kernel_release(),
            cpu_governor(),
            compiler_description()};
}
