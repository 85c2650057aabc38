/*
 * Builds a dialog around a read-only text view and keeps its captions in step with the
 * application's language. The constructor creates and wires the widgets, then leaves all visible
 * wording to retranslate(), which changeEvent() runs again on a language change.
 */
#include "forms/TMemoViewDialog.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kalvo::forms {

TMemoViewDialog::TMemoViewDialog(const QString& title, const QString& text, QWidget* parent)
    : QDialog(parent), title_(title), view_(new QPlainTextEdit(this)), copy_(new QPushButton(this)),
      close_(new QPushButton(this))
{
    view_->setObjectName(QStringLiteral("texto"));
    view_->setReadOnly(true);
    // Set after setReadOnly(), which chooses interaction flags of its own; this adds selection by
    // keyboard.
    view_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    view_->setPlainText(text);
    copy_->setObjectName(QStringLiteral("copiar"));
    close_->setObjectName(QStringLiteral("fechar"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
    // one of them.
    copy_->setAutoDefault(false);
    close_->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(copy_);
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view_);
    layout->addLayout(buttons);

    // Room for about eighty characters by twelve lines of the font in use.
    const QFontMetrics fm = view_->fontMetrics();
    resize(fm.averageCharWidth() * 80, fm.lineSpacing() * 12);

    connect(copy_, &QPushButton::clicked, this, [this] { QGuiApplication::clipboard()->setText(this->text()); });
    // reject() is also what Escape calls, so both ways of closing give the same result.
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    view_->setFocus();
    retranslate();
}

QString TMemoViewDialog::text() const
{
    return view_->toPlainText();
}

void TMemoViewDialog::retranslate()
{
    // The caller's title is kept as given; only the fallback for an empty title follows the
    // language.
    setWindowTitle(title_.isEmpty() ? tr("Mensagem") : title_);
    copy_->setText(tr("Copiar"));
    copy_->setToolTip(tr("Copia o texto inteiro para a área de transferência"));
    close_->setText(tr("Fechar"));
}

void TMemoViewDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

}  // namespace kalvo::forms
