// The program started on each database it cannot use, on a real display:
// the one window it shows (the message, or the version question) is the one
// the user reads, names the file and says what is wrong; it is looked at
// and closed, and the start ends there.

#include "tests/app/AppEnvironment.h"
#include "tests/app/UnusableDatabaseFiles.h"
#include "tests/gui/GuiShots.h"

#include "app/KorvanaApp.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/MessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The texts of every label of a window, one after another.
std::string TextsOf(QWidget* window)
{
    std::string texts;
    for (QLabel* label : window->findChildren<QLabel*>())
        texts += label->text().toStdString() + "\n";
    return texts;
}

TEST(UnusableDatabaseJourney, EachBadDatabaseShowsOneWindowThatSaysWhatIsWrong)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    CAppEnvironment env;
    const QString folder = QString::fromStdString(env.Path("cases"));
    ASSERT_TRUE(QDir().mkpath(folder));
    std::string error;
    const QByteArray good = unusable_db::MakeGoodDatabase(env.Path("good.db"), error);
    ASSERT_GT(good.size(), 8192) << error;
    // The program's own message boxes and dialogs, not the recorders.
    mfc::SetMessageBoxHandler({});
    mfc::SetDialogRunner({});
    for (const unusable_db::Case& c : unusable_db::Cases(good)) {
        SCOPED_TRACE(c.name);
        const QString path = folder + QLatin1Char('/') + QString::fromLatin1(c.name) + QStringLiteral(".db");
        c.make(path);
        env.WriteIni({{"Provider", "SQLite"}, {"DatabaseName", path.toStdString()}});
        std::vector<std::string> shown;
        // Each window that comes up is looked at, and answered as the user
        // who gives up on this database does (OK, or No to the question).
        QTimer look;
        look.setInterval(100);
        QObject::connect(&look, &QTimer::timeout, [&] {
            QWidget* window = QApplication::activeModalWidget();
            if (window == nullptr || !window->isVisible() || window->property("looked").toBool())
                return;
            window->setProperty("looked", true);
            QTest::qWait(200);
            ExpectControlsInside(window);
            SaveShot(window, QStringLiteral("unusable-database-%1").arg(QString::fromLatin1(c.name)));
            shown.push_back(TextsOf(window));
            if (auto* box = qobject_cast<QMessageBox*>(window)) {
                box->button(QMessageBox::Ok) != nullptr ? box->button(QMessageBox::Ok)->click()
                                                        : box->reject();
            } else if (auto* no = window->findChild<QPushButton*>(QStringLiteral("IDNO"))) {
                EXPECT_TRUE(no->isDefault()) << "Enter does not go on with a database of another version";
                no->click();
            } else {
                window->close();
            }
        });
        look.start();
        {
            CKorvanaApp app;
            EXPECT_FALSE(app.InitInstance());
            EXPECT_EQ(app.GetMainWindow(), nullptr);
            app.ExitInstance();
        }
        look.stop();
        ASSERT_EQ(shown.size(), 1u) << "one window, and the start ends";
        EXPECT_NE(shown[0].find(path.toStdString()), std::string::npos) << shown[0];
        if (c.says != nullptr)
            EXPECT_NE(shown[0].find(c.says), std::string::npos) << shown[0];
        else
            EXPECT_NE(shown[0].find("9.6.1"), std::string::npos) << shown[0];
        EXPECT_TRUE(env.errors.empty());
        EXPECT_TRUE(env.incomplete.empty());
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }
}

} // namespace
