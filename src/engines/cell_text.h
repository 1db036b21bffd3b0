// The text of a list of cells, by an iterative walk: a term may nest far
// deeper than the call stack would allow.
#pragma once

#include <vector>

#include "cell_store.h"

// Writes the text of the list from `out` and returns the end of it; a slice
// is copied whole. `resume_after` is working space, kept by the caller so
// that it is allocated once.
char* write_items(const cell* list, char* out, std::vector<const cell*>& resume_after);
