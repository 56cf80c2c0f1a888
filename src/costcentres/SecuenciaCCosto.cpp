/*
 * The shared line-sequence counter, starting at 0 until code changes it.
 */
#include "costcentres/SecuenciaCCosto.h"

int32_t gSecuenciaCCosto = 0;
