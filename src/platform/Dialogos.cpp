#include "platform/Dialogos.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QThread>

#include <vector>

namespace {

struct BotonTexto { int codigo; const char* texto; };

// The platform's buttons in their order, with the captions of the Spanish platform.
std::vector<BotonTexto> BotonesDe(int estilo) {
    switch (estilo & 0x7) {
    case vbOKCancel: return {{vbOK, "Aceptar"}, {vbCancel, "Cancelar"}};
    case vbAbortRetryIgnore: return {{vbAbort, "&Anular"}, {vbRetry, "&Reintentar"}, {vbIgnore, "&Omitir"}};
    case vbYesNoCancel: return {{vbYes, "&Sí"}, {vbNo, "&No"}, {vbCancel, "Cancelar"}};
    case vbYesNo: return {{vbYes, "&Sí"}, {vbNo, "&No"}};
    case vbRetryCancel: return {{vbRetry, "&Reintentar"}, {vbCancel, "Cancelar"}};
    default: return {{vbOK, "Aceptar"}};
    }
}

// While a modal dialog is open: afterwards the window it was opened over is active again and
// its control that had the focus has it back, so that the next key goes where it went before
// (a desktop without a window manager activates nothing by itself). Code that runs after the
// dialog may still move the focus elsewhere.
class FocoTrasModal {
public:
    FocoTrasModal() : ventana_(QApplication::activeWindow()), foco_(QApplication::focusWidget()) {}
    ~FocoTrasModal() {
        if (!ventana_ || !ventana_->isVisible()) return;
        ventana_->activateWindow();
        const QWidget* ahora = QApplication::focusWidget();
        if (foco_ && foco_->isVisible() && foco_->isEnabled() && (!ahora || ahora->window() != ventana_))
            foco_->setFocus();
    }

private:
    QPointer<QWidget> ventana_;
    QPointer<QWidget> foco_;
};

// Keys typed ahead of a box are the box's: they reach the window that has the keyboard when they
// are read, and one read while the window behind still has it is dropped, as the box blocks that
// window. So the box is shown and waited for, reading everything but the user's input, until it
// has the keyboard; a window system that never gives it one lets it go on after a moment. False
// when the box was answered meanwhile.
bool MostrarConTeclado(QDialog& d) {
    d.setWindowModality(Qt::ApplicationModal);
    d.show();
    const QDeadlineTimer limite(500);
    while (d.isVisible() && !d.isActiveWindow() && !limite.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!d.isActiveWindow()) QThread::msleep(2);
    }
    return d.isVisible();
}

class DialogosQt final : public ServicioDialogos {
public:
    int MsgBox(const QString& prompt, int botones, const QString& titulo) override {
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(titulo.isEmpty() ? QApplication::applicationName() : titulo);
        box.setText(prompt);
        box.setTextFormat(Qt::PlainText);
        switch (botones & 0x70) {
        case vbCritical: box.setIcon(QMessageBox::Critical); break;
        case vbQuestion: box.setIcon(QMessageBox::Question); break;
        case vbExclamation: box.setIcon(QMessageBox::Warning); break;
        case vbInformation: box.setIcon(QMessageBox::Information); break;
        default: break;
        }
        const std::vector<BotonTexto> lista = BotonesDe(botones);
        // One role for every button keeps the platform's order on every desktop's layout;
        // the escape button is set by hand below.
        std::vector<QPushButton*> pulsadores;
        for (const auto& b : lista) pulsadores.push_back(box.addButton(QString::fromUtf8(b.texto), QMessageBox::ActionRole));
        size_t defecto = (botones & vbDefaultButton3) ? 2 : (botones & vbDefaultButton2) ? 1 : 0;
        if (defecto >= pulsadores.size()) defecto = 0;
        box.setDefaultButton(pulsadores[defecto]);
        // Esc and the close button answer Cancel when there is one, OK when it is the only
        // button, and Abort in an error box (Abort/Retry/Ignore: leave, as a cancel does); a
        // Yes/No question waits for its answer.
        for (size_t i = 0; i < lista.size(); ++i)
            if (lista[i].codigo == vbCancel || lista[i].codigo == vbAbort) box.setEscapeButton(pulsadores[i]);
        if (lista.size() == 1) box.setEscapeButton(pulsadores[0]);
        if (botones & vbSystemModal) box.setWindowFlag(Qt::WindowStaysOnTopHint);
        const FocoTrasModal foco;
        if (MostrarConTeclado(box)) box.exec();
        for (size_t i = 0; i < pulsadores.size(); ++i)
            if (box.clickedButton() == pulsadores[i]) return lista[i].codigo;
        for (const auto& b : lista) if (b.codigo == vbCancel) return vbCancel;
        return lista.front().codigo;
    }

    std::optional<QString> InputBox(const QString& prompt, const QString& titulo, const QString& defecto,
                                    bool oculto) override {
        QInputDialog d(QApplication::activeWindow());
        d.setWindowTitle(titulo.isEmpty() ? QApplication::applicationName() : titulo);
        d.setLabelText(prompt);
        d.setInputMode(QInputDialog::TextInput);
        d.setTextEchoMode(oculto ? QLineEdit::Password : QLineEdit::Normal);
        d.setTextValue(defecto);
        d.setOkButtonText(QStringLiteral("Aceptar"));
        d.setCancelButtonText(QStringLiteral("Cancelar"));
        const FocoTrasModal foco;
        if (MostrarConTeclado(d)) d.exec();
        if (d.result() != QDialog::Accepted) return std::nullopt;
        return d.textValue();
    }

    QString AbrirArchivo(const QString& titulo, const QString& filtro, const QString& carpeta) override {
        QFileDialog d(QApplication::activeWindow(), titulo, QString(carpeta).replace(u'\\', u'/'), filtro);
        d.setFileMode(QFileDialog::ExistingFile);
        d.setAcceptMode(QFileDialog::AcceptOpen);
        d.setOption(QFileDialog::DontUseNativeDialog, true);  // so that the captions below show
        d.setLabelText(QFileDialog::LookIn, QStringLiteral("Buscar en:"));
        d.setLabelText(QFileDialog::FileName, QStringLiteral("Nombre:"));
        d.setLabelText(QFileDialog::FileType, QStringLiteral("Tipo:"));
        d.setLabelText(QFileDialog::Accept, QStringLiteral("&Abrir"));
        d.setLabelText(QFileDialog::Reject, QStringLiteral("Cancelar"));
        if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return QString();
        return d.selectedFiles().constFirst();
    }

    int MostrarModal(QDialog& forma) override {
        forma.setWindowModality(Qt::ApplicationModal);
        const FocoTrasModal foco;
        return forma.exec();
    }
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
