#include "platform/mfc/MessageBox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

namespace mfc {
namespace {

MessageBoxHandler& Handler()
{
    static MessageBoxHandler handler;
    return handler;
}

QMessageBox::Icon IconOf(unsigned style)
{
    switch (style & 0xF0) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

} // namespace

void SetMessageBoxHandler(MessageBoxHandler handler)
{
    Handler() = std::move(handler);
}

int ShowMessageBox(MessageBoxRequest& request)
{
    if (Handler()) {
        return Handler()(request);
    }
    QMessageBox box(IconOf(request.style), QString::fromStdString(request.caption),
                    QString::fromStdString(request.text), QMessageBox::NoButton, request.parent);
    struct Choice
    {
        QMessageBox::StandardButton button;
        int id;
    };
    std::vector<Choice> choices;
    switch (request.style & 0xF) {
    case MB_OKCANCEL:
        choices = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNOCANCEL:
        choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNO:
        choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
        break;
    default:
        choices = {{QMessageBox::Ok, IDOK}};
        break;
    }
    for (const Choice& choice : choices) {
        box.addButton(choice.button);
    }
    QCheckBox* check = nullptr;
    if (!request.checkText.empty()) {
        check = new QCheckBox(QString::fromStdString(request.checkText), &box);
        check->setChecked(request.checked);
        box.setCheckBox(check);
    }
    const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
    if (check != nullptr) {
        request.checked = check->isChecked();
    }
    for (const Choice& choice : choices) {
        if (choice.button == pressed) {
            return choice.id;
        }
    }
    return (request.style & 0xF) == MB_YESNO ? IDNO : (request.style & 0xF) == MB_OK ? IDOK : IDCANCEL;
}

int AfxMessageBox(const std::string& text, unsigned style, QWidget* parent)
{
    MessageBoxRequest request;
    request.parent = parent;
    request.text = text;
    request.caption = QCoreApplication::applicationName().toStdString();
    request.style = style;
    return ShowMessageBox(request);
}

int MessageBox(QWidget* parent, const std::string& text, const std::string& caption, unsigned style)
{
    MessageBoxRequest request;
    request.parent = parent;
    request.text = text;
    request.caption = caption;
    request.style = style;
    return ShowMessageBox(request);
}

} // namespace mfc
