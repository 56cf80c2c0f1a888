#pragma once
// Clock and sleeper that tests can replace, and the platform's DoEvents.
#include <QDateTime>
#include <functional>

namespace Reloj {
QDateTime Ahora();                         // local date and time
double Timer();                            // seconds since midnight, with fractions
void Dormir(int milisegundos);             // the platform's Sleep
void InstalarAhora(std::function<QDateTime()> f);   // nullptr restores the real clock
void InstalarDormir(std::function<void(int)> f);    // nullptr restores real sleeping
}  // namespace Reloj

// Lets pending events run (the platform's DoEvents). While `RetenerEntrada` is on,
// user input (keys, mouse) is held back so that a second command cannot start inside the first.
void DoEvents();
// Lets pending events run but keeps user input queued until the caller returns to the event loop:
// for a wait inside a typing sequence, so that keys typed meanwhile reach the box focused after it.
void DoEventsSinEntrada();
// Held while a wait lets events run but keeps user input queued (DoEventsSinEntrada, a dialog
// being given the keyboard), or while RetenerEntrada is: keys kept aside meanwhile are not handed
// out either. `AlTerminar` is called on the application's thread when the last such hold ends.
class EsperaSinEntrada {
public:
    EsperaSinEntrada();
    ~EsperaSinEntrada();
    static bool Activa();
    static void AlTerminar(void (*f)());
private:
    EsperaSinEntrada(const EsperaSinEntrada&) = delete;
    EsperaSinEntrada& operator=(const EsperaSinEntrada&) = delete;
};
class RetenerEntrada {
public:
    RetenerEntrada();
    ~RetenerEntrada();
    static bool Activa();
private:
    RetenerEntrada(const RetenerEntrada&) = delete;
    RetenerEntrada& operator=(const RetenerEntrada&) = delete;
};
