#include "buffers.h"

char entrada[buffer_capacity];
char saida[buffer_capacity];
