#pragma once
// Ending the program from any depth (the platform's End). The program exits the
// process; tests install a handler that throws FinDelPrograma and catch it.
#include <functional>
#include <stdexcept>

struct FinDelPrograma : std::runtime_error {
    explicit FinDelPrograma(int c) : std::runtime_error("fin del programa"), codigo(c) {}
    int codigo;
};

namespace Salida {
[[noreturn]] void Terminar(int codigo = 0);
// The handler must not return; nullptr restores the default (process exit).
void InstalarManejador(std::function<void(int)> manejador);
// Called before the process exits (close connections, flush logs).
void AlTerminar(std::function<void()> limpieza);
// True once the clean-ups run: no event is processed any more (the toolkit that ended the program
// for a lost display would end it again from inside them).
bool Terminando();
// True when they run at an exit that did not come through Terminar (the toolkit's, on a lost
// display): only what needs no event, box or database may be done.
bool FinAjeno();
// SIGTERM, SIGHUP and SIGINT (a session ending, a kill, Ctrl+C) end the program through Terminar,
// with its clean-ups, once the application's event loop reads them; the exit code is 128 plus the
// signal's number. Called once the application exists.
void TerminarConSenales();
// True from such a signal's arrival until the event loop acts on it: a wait for a lock ends then.
bool SenalPendiente();
// True as well once the program has lost its display (a session ending, its client killed): the
// toolkit ends the program at the next event it reads, so a wait for a lock ends then too, instead
// of keeping the program alive without a screen until the wait's time-out.
bool FinPendiente();
}  // namespace Salida
