#pragma once
#include <QMessageBox>
#include <QString>
#include <memory>
#include <vector>

class QWidget;

namespace kalvo::forms {

// The module's questions to the user with its own button captions ("Sim", "Não", "Cancelar", "OK", translated
// with the module's language), answered as an Answer. Closing the box (Escape or the window's close) answers
// Cancel when offered, otherwise No, otherwise OK.
// For tests and unattended runs, answerNext() queues answers: each box then takes the first queued answer
// without being shown (an answer the box does not offer is taken all the same). Process-wide; used on the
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

    static void answerNext(Answer answer);
    static void clearScriptedAnswers();
    static int scriptedAnswersLeft();
    // The text of the last box asked (shown or answered from the script).
    static QString lastText();
};

}  // namespace kalvo::forms
