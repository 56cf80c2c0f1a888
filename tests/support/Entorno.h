#pragma once
// Environment variables set or removed for as long as this lives; each one is given back its
// earlier value (or absence) afterwards. The one scoped helper for the environment of a test.
#include <QByteArray>
#include <QString>
#include <map>
#include <optional>
#include <string>

class EntornoDePrueba {
public:
    EntornoDePrueba() = default;
    ~EntornoDePrueba() {
        for (const auto& [nombre, valor] : antes_) {
            if (valor) qputenv(nombre.c_str(), *valor);
            else qunsetenv(nombre.c_str());
        }
    }
    EntornoDePrueba(const EntornoDePrueba&) = delete;
    EntornoDePrueba& operator=(const EntornoDePrueba&) = delete;

    EntornoDePrueba& Poner(const char* nombre, const QString& valor) {
        Recordar(nombre);
        qputenv(nombre, valor.toLocal8Bit());
        return *this;
    }
    EntornoDePrueba& Quitar(const char* nombre) {
        Recordar(nombre);
        qunsetenv(nombre);
        return *this;
    }
    // Given back at the end without changing it now.
    EntornoDePrueba& Guardar(const char* nombre) {
        Recordar(nombre);
        return *this;
    }

private:
    void Recordar(const char* nombre) {
        if (antes_.count(nombre)) return;
        antes_[nombre] = qEnvironmentVariableIsSet(nombre) ? std::optional<QByteArray>(qgetenv(nombre)) : std::nullopt;
    }
    std::map<std::string, std::optional<QByteArray>> antes_;
};
