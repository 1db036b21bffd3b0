// The term text to and from lists of cells, by iterative walks: a term may
// nest far deeper than the call stack would allow.
#pragma once

#include <cstdint>
#include <vector>

#include "cell_store.h"

// The list of the items of a balanced text of `length` bytes, with one
// reference for the caller; null for the empty text. `open_lists` is working
// space, kept by the caller so that it is allocated once.
cell* parse_items(cell_store& store, const char* text, int64_t length,
                  std::vector<cell*>& open_lists);

// Writes the text of the list from `out` and returns the end of it.
// `resume_after` is working space, as for parse_items.
char* write_items(const cell* list, char* out, std::vector<const cell*>& resume_after);
