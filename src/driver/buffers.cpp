#include "buffers.h"

char entrada[buffer_capacity];
char saida[buffer_capacity];

void prepara_buffers() {}

bool buffers_on_huge_pages() { return false; }
