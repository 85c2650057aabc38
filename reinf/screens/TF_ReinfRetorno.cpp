/*
 * Drives a grid of event messages: showing the window runs FormShow, which reads the rows into
 * linhas_, and preencher copies them into the in-memory table behind the grid. Because linhas_ is
 * kept apart from the table, a language change can rebuild the texts without another database
 * read. The cell button, a double-click, F4 and Enter all end in abrirXml, which takes the full
 * document from a hidden column and passes it to salvarXml or visualizarXml. Both write through
 * gravar and signal failure by throwing, and the guarded call in abrirXml deals with that.
 */
#include "reinf/screens/TF_ReinfRetorno.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <stdexcept>

#include "db/SharedRoutines.h"
#include "forms/DesktopFileOpener.h"
#include "forms/ErrorReporter.h"
#include "forms/MessageDialog.h"
#include "forms/MessageService.h"
#include "forms/TMemTable.h"
#include "forms/TMemoColumnDelegate.h"

namespace kalvo::reinf::screens {

namespace {

constexpr int kLarguraMemo = 420;      // the message pop-up
constexpr int kLarguraMensagem = 480;  // the message column at most: the pop-up shows the whole text
constexpr int kLarguraBotao = 22;      // the "…" button of a document cell

// The document columns: the beginning of the document (or "VAZIO") with a "…" button at the cell's right that
// reports a click; a double-click on the cell reports one too. Never edited in place.
class BotaoXmlDelegate : public QStyledItemDelegate {
public:
    // The callback gets the cell's index and decides what to open. The delegate knows nothing of
    // the documents, so one instance can serve both columns.
    BotaoXmlDelegate(QObject* parent, std::function<void(const QModelIndex&)> clique)
        : QStyledItemDelegate(parent), clique_(std::move(clique))
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The text is drawn in a rectangle cut short by the button's width, so a long document is
        // elided before the button instead of running under it.
        QStyleOptionViewItem texto = option;
        texto.rect.setRight(option.rect.right() - kLarguraBotao);
        QStyledItemDelegate::paint(painter, texto, index);
        QStyleOptionButton botao;
        botao.rect = retanguloBotao(option.rect);
        botao.text = QStringLiteral("…");
        botao.state = QStyle::State_Enabled | QStyle::State_Raised;
        // The option may carry no widget; the application's style then draws the button.
        const QWidget* widget = option.widget;
        (widget ? widget->style() : QApplication::style())->drawControl(QStyle::CE_PushButton, &botao, painter, widget);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Adds the button's strip to the text's width, so that a column sized to its contents has
        // room for both.
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.rwidth() += kLarguraBotao;
        return size;
    }

    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        // Without an editor widget the view drops the edit request, whatever its edit triggers
        // allow.
        return nullptr;
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        // The view offers mouse events to the delegate before it looks at its edit triggers, so
        // clicks arrive here although editing is switched off. A double-click counts anywhere in
        // the cell, a single click only on the button.
        if (event->type() == QEvent::MouseButtonDblClick) {
            clique_(index);
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            // The hit test uses the same rectangle as paint, so the clickable area and the drawn
            // button stay together.
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton && retanguloBotao(option.rect).contains(mouse->position().toPoint())) {
                clique_(index);
                return true;
            }
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

    static QRect retanguloBotao(const QRect& celula)
    {
        // QRect::right() is the last pixel inside the cell, hence the + 1. In a cell from x = 0 to
        // 99 the text ends at 77 and the button starts at 78 with a width of 21, ending at 98.
        return QRect(celula.right() - kLarguraBotao + 1, celula.top() + 1, kLarguraBotao - 1, celula.height() - 2);
    }

private:
    std::function<void(const QModelIndex&)> clique_;
};

// The engine's texts (situations, captions) are Portuguese source texts translated in the viewer's context;
// listed here so that the translation files keep them.
[[maybe_unused]] const char* const kTextosDoMotor[] = {
    QT_TRANSLATE_NOOP("kalvo::reinf::screens::TF_ReinfRetorno", "Em Processamento"),
    QT_TRANSLATE_NOOP("kalvo::reinf::screens::TF_ReinfRetorno", "Com Erro"),
    QT_TRANSLATE_NOOP("kalvo::reinf::screens::TF_ReinfRetorno", "Mensagens de Retorno do Evento R-1000"),
    QT_TRANSLATE_NOOP("kalvo::reinf::screens::TF_ReinfRetorno", "Mensagens de Retorno do Evento R-1070"),
    QT_TRANSLATE_NOOP("kalvo::reinf::screens::TF_ReinfRetorno", "Mensagens de Retorno do Evento R-2010"),
    QT_TRANSLATE_NOOP("kalvo::reinf::screens::TF_ReinfRetorno", "Mensagens de Retorno do Evento R-2050"),
    QT_TRANSLATE_NOOP("kalvo::reinf::screens::TF_ReinfRetorno", "Mensagens de Retorno do Evento R-2055"),
    QT_TRANSLATE_NOOP("kalvo::reinf::screens::TF_ReinfRetorno", "Mensagens de Retorno do Evento R-2060"),
    QT_TRANSLATE_NOOP("kalvo::reinf::screens::TF_ReinfRetorno", "Mensagens de Retorno do Evento R-2099"),
    QT_TRANSLATE_NOOP("kalvo::reinf::screens::TF_ReinfRetorno", "Mensagens de Retorno do Evento R-4010"),
    QT_TRANSLATE_NOOP("kalvo::reinf::screens::TF_ReinfRetorno", "Mensagens de Retorno do Evento R-4020"),
    QT_TRANSLATE_NOOP("kalvo::reinf::screens::TF_ReinfRetorno", "Mensagens de Retorno do Evento R-4040"),
    QT_TRANSLATE_NOOP("kalvo::reinf::screens::TF_ReinfRetorno", "Mensagens de Retorno do Evento R-4080"),
    QT_TRANSLATE_NOOP("kalvo::reinf::screens::TF_ReinfRetorno", "Mensagens de Retorno do Evento R-4099"),
};

// Looks the text up at run time; a text without a translation comes back as it was given.
QString traduzir(const std::string& texto)
{
    return QCoreApplication::translate("kalvo::reinf::screens::TF_ReinfRetorno", texto.c_str());
}

}  // namespace

// Builds the table, the grid and their connections but reads no rows; that waits for showEvent.
// The order of the addField calls sets the column numbers, and the code below finds columns by
// name through fieldIndex, so a new field does not shift the others' meaning.
TF_ReinfRetorno::TF_ReinfRetorno(QWidget* parent, EnumTipoEvento pTipoEvento, double pIdApuracao,
                                 db::Database& database)
    : TF_Single_Form5(parent), FTipoEvento(pTipoEvento), FIdApuracao(pIdApuracao), db_(database)
{
    setObjectName(QStringLiteral("TF_ReinfRetorno"));

    cdsRetorno = new forms::TMemTable(this);
    cdsRetorno->setObjectName(QStringLiteral("cdsRetorno"));
    const int texto = static_cast<int>(RetornosEvento::kTamanhoTexto);
    cdsRetorno->addField(QStringLiteral("SITUACAO"), texto);
    cdsRetorno->addField(QStringLiteral("NOME"), texto);
    cdsRetorno->addField(QStringLiteral("DOCUMENTO"), texto);
    cdsRetorno->addField(QStringLiteral("MENSAGEM"));
    // The two BOTA_ columns are what the user sees; the full documents sit in XML_ENVIO and
    // XML_RETORNO, which get no size here and are hidden below.
    cdsRetorno->addField(QStringLiteral("BOTA_XML_ENVIO"), texto);
    cdsRetorno->addField(QStringLiteral("BOTA_XML_RETORNO"), texto);
    cdsRetorno->addField(QStringLiteral("XML_ENVIO"));
    cdsRetorno->addField(QStringLiteral("XML_RETORNO"));

    grdRetorno = new QTableView(clientArea());
    grdRetorno->setObjectName(QStringLiteral("grdRetorno"));
    grdRetorno->setModel(cdsRetorno);
    grdRetorno->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdRetorno->setSelectionBehavior(QAbstractItemView::SelectItems);
    grdRetorno->setSelectionMode(QAbstractItemView::SingleSelection);
    grdRetorno->setWordWrap(false);
    grdRetorno->verticalHeader()->hide();
    grdRetorno->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // Must follow setModel, since a header without sections has nothing to hide. The hidden
    // columns stay in the model, where abrirXml reads them.
    grdRetorno->setColumnHidden(cdsRetorno->fieldIndex(QStringLiteral("XML_ENVIO")), true);
    grdRetorno->setColumnHidden(cdsRetorno->fieldIndex(QStringLiteral("XML_RETORNO")), true);

    auto* memo = new forms::TMemoColumnDelegate(grdRetorno);
    grdRetorno->setItemDelegateForColumn(cdsRetorno->fieldIndex(QStringLiteral("MENSAGEM")), memo);
    connect(memo, &forms::TMemoColumnDelegate::memoOpened, this,
            [](QDialog* dialog) { dialog->resize(kLarguraMemo, dialog->height()); });
    // The view does not take ownership of a delegate; the grid as its parent frees it.
    auto* botao = new BotaoXmlDelegate(grdRetorno, [this](const QModelIndex& index) { abrirXml(index); });
    grdRetorno->setItemDelegateForColumn(cdsRetorno->fieldIndex(QStringLiteral("BOTA_XML_ENVIO")), botao);
    grdRetorno->setItemDelegateForColumn(cdsRetorno->fieldIndex(QStringLiteral("BOTA_XML_RETORNO")), botao);

    AbrirXml1 = new QAction(grdRetorno);
    AbrirXml1->setObjectName(QStringLiteral("AbrirXml1"));
    AbrirXml1->setShortcut(QKeySequence(Qt::Key_F4));
    // F4 works only while the grid itself has the focus, not from elsewhere in the window.
    AbrirXml1->setShortcutContext(Qt::WidgetShortcut);
    grdRetorno->addAction(AbrirXml1);
    connect(AbrirXml1, &QAction::triggered, this, [this] { abrirXml(grdRetorno->currentIndex()); });

    clientLayout()->addWidget(grdRetorno);
    // Comes last because it sets captions on the table's fields and fills the rows.
    retranslateUi();
}

bool TF_ReinfRetorno::mostraNome(EnumTipoEvento tipo)
{
    switch (tipo) {
    case teR2010:
    case teR2055:
    case teR4010:
    case teR4020:
    case teR4040:
    case teR4080:
        return true;
    default:
        return false;
    }
}

// Every type that shows a name also shows a document: teR2010 has both columns, teR2060 the
// document alone and teR1000 neither.
bool TF_ReinfRetorno::mostraDocumento(EnumTipoEvento tipo)
{
    return mostraNome(tipo) || tipo == teR2050 || tipo == teR2060;
}

void TF_ReinfRetorno::retranslateUi()
{
    TF_Single_Form5::retranslateUi();
    // Until the constructor has made the table there are no captions to set and no rows to fill.
    if (!cdsRetorno)
        return;
    setWindowTitle(legenda_.empty() ? tr("Mensagens de Retorno") : traduzir(legenda_));
    cdsRetorno->setCaption(QStringLiteral("SITUACAO"), tr("Situação"));
    cdsRetorno->setCaption(QStringLiteral("NOME"), tr("Nome"));
    cdsRetorno->setCaption(QStringLiteral("DOCUMENTO"), tr("Documento"));
    cdsRetorno->setCaption(QStringLiteral("MENSAGEM"), tr("Mensagem"));
    cdsRetorno->setCaption(QStringLiteral("BOTA_XML_ENVIO"), tr("XML Envio"));
    cdsRetorno->setCaption(QStringLiteral("BOTA_XML_RETORNO"), tr("XML Retorno"));
    // The situation texts and the "VAZIO" mark are stored in the table already translated, so new
    // captions alone would leave the cells in the old language.
    preencher();
}

void TF_ReinfRetorno::showEvent(QShowEvent* event)
{
    TF_Single_Form5::showEvent(event);
    if (event->spontaneous())  // the window system showing it again (after minimising) is no new showing
        return;
    // The close is queued rather than made inside the show event. A dialog run with exec starts
    // its event loop only after showing, so a direct reject here would come too early to end that
    // loop.
    if (!forms::ErrorReporter::guarded(this, [this] { FormShow(); }))
        QTimer::singleShot(0, this, &QDialog::reject);
}

void TF_ReinfRetorno::FormShow()
{
    // The old rows go before the read, so a read that throws leaves an empty grid and not the rows
    // of an earlier showing.
    linhas_.clear();
    cdsRetorno->clear();
    grdRetorno->setColumnHidden(cdsRetorno->fieldIndex(QStringLiteral("NOME")), !mostraNome(FTipoEvento));
    grdRetorno->setColumnHidden(cdsRetorno->fieldIndex(QStringLiteral("DOCUMENTO")), !mostraDocumento(FTipoEvento));
    const std::string legenda = RetornosEvento::legenda(FTipoEvento);
    // A type without a caption in the engine is not read at all: the grid stays empty and the
    // title stays as it was.
    if (!legenda.empty()) {
        // Read before legenda_ is set, so a failure leaves the title unchanged as well.
        linhas_ = RetornosEvento(db_).linhas(FTipoEvento, FIdApuracao);
        legenda_ = legenda;
        setWindowTitle(traduzir(legenda_));
    }
    preencher();
    // Follows the fill, because the column widths are measured from the cells' contents.
    ajustarTamanho();
}

void TF_ReinfRetorno::preencher()
{
    // Emptied first, so that repeated calls do not double the rows.
    cdsRetorno->clear();
    // Only the visible cell gets the "VAZIO" mark. The hidden column keeps the empty string, and
    // abrirXml tests that one, so the mark is never saved or opened as if it were a document.
    const auto botao = [this](const std::string& xml) {
        return xml.empty() ? tr("VAZIO") : QString::fromStdString(xml);
    };
    for (const auto& l : linhas_) {
        const int row = cdsRetorno->append();
        // Of the row's own values only the situation goes through translation; the name, document
        // and message are shown as read.
        cdsRetorno->setValue(row, QStringLiteral("SITUACAO"), traduzir(l.situacao));
        cdsRetorno->setValue(row, QStringLiteral("NOME"), QString::fromStdString(l.nome));
        cdsRetorno->setValue(row, QStringLiteral("DOCUMENTO"), QString::fromStdString(l.documento));
        cdsRetorno->setValue(row, QStringLiteral("MENSAGEM"), QString::fromStdString(l.mensagem));
        cdsRetorno->setValue(row, QStringLiteral("BOTA_XML_ENVIO"), botao(l.xmlEnvio));
        cdsRetorno->setValue(row, QStringLiteral("BOTA_XML_RETORNO"), botao(l.xmlRetorno));
        cdsRetorno->setValue(row, QStringLiteral("XML_ENVIO"), QString::fromStdString(l.xmlEnvio));
        cdsRetorno->setValue(row, QStringLiteral("XML_RETORNO"), QString::fromStdString(l.xmlRetorno));
    }
}

// Fits the window to the visible columns, within limits taken from the screen, and centres it.
void TF_ReinfRetorno::ajustarTamanho()
{
    grdRetorno->resizeColumnsToContents();
    const int mensagem = cdsRetorno->fieldIndex(QStringLiteral("MENSAGEM"));
    // Only a wider column is cut back: a measured 900 becomes 480, while 300 stays.
    if (grdRetorno->columnWidth(mensagem) > kLarguraMensagem)
        grdRetorno->setColumnWidth(mensagem, kLarguraMensagem);
    // Starts from both frame edges and the vertical scroll bar, so that a long list's scroll bar
    // does not take its room from the columns.
    int largura = 2 * grdRetorno->frameWidth() + grdRetorno->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < cdsRetorno->fieldCount(); ++c) {
        if (!grdRetorno->isColumnHidden(c))
            largura += grdRetorno->columnWidth(c);
    }
    const QMargins margens = clientLayout()->contentsMargins();
    largura += margens.left() + margens.right();
    const QRect area = screen()->availableGeometry();
    // The screen limit is applied last and so wins over the layout's own hint: columns needing
    // 2500 on an area 1920 wide give 1728.
    const int w = qMin(qMax(largura, sizeHint().width()), area.width() * 9 / 10);
    // A window already taller than 420 keeps its height, up to nine tenths of the area.
    const int h = qMin(qMax(height(), 420), area.height() * 9 / 10);
    resize(w, h);
    // rect() starts at 0,0, so its centre is half the window's size, and the difference is the
    // top-left corner to move to. It has to follow resize, which changes rect().
    move(area.center() - rect().center());
}

// True for the two visible document columns, not for the hidden ones that hold the full text.
bool TF_ReinfRetorno::colunaXml(int column) const
{
    return column == cdsRetorno->fieldIndex(QStringLiteral("BOTA_XML_ENVIO")) ||
           column == cdsRetorno->fieldIndex(QStringLiteral("BOTA_XML_RETORNO"));
}

bool TF_ReinfRetorno::handleEnterKey(QWidget* focused)
{
    // Returning true marks the key as handled here. Enter on the other columns, or with another
    // widget focused, falls through to the base class.
    if (focused == grdRetorno) {
        const QModelIndex current = grdRetorno->currentIndex();
        if (current.isValid() && colunaXml(current.column())) {
            abrirXml(current);
            return true;
        }
        if (current.isValid() && current.column() == cdsRetorno->fieldIndex(QStringLiteral("MENSAGEM")))
            return false;  // the message column's delegate opens the whole text
    }
    return TF_Single_Form5::handleEnterKey(focused);
}

void TF_ReinfRetorno::abrirXml(const QModelIndex& index)
{
    // F4 passes the current cell whatever it is, even none, so the check sits here for all
    // callers.
    if (!index.isValid() || !colunaXml(index.column()))
        return;
    const bool envio = index.column() == cdsRetorno->fieldIndex(QStringLiteral("BOTA_XML_ENVIO"));
    const QString xml =
        cdsRetorno->value(index.row(), envio ? QStringLiteral("XML_ENVIO") : QStringLiteral("XML_RETORNO")).toString();
    if (xml.isEmpty())
        return;
    // The answer is compared with these values, so they must follow the order of the button texts
    // below: Salvar 0, Visualizar 1, Cancelar 2.
    enum { Salvar, Visualizar, Cancelar };
    const int escolha = forms::MessageDialog::choose(this, QMessageBox::Question, windowTitle(),
                                                     envio ? tr("XML Envio Reinf") : tr("XML Retorno Reinf"),
                                                     {tr("Salvar"), tr("Visualizar"), tr("Cancelar")}, Salvar,
                                                     Cancelar);
    // Cancelar matches neither branch and does nothing. The guard is needed because both branches
    // may throw, and an exception must not escape into Qt's event handling.
    forms::ErrorReporter::guarded(this, [&] {
        if (escolha == Salvar)
            salvarXml(xml, envio);
        else if (escolha == Visualizar)
            visualizarXml(xml);
    });
}

namespace {

// Writes the document as stored (its UTF-8 bytes), replacing the file.
void gravar(const QString& caminho, const QString& xml)
{
    // The checks stop at the first failure. The flush matters because QFile buffers its output: a
    // full disk may show only when the buffer is written out, and the implicit close at the end of
    // the function could not report it.
    QFile arquivo(caminho);
    const QByteArray bytes = xml.toUtf8();
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate) || arquivo.write(bytes) != bytes.size() ||
        !arquivo.flush())
        throw std::runtime_error(QCoreApplication::translate("kalvo::reinf::screens::TF_ReinfRetorno",
                                                             "Não foi possível gravar o arquivo %1: %2")
                                     .arg(caminho, arquivo.errorString())
                                     .toStdString());
}

}  // namespace

void TF_ReinfRetorno::salvarXml(const QString& xml, bool envio)
{
    const QString nome = forms::MessageService::instance().saveFileName(
        this, forms::SaveFileRequest{envio ? tr("Salvar XML Envio Reinf") : tr("Salvar XML Retorno Reinf"),
                                     tr("Arquivo do tipo XML (*.xml)"), QStringLiteral("xml")});
    // An empty name means that no file was chosen, so nothing is written.
    if (!nome.isEmpty())
        gravar(nome, xml);
}

void TF_ReinfRetorno::visualizarXml(const QString& xml)
{
    // The name is fixed, so each viewing replaces the previous document. It is joined to the
    // folder as it stands, so the folder must end with a separator.
    const QString caminho = QString::fromStdString(db::SharedRoutines::TempFolder()) + QStringLiteral("reinf.txt");
    gravar(caminho, xml);
    // The result is the reason for a failure, empty on success. Throwing it sends a failed opening
    // the same way as a failed write.
    const QString motivo = forms::DesktopFileOpener::open(caminho);
    if (!motivo.isEmpty())
        throw std::runtime_error(motivo.toStdString());
}

}  // namespace kalvo::reinf::screens
