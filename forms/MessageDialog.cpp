#include "forms/MessageDialog.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QPushButton>
#include <algorithm>
#include <deque>

namespace kalvo::forms {

namespace {

struct Script {
    std::deque<MessageDialog::Answer> answers;
    QString lastText;
};

Script& script()
{
    static Script s;
    return s;
}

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

MessageDialog::Answer escapeAnswer(const std::vector<MessageDialog::Answer>& buttons)
{
    for (const auto a : {MessageDialog::Answer::Cancel, MessageDialog::Answer::No, MessageDialog::Answer::Ok}) {
        if (std::find(buttons.begin(), buttons.end(), a) != buttons.end())
            return a;
    }
    return buttons.empty() ? MessageDialog::Answer::Ok : buttons.front();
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
    const std::vector<Answer> offered = buttons.empty() ? std::vector<Answer>{Answer::Ok} : buttons;
    const Answer onEscape = escapeAnswer(offered);
    for (const Answer a : offered) {
        QPushButton* button = box->addButton(caption(a), roleOf(a));
        button->setProperty("answer", static_cast<int>(a));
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
    if (!script().answers.empty()) {
        const Answer a = script().answers.front();
        script().answers.pop_front();
        return a;
    }
    const auto box = build(parent, icon, title, text, buttons, defaultAnswer);
    box->exec();
    const QAbstractButton* clicked = box->clickedButton();
    if (!clicked)
        return escapeAnswer(buttons);
    return static_cast<Answer>(clicked->property("answer").toInt());
}

MessageDialog::Answer MessageDialog::question(QWidget* parent, const QString& title, const QString& text)
{
    return ask(parent, QMessageBox::Question, title, text, {Answer::Yes, Answer::No}, Answer::Yes);
}

void MessageDialog::answerNext(Answer answer)
{
    script().answers.push_back(answer);
}

void MessageDialog::clearScriptedAnswers()
{
    script().answers.clear();
}

int MessageDialog::scriptedAnswersLeft()
{
    return static_cast<int>(script().answers.size());
}

QString MessageDialog::lastText()
{
    return script().lastText;
}

}  // namespace kalvo::forms
