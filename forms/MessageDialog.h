#pragma once
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QWidget;

namespace kalvo::forms {

// The module's questions to the user with its own button captions ("Sim", "Não", "Cancelar", "OK", translated
// with the module's language), answered as an Answer. Closing the box (Escape or the window's close) answers
// Cancel when offered, otherwise No, otherwise OK.
// A question with the caller's own captions ("Salvar", "Visualizar", "Cancelar") is a choice: it is answered
// with the position of the button pressed.
// For tests and unattended runs, answerNext() and answerNextChoice() queue answers in one queue: each box then
// takes the first queued answer without being shown. ask() takes an Answer as it is (also one the box does not
// offer) and a position as the Answer of that button; choose() takes a position as it is and an Answer as the
// button captioned like it (caption()), or the escape position when none is. Process-wide; used on the
// user-interface thread only.
class MessageDialog {
public:
    enum class Answer { Yes, No, Cancel, Ok };

    static Answer ask(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
                      const std::vector<Answer>& buttons, Answer defaultAnswer);
    // A question with "Sim" and "Não", "Sim" by default.
    static Answer question(QWidget* parent, const QString& title, const QString& text);

    // The box as ask() would show it (not shown; the caller owns it). Each button carries its Answer in the
    // property "answer" (an int).
    static std::unique_ptr<QMessageBox> build(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                              const QString& text, const std::vector<Answer>& buttons,
                                              Answer defaultAnswer);
    static QString caption(Answer answer);

    // A question with the buttons `captions` (already translated), in that order; returns the position of the
    // button pressed, or escapeIndex when the box is closed (Escape or the window's close). defaultIndex is the
    // button Enter presses.
    static int choose(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
                      const QStringList& captions, int defaultIndex, int escapeIndex);
    // The box as choose() would show it (not shown; the caller owns it). Each button carries its position in the
    // property "choice" (an int).
    static std::unique_ptr<QMessageBox> buildChoice(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                                    const QString& text, const QStringList& captions,
                                                    int defaultIndex, int escapeIndex);

    static void answerNext(Answer answer);
    static void answerNextChoice(int position);
    static void clearScriptedAnswers();
    static int scriptedAnswersLeft();
    // The text and the button captions of the last box asked (shown or answered from the script).
    static QString lastText();
    static QStringList lastCaptions();
};

}  // namespace kalvo::forms
