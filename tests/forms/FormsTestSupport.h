#pragma once
#include <QMessageBox>
#include <QPaintDevice>
#include <QPointF>
#include <QString>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "db/Database.h"
#include "forms/MessageService.h"

class QWidget;

namespace kalvo::forms::test {

// Answers the message boxes of a test from a script and records every one shown; a box with no scripted
// answer is answered with its escape button and recorded (so a test never waits on a modal box).
class ScriptedMessages {
public:
    ScriptedMessages();
    ~ScriptedMessages();
    void answer(QMessageBox::StandardButton b) { answers_.push_back(b); }
    void saveAs(const QString& path) { files_.push_back(path); }
    const std::vector<MessageRecord>& shown() const { return shown_; }
    std::vector<SaveFileRequest> saveRequests;
    QStringList texts() const;

private:
    std::deque<QMessageBox::StandardButton> answers_;
    std::deque<QString> files_;
    std::vector<MessageRecord> shown_;
    MessageService::Handler previous_;
    MessageService::SaveFileHandler previousFile_;
};

// Runs `action` on the next modal widget that opens (polling the event loop); any modal still open after
// `timeoutMs` is rejected so the test goes on and fails on its own checks.
void onNextModal(std::function<void(QWidget*)> action, int timeoutMs = 5000);

// A paint device of the size of an A4 page that keeps the text painted on it (each text item with the
// point of its baseline, in device units) instead of pixels: what a report painted, to check its layout.
class TextRecorder : public QPaintDevice {
public:
    struct Item {
        QString text;
        QPointF pos;
    };
    explicit TextRecorder(int dpi = 300);
    ~TextRecorder() override;
    QPaintEngine* paintEngine() const override;
    double unitsPerMm() const { return dpi_ / 25.4; }
    const std::vector<Item>& items() const { return items_; }
    // The first item whose text is exactly `text`, or null.
    const Item* find(const QString& text) const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    int dpi_;
    std::vector<Item> items_;
    std::unique_ptr<QPaintEngine> engine_;
};

enum class Backend { Sqlite, PostgreSql };

// A fresh database for one test: SQLite in a temporary folder, or a new PostgreSQL database on the server of
// KALVO_TEST_PG (dropped at the end). The module's session functions used by the screens exist on it:
// pkg_kalvo_get_no_insert/update/delete (answering from restrictions()), pkg_erro_mensagem_erro.
class TestDb {
public:
    static std::unique_ptr<TestDb> create(Backend backend);
    // The same with the module's schema applied (the numbered scripts of the sql folder). On PostgreSQL the
    // screen restrictions then come from the schema's own functions: setRestrictions() throws there.
    static std::unique_ptr<TestDb> createWithSchema(Backend backend);
    ~TestDb();
    db::Database& db() { return *db_; }
    Backend backend() const { return backend_; }
    void exec(const std::string& sql) { db_->execute(sql); }

    struct Restrictions {
        bool noInsert = false, noUpdate = false, noDelete = false;
    };
    static Restrictions& restrictions();
    void setRestrictions(Restrictions r);

    // Whether PostgreSQL tests run: true when KALVO_TEST_PG is set; false to skip (or fail under
    // KALVO_REQUIRE_PG=1, reported through the returned message).
    static bool postgresAvailable(QString& why);

private:
    TestDb() = default;
    Backend backend_ = Backend::Sqlite;
    std::unique_ptr<QTemporaryDir> dir_;
    std::string pgName_;
    bool testRestrictions_ = true;
    std::unique_ptr<db::Database> db_;
};

}  // namespace kalvo::forms::test
