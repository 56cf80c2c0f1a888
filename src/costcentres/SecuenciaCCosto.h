#pragma once
// The shared line-sequence counter: 0 at rest, -1 while statements must not be numbered.
#include <cstdint>

extern int32_t gSecuenciaCCosto;
