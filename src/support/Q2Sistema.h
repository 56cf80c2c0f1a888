#pragma once
// Quimbra2's system information (`Q2System`, object gSistema()) and INI access (`Q2Ini`,
// object gIni()).
#include <QString>
#include <functional>

class QWidget;

class Q2System {
public:
    Q2System() = default;
    Q2System(const Q2System&) = delete;
    Q2System& operator=(const Q2System&) = delete;

    QString NombreEquipo() const;    // COMPUTERNAME, else the host name
    QString UsuarioWindows() const;  // USERNAME, else the login name
    // The private per-user temporary folder, ending with "/" as the platform's temporary
    // path ends with its separator.
    QString CarpetaTemporal() const;

    // Asks the system to open a file or an address: an address with a scheme ("http://",
    // "mailto:") goes to its program, a file to the program of its type; a file given with
    // parameters is started as a program with them, in `carpeta`. Backslashes in a file path
    // count as separators. False when the system refuses.
    bool AbrirConShell(const QString& archivo) const;
    bool AbrirConShell(QWidget* ventana, const QString& operacion, const QString& archivo,
                       const QString& parametros = QString(), const QString& carpeta = QString(), int modo = 1) const;

    // Tests (and only they) replace what the shell does; nullptr restores the system's.
    using Shell = std::function<bool(const QString& operacion, const QString& archivo, const QString& parametros,
                                     const QString& carpeta)>;
    static void InstalarShell(Shell shell);
};

class Q2Ini {
public:
    Q2Ini() = default;
    Q2Ini(const Q2Ini&) = delete;
    Q2Ini& operator=(const Q2Ini&) = delete;

    // One value with the platform's profile-string rules (platform/Ini.h); a bare file name
    // is found in the program folder, like every other reader of the file.
    QString LeerValor(const QString& archivo, const QString& seccion, const QString& clave,
                      const QString& defecto = QString()) const;
    // Writes one value (creating file, section and key when missing); false when the file
    // cannot be written.
    bool GrabarValor(const QString& archivo, const QString& seccion, const QString& clave, const QString& valor) const;
};

Q2System& gSistema();
Q2Ini& gIni();
