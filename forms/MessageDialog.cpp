/*
 * Builds message boxes with custom captions, runs them and turns the pressed button back into an
 * Answer or a position. The value travels as a property on the button, so reading the result does
 * not depend on captions or on the order in which the platform lays the buttons out. Both ways of
 * asking first record what is asked, then try the queue of scripted answers, and only when it is
 * empty build and run a box. The queue and the record live in one function-local static shared by
 * all callers.
 */
#include "forms/MessageDialog.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QPushButton>
#include <algorithm>
#include <deque>
#include <optional>
#include <variant>

namespace kalvo::forms {

namespace {

// A queued answer: an Answer (answerNext) or a button position (answerNextChoice).
using Scripted = std::variant<MessageDialog::Answer, int>;

// The answers are consumed front to back; the two last... fields are overwritten by each question,
// whichever way it is answered.
struct Script {
    std::deque<Scripted> answers;
    QString lastText;
    QStringList lastCaptions;
};

Script& script()
{
    static Script s;
    return s;
}

// The role lets Qt place the button where the platform expects it; the answer itself is not
// derived from it.
QMessageBox::ButtonRole roleOf(MessageDialog::Answer answer)
{
    switch (answer) {
    case MessageDialog::Answer::Yes:
        return QMessageBox::YesRole;
    case MessageDialog::Answer::No:
        return QMessageBox::NoRole;
    case MessageDialog::Answer::Cancel:
        return QMessageBox::RejectRole;
    case MessageDialog::Answer::Ok:
        return QMessageBox::AcceptRole;
    }
    return QMessageBox::AcceptRole;
}

// Picks what closing the box means: {Yes, No} gives No, {Yes} alone gives Yes as the first button,
// and an empty list gives Ok, matching the single button that build() then adds.
MessageDialog::Answer escapeAnswer(const std::vector<MessageDialog::Answer>& buttons)
{
    for (const auto a : {MessageDialog::Answer::Cancel, MessageDialog::Answer::No, MessageDialog::Answer::Ok}) {
        if (std::find(buttons.begin(), buttons.end(), a) != buttons.end())
            return a;
    }
    return buttons.empty() ? MessageDialog::Answer::Ok : buttons.front();
}

// The first queued answer, removed from the queue; nothing when none is queued.
std::optional<Scripted> takeScripted()
{
    if (script().answers.empty())
        return std::nullopt;
    // Copied before the pop, which would leave a reference to the front element dangling.
    const Scripted a = script().answers.front();
    script().answers.pop_front();
    return a;
}

}  // namespace

QString MessageDialog::caption(Answer answer)
{
    switch (answer) {
    case Answer::Yes:
        return QCoreApplication::translate("kalvo::forms::MessageDialog", "Sim");
    case Answer::No:
        return QCoreApplication::translate("kalvo::forms::MessageDialog", "Não");
    case Answer::Cancel:
        return QCoreApplication::translate("kalvo::forms::MessageDialog", "Cancelar");
    case Answer::Ok:
        return QCoreApplication::translate("kalvo::forms::MessageDialog", "OK");
    }
    return QString();
}

std::unique_ptr<QMessageBox> MessageDialog::build(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                                  const QString& text, const std::vector<Answer>& buttons,
                                                  Answer defaultAnswer)
{
    auto box = std::make_unique<QMessageBox>(icon, title, text, QMessageBox::NoButton, parent);
    // A box without buttons could not be answered, so an empty list becomes a single OK.
    const std::vector<Answer> offered = buttons.empty() ? std::vector<Answer>{Answer::Ok} : buttons;
    const Answer onEscape = escapeAnswer(offered);
    for (const Answer a : offered) {
        QPushButton* button = box->addButton(caption(a), roleOf(a));
        // ask() casts this number back to an Answer, so the two must use the same property name.
        button->setProperty("answer", static_cast<int>(a));
        // If defaultAnswer is not among the offered buttons, none is set and Qt chooses the
        // default.
        if (a == defaultAnswer)
            box->setDefaultButton(button);
        if (a == onEscape)
            box->setEscapeButton(button);
    }
    return box;
}

MessageDialog::Answer MessageDialog::ask(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                         const QString& text, const std::vector<Answer>& buttons,
                                         Answer defaultAnswer)
{
    script().lastText = text;
    script().lastCaptions.clear();
    // Records the same fallback OK that build() would show, so the record matches the box even for
    // an empty list.
    for (const Answer a : buttons.empty() ? std::vector<Answer>{Answer::Ok} : buttons)
        script().lastCaptions << caption(a);
    if (const auto scripted = takeScripted()) {
        if (const auto* answer = std::get_if<Answer>(&*scripted))
            return *answer;
        const int position = std::get<int>(*scripted);
        // With {Yes, No}, position 1 gives No; positions 5 and -1 are out of range and count as
        // closing the box, which is also No.
        return position >= 0 && position < static_cast<int>(buttons.size()) ? buttons[position]
                                                                            : escapeAnswer(buttons);
    }
    const auto box = build(parent, icon, title, text, buttons, defaultAnswer);
    box->exec();
    const QAbstractButton* clicked = box->clickedButton();
    // No reported button counts as closing the box.
    if (!clicked)
        return escapeAnswer(buttons);
    return static_cast<Answer>(clicked->property("answer").toInt());
}

MessageDialog::Answer MessageDialog::question(QWidget* parent, const QString& title, const QString& text)
{
    return ask(parent, QMessageBox::Question, title, text, {Answer::Yes, Answer::No}, Answer::Yes);
}

std::unique_ptr<QMessageBox> MessageDialog::buildChoice(QWidget* parent, QMessageBox::Icon icon,
                                                        const QString& title, const QString& text,
                                                        const QStringList& captions, int defaultIndex,
                                                        int escapeIndex)
{
    auto box = std::make_unique<QMessageBox>(icon, title, text, QMessageBox::NoButton, parent);
    for (int i = 0; i < captions.size(); ++i) {
        // Only the escape button gets the reject role. An escapeIndex outside the list, such as
        // -1, marks no button, and choose() still returns that number when no button was pressed.
        QPushButton* button =
            box->addButton(captions.at(i), i == escapeIndex ? QMessageBox::RejectRole : QMessageBox::ActionRole);
        button->setProperty("choice", i);
        if (i == defaultIndex)
            box->setDefaultButton(button);
        if (i == escapeIndex)
            box->setEscapeButton(button);
    }
    return box;
}

int MessageDialog::choose(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
                          const QStringList& captions, int defaultIndex, int escapeIndex)
{
    script().lastText = text;
    script().lastCaptions = captions;
    if (const auto scripted = takeScripted()) {
        // Returned without a range check, so a script must queue a position that its caller can
        // handle.
        if (const int* position = std::get_if<int>(&*scripted))
            return *position;
        // The comparison is by exact text in the active language. For "Salvar", "Visualizar",
        // "Cancelar" a queued Cancel finds position 2, while a queued Yes finds nothing and gives
        // escapeIndex.
        const int position = static_cast<int>(captions.indexOf(caption(std::get<Answer>(*scripted))));
        return position >= 0 ? position : escapeIndex;
    }
    const auto box = buildChoice(parent, icon, title, text, captions, defaultIndex, escapeIndex);
    box->exec();
    const QAbstractButton* clicked = box->clickedButton();
    return clicked ? clicked->property("choice").toInt() : escapeIndex;
}

void MessageDialog::answerNext(Answer answer)
{
    // Stored as an Answer, not as its number, so that ask() and choose() can tell it from a
    // position.
    script().answers.push_back(answer);
}

void MessageDialog::answerNextChoice(int position)
{
    script().answers.push_back(position);
}

void MessageDialog::clearScriptedAnswers()
{
    // The recorded text and captions of the last box are kept.
    script().answers.clear();
}

int MessageDialog::scriptedAnswersLeft()
{
    // A count above zero after a run shows that fewer boxes were asked than were scripted.
    return static_cast<int>(script().answers.size());
}

QString MessageDialog::lastText()
{
    return script().lastText;
}

QStringList MessageDialog::lastCaptions()
{
    return script().lastCaptions;
}

}  // namespace kalvo::forms
