#pragma once
// Start-up reaches the wait banner and the lookup engine, which sit above it, through its
// hooks, the cost-centre object reaches its distribution dialog through one, and the support
// library's report runner finds the program's reports in its registry; the main form registers
// them before it runs the start-up sequence.
void RegistrarServiciosDeInicio();
