#pragma once
// Start-up reaches the wait banner and the lookup engine, which sit above it, through its
// hooks, and the cost-centre object reaches its distribution dialog through one; the main form
// registers them before it runs the start-up sequence.
void RegistrarServiciosDeInicio();
