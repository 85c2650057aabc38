/*
 * Lets form tests run without a person or a printer: message boxes and file choices are answered
 * from queues, modal dialogs are driven by a polling timer, and painted text is captured with its
 * position. It also gives each test its own database, a SQLite file in a temporary directory or a
 * PostgreSQL database created for it and dropped in the destructor. The insert, update and delete
 * restrictions are answered from one process-wide value on SQLite and from a table on PostgreSQL,
 * so setRestrictions updates both.
 */
#include "FormsTestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPaintEngine>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <climits>
#include <cstdlib>
#include <stdexcept>

#include "db/SchemaInstaller.h"
#include "db/ServerPackageRegistry.h"

namespace kalvo::forms::test {

// Installs handlers that capture this, keeping the former ones for the destructor. The object must
// stay alive and in place while messages can be shown, and nested instances must end in reverse
// order so that each restores the right handler.
ScriptedMessages::ScriptedMessages()
{
    previous_ = MessageService::instance().setHandler([this](const MessageRecord& m) {
        shown_.push_back(m);
        // Queued answers are used up in order, one per message, whatever buttons that message
        // offers.
        if (!answers_.empty()) {
            const auto a = answers_.front();
            answers_.pop_front();
            return a;
        }
        // With no answer queued, the least committing button offered is chosen. A box with Yes, No
        // and Cancel gets Cancel, one with Yes and No gets No, and one with neither gets Ok.
        if (m.buttons & QMessageBox::Cancel)
            return QMessageBox::Cancel;
        if (m.buttons & QMessageBox::No)
            return QMessageBox::No;
        return QMessageBox::Ok;
    });
    previousFile_ = MessageService::instance().setSaveFileHandler([this](const SaveFileRequest& r) {
        saveRequests.push_back(r);
        // With no file name queued the request is still recorded, and a null string is returned.
        if (files_.empty())
            return QString();
        const QString f = files_.front();
        files_.pop_front();
        return f;
    });
}

ScriptedMessages::~ScriptedMessages()
{
    MessageService::instance().setHandler(previous_);
    MessageService::instance().setSaveFileHandler(previousFile_);
}

QStringList ScriptedMessages::texts() const
{
    QStringList out;
    for (const auto& m : shown_)
        out << m.text;
    return out;
}

// Returns at once, so call it before the code that opens the dialog: a modal exec() blocks its
// caller, and the timer then fires inside the dialog's event loop. The action runs at most once
// per call.
void onNextModal(std::function<void(QWidget*)> action, int timeoutMs)
{
    // The timer outlives this function and deletes itself when finished. Having qApp as parent
    // covers the case where the application ends first.
    auto* timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    // The lambda holds copies of shared pointers, so its state persists from one tick to the next.
    // The QPointer turns null if the dialog is destroyed, so a deleted dialog is never touched.
    auto target = std::make_shared<QPointer<QWidget>>();
    auto done = std::make_shared<bool>(false);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        if (!*done) {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal->isVisible()) {
                *done = true;
                *target = modal;
                action(modal);
                // Starts a second waiting period: the first was for the dialog to appear, this one
                // is for it to close after the action.
                clock->restart();
                return;
            }
        } else if (!*target || !(*target)->isVisible()) {
            timer->deleteLater();  // its dialog closed: nothing left to watch
            return;
        }
        if (clock->elapsed() > timeoutMs) {
            // Only the dialog this call acted on (or, before any, the one still awaited) is closed, so a
            // failed check inside the action does not leave the test waiting.
            if (auto* d = qobject_cast<QDialog*>(*done ? target->data() : QApplication::activeModalWidget()))
                d->reject();
            timer->deleteLater();
        }
    });
    // Checks every 10 ms, which leaves the event loop free between checks for the dialog to paint
    // and react.
    timer->start(10);
}

namespace {

// Accepts every drawing operation but keeps only text items, in the order drawn. It declares all
// features, so QPainter hands the operations over instead of emulating the missing ones.
class RecordingEngine : public QPaintEngine {
public:
    explicit RecordingEngine(std::vector<TextRecorder::Item>& items) : QPaintEngine(AllFeatures), items_(items) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawLines(const QLineF*, int) override {}
    void drawRects(const QRectF*, int) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override { items_.push_back({item.text(), p}); }
    Type type() const override { return User; }

private:
    // Refers to the recorder's own list, so the engine must not outlive the recorder that owns
    // both.
    std::vector<TextRecorder::Item>& items_;
};

}  // namespace

TextRecorder::TextRecorder(int dpi) : dpi_(dpi), engine_(std::make_unique<RecordingEngine>(items_)) {}

TextRecorder::~TextRecorder() = default;

QPaintEngine* TextRecorder::paintEngine() const
{
    return engine_.get();
}

// Matches the whole text of one drawn item and returns the first match, or null. The pointer goes
// into the list, so drawing more text may invalidate it.
const TextRecorder::Item* TextRecorder::find(const QString& text) const
{
    for (const Item& item : items_)
        if (item.text == text)
            return &item;
    return nullptr;
}

// Describes a portrait A4 page of 210 by 297 mm. The size in device units is computed from the
// same millimetres, so the two descriptions agree, and the logical and physical resolutions are
// equal.
int TextRecorder::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return qRound(210 * unitsPerMm());
    case PdmHeight:
        return qRound(297 * unitsPerMm());
    case PdmWidthMM:
        return 210;
    case PdmHeightMM:
        return 297;
    case PdmNumColors:
        // The number of colours of a 32-bit depth does not fit in an int, so the largest int
        // stands for it.
        return INT_MAX;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return dpi_;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return static_cast<int>(devicePixelRatioFScale());
    }
    return QPaintDevice::metric(metric);
}

// One value for the whole process, shared by all TestDb objects, so what one test sets stays until
// it is assigned again.
TestDb::Restrictions& TestDb::restrictions()
{
    static Restrictions r;
    return r;
}

// Fills why only when the answer is false. KALVO_REQUIRE_PG changes the wording of the reason
// here, not the result.
bool TestDb::postgresAvailable(QString& why)
{
    if (std::getenv("KALVO_TEST_PG"))
        return true;
    const char* require = std::getenv("KALVO_REQUIRE_PG");
    why = require && std::string(require) == "1" ? QStringLiteral("KALVO_REQUIRE_PG=1 mas KALVO_TEST_PG não definido")
                                                 : QStringLiteral("KALVO_TEST_PG não definido");
    return false;
}

namespace {

void registerSessionFunctions()
{
    // The registry is shared by the process, so the functions are registered once. They read the
    // restrictions at each call, so a later change takes effect without registering again.
    static bool done = false;
    if (done)
        return;
    done = true;
    auto& reg = db::ServerPackageRegistry::instance();
    reg.registerFunction("pkg_kalvo_get_no_insert", 0, [](db::Database&, const std::vector<db::Value>&) {
        return db::Value(TestDb::restrictions().noInsert ? 1.0 : 0.0);
    });
    reg.registerFunction("pkg_kalvo_get_no_update", 0, [](db::Database&, const std::vector<db::Value>&) {
        return db::Value(TestDb::restrictions().noUpdate ? 1.0 : 0.0);
    });
    reg.registerFunction("pkg_kalvo_get_no_delete", 0, [](db::Database&, const std::vector<db::Value>&) {
        return db::Value(TestDb::restrictions().noDelete ? 1.0 : 0.0);
    });
}

}  // namespace

// For PostgreSQL, KALVO_TEST_PG must be set, because a null pointer cannot become a std::string.
// Callers check postgresAvailable first.
std::unique_ptr<TestDb> TestDb::create(Backend backend)
{
    registerSessionFunctions();
    std::unique_ptr<TestDb> t(new TestDb);
    t->backend_ = backend;
    if (backend == Backend::Sqlite) {
        t->dir_ = std::make_unique<QTemporaryDir>();
        t->db_ = db::Database::open("sqlite:" + t->dir_->path().toStdString());
        return t;
    }
    const std::string admin = std::getenv("KALVO_TEST_PG");
    // The process id separates test programs running at once, and the counter separates databases
    // within one, giving names such as kalvo_forms_4321_1.
    static int counter = 0;
    t->pgName_ = "kalvo_forms_" + std::to_string(QCoreApplication::applicationPid()) + "_" + std::to_string(++counter);
    {
        auto server = db::Database::open(admin);
        // A process that ended abruptly may have left a database behind, and process ids are
        // reused, so the name is cleared before it is created.
        server->execute("DROP DATABASE IF EXISTS " + t->pgName_);
        server->execute("CREATE DATABASE " + t->pgName_);
    }
    // The name is appended as a further keyword, so KALVO_TEST_PG has to be in the keyword=value
    // form and not a URI.
    t->db_ = db::Database::open(admin + " dbname=" + t->pgName_);
    // The session functions answer from the test's restrictions: the flags are written to a table.
    t->db_->executeScript(
        "CREATE TABLE test_restricoes(no_insert numeric, no_update numeric, no_delete numeric);"
        "INSERT INTO test_restricoes VALUES (0, 0, 0);"
        "CREATE FUNCTION pkg_kalvo_get_no_insert() RETURNS numeric LANGUAGE sql AS $$ SELECT no_insert FROM test_restricoes $$;"
        "CREATE FUNCTION pkg_kalvo_get_no_update() RETURNS numeric LANGUAGE sql AS $$ SELECT no_update FROM test_restricoes $$;"
        "CREATE FUNCTION pkg_kalvo_get_no_delete() RETURNS numeric LANGUAGE sql AS $$ SELECT no_delete FROM test_restricoes $$;");
    return t;
}

std::unique_ptr<TestDb> TestDb::createWithSchema(Backend backend)
{
    auto t = create(backend);
    // PostgreSQL cannot replace a function with one of another return type, so the test's own
    // functions are dropped before the schema is applied. SQLite has none in the database, since
    // they live in the registry.
    if (backend == Backend::PostgreSql) {
        // The schema brings its own restriction functions (of another return type).
        t->db_->executeScript("DROP FUNCTION pkg_kalvo_get_no_insert(); DROP FUNCTION pkg_kalvo_get_no_update();"
                              "DROP FUNCTION pkg_kalvo_get_no_delete(); DROP TABLE test_restricoes;");
        t->testRestrictions_ = false;
    }
    db::SchemaInstaller(*t->db_, KALVO_SQL_DIR).apply();
    return t;
}

void TestDb::setRestrictions(Restrictions r)
{
    // After createWithSchema on PostgreSQL the flags table no longer exists, so the call is
    // refused with a clear error before the shared value is changed.
    if (backend_ == Backend::PostgreSql && !testRestrictions_)
        throw std::logic_error("setRestrictions: the database has the module's restriction functions");
    restrictions() = r;
    if (backend_ == Backend::PostgreSql)
        db_->execute("UPDATE test_restricoes SET no_insert = :i, no_update = :u, no_delete = :d",
                     {{"i", db::Value(r.noInsert ? 1.0 : 0.0)},
                      {"u", db::Value(r.noUpdate ? 1.0 : 0.0)},
                      {"d", db::Value(r.noDelete ? 1.0 : 0.0)}});
}

TestDb::~TestDb()
{
    // PostgreSQL refuses to drop a database that still has connections, so this one is closed
    // first. An empty pgName_ means SQLite, or a creation that got no further.
    db_.reset();
    if (!pgName_.empty()) {
        try {
            // The drop needs a connection to another database. A failure is swallowed because an
            // exception leaving a destructor would end the test program; at worst the database
            // stays behind.
            auto server = db::Database::open(std::getenv("KALVO_TEST_PG"));
            server->execute("DROP DATABASE IF EXISTS " + pgName_);
        } catch (...) {
        }
    }
}

}  // namespace kalvo::forms::test
