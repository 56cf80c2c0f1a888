#include "platform/Dialogos.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace {

struct BotonTexto { int codigo; const char* texto; QMessageBox::ButtonRole rol; };

class DialogosQt final : public ServicioDialogos {
public:
    int MsgBox(const QString& prompt, int botones, const QString& titulo) override {
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(titulo.isEmpty() ? QApplication::applicationName() : titulo);
        box.setText(prompt);
        switch (botones & 0x70) {
        case vbCritical: box.setIcon(QMessageBox::Critical); break;
        case vbQuestion: box.setIcon(QMessageBox::Question); break;
        case vbExclamation: box.setIcon(QMessageBox::Warning); break;
        case vbInformation: box.setIcon(QMessageBox::Information); break;
        default: break;
        }
        std::vector<BotonTexto> lista;
        switch (botones & 0x7) {
        case vbOKCancel: lista = {{vbOK, "Aceptar", QMessageBox::AcceptRole}, {vbCancel, "Cancelar", QMessageBox::RejectRole}}; break;
        case vbAbortRetryIgnore: lista = {{vbAbort, "&Anular", QMessageBox::RejectRole}, {vbRetry, "&Reintentar", QMessageBox::AcceptRole}, {vbIgnore, "&Omitir", QMessageBox::AcceptRole}}; break;
        case vbYesNoCancel: lista = {{vbYes, "&Sí", QMessageBox::YesRole}, {vbNo, "&No", QMessageBox::NoRole}, {vbCancel, "Cancelar", QMessageBox::RejectRole}}; break;
        case vbYesNo: lista = {{vbYes, "&Sí", QMessageBox::YesRole}, {vbNo, "&No", QMessageBox::NoRole}}; break;
        case vbRetryCancel: lista = {{vbRetry, "&Reintentar", QMessageBox::AcceptRole}, {vbCancel, "Cancelar", QMessageBox::RejectRole}}; break;
        default: lista = {{vbOK, "Aceptar", QMessageBox::AcceptRole}}; break;
        }
        std::vector<QPushButton*> pulsadores;
        for (const auto& b : lista) pulsadores.push_back(box.addButton(QString::fromUtf8(b.texto), b.rol));
        size_t defecto = (botones & vbDefaultButton3) ? 2 : (botones & vbDefaultButton2) ? 1 : 0;
        if (defecto < pulsadores.size()) box.setDefaultButton(pulsadores[defecto]);
        if (botones & vbSystemModal) box.setWindowFlag(Qt::WindowStaysOnTopHint);
        box.exec();
        for (size_t i = 0; i < pulsadores.size(); ++i)
            if (box.clickedButton() == pulsadores[i]) return lista[i].codigo;
        // Closed with Esc or the window button: the platform answers Cancel when there is one.
        for (const auto& b : lista) if (b.codigo == vbCancel) return vbCancel;
        return lista.size() == 1 ? vbOK : lista.back().codigo;
    }

    std::optional<QString> InputBox(const QString& prompt, const QString& titulo, const QString& defecto,
                                    bool oculto) override {
        bool ok = false;
        QString t = QInputDialog::getText(QApplication::activeWindow(),
                                          titulo.isEmpty() ? QApplication::applicationName() : titulo, prompt,
                                          oculto ? QLineEdit::Password : QLineEdit::Normal, defecto, &ok);
        if (!ok) return std::nullopt;
        return t;
    }

    QString AbrirArchivo(const QString& titulo, const QString& filtro, const QString& carpeta) override {
        return QFileDialog::getOpenFileName(QApplication::activeWindow(), titulo, carpeta, filtro);
    }

    int MostrarModal(QDialog& forma) override { return forma.exec(); }
};

DialogosQt& Qt_() {
    static DialogosQt d;
    return d;
}
ServicioDialogos* g_servicio = nullptr;

}  // namespace

ServicioDialogos& ServicioDialogos::Actual() { return g_servicio ? *g_servicio : Qt_(); }
void ServicioDialogos::Instalar(ServicioDialogos* servicio) { g_servicio = servicio; }

int MsgBox(const QString& prompt, int botones, const QString& titulo) {
    return ServicioDialogos::Actual().MsgBox(prompt, botones, titulo);
}
std::optional<QString> InputBox(const QString& prompt, const QString& titulo, const QString& defecto, bool oculto) {
    return ServicioDialogos::Actual().InputBox(prompt, titulo, defecto, oculto);
}
int MostrarModal(QDialog& forma) { return ServicioDialogos::Actual().MostrarModal(forma); }
