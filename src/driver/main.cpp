// The benchmark: reduces the built-in term T(1000) in the two buffers and
// reports the final term and the time since the process started.
#include "buffers.h"
#include "builtin_term.h"
#include "clock.h"
#include "loop.h"
#include "report.h"

int main() {
    prepara_buffers();
    int32_t length = escreve_nivel(entrada, builtin_level);
    run_record rec = reduz_termo(entrada, saida, buffer_capacity, length, no_step_limit, nullptr);
    escreve_termo(stdout, rec.final_term, rec.final_length);
    escreve_tempo(stdout, seconds_since(process_start()));
    return 0;
}
