#pragma once
// The loops over the response grid and the FIR bins are compiled once per instruction set, and the best one
// the processor has is chosen when the program loads; every clone gives the same bits. Clang (which the
// sanitizer build uses) cannot clone a template so, and a sanitizer run has no use for the wider loops:
// under it each loop keeps its one baseline body.
#if defined(__clang__)
#define TALVEX_VECTOR_CLONES(...)
#else
#define TALVEX_VECTOR_CLONES(...) [[gnu::target_clones(__VA_ARGS__)]]
#endif
