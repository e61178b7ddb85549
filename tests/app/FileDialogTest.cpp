// File dialogs made from the filter form "Description|patterns|...|": what the
// Qt dialog is given, and the path the caller gets back.

#include "app/FileDialog.h"

#include "platform/mfc/MessageBox.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Checks the file dialog wrapper at three depths: the settings it puts on a Qt dialog that is
// never shown, the completing of a path by itself, and whole DoModal runs. In the DoModal runs a
// runner takes the user's place, choosing files or working the real widgets, and returns the
// button result. Message boxes go to a handler that records the text and replies with the
// fixture's answer. Both hooks are global to the process and are removed after each test.
class FileDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The handler captures the fixture, so it must not outlive it; TearDown takes it out
        // again.
        mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
            messages.push_back(request.text);
            return answer;
        });
    }
    void TearDown() override
    {
        SetFileDialogRunner({});
        mfc::SetMessageBoxHandler({});
    }
    std::vector<std::string> messages;
    // Read each time a box comes up, so a test can change the reply after SetUp has run.
    int answer = mfc::IDYES;
};

TEST_F(FileDialogTest, FilterFormsBecomeTheDialogsNameFilters)
{
    struct Case
    {
        const char* filter;
        QStringList nameFilters;
    };
    // The patterns in the result come from the part after the bar, not from the brackets in the
    // description, which are dropped: "TIFF Files (*.tif, *.tiff)" with "*.tif;*.tiff" becomes
    // "TIFF Files (*.tif *.tiff)". A description without brackets gains them, and the list may end
    // in two bars, one or none.
    const Case cases[] = {
        {"Text Files(*.txt)|*.txt|All Files (*.*)|*.*||", {"Text Files (*.txt)", "All Files (*.*)"}},
        {"Recipe(*.rec)|*.rec|", {"Recipe (*.rec)"}},
        {"TIFF Files (*.tif, *.tiff)|*.tif;*.tiff|", {"TIFF Files (*.tif *.tiff)"}},
        {"Connection Files|*.udl|", {"Connection Files (*.udl)"}},
        {"XML Files (*.xml)|*.xml", {"XML Files (*.xml)"}},
        {"Bitmaps (*.bmp)|*.bmp|JPEG Files (*.jpg)|*.jpg;*.jpeg|",
         {"Bitmaps (*.bmp)", "JPEG Files (*.jpg *.jpeg)"}},
    };
    for (const Case& c : cases) {
        CFileDialog dialog(true, "", "", OFN_FILEMUSTEXIST, c.filter);
        QFileDialog shown;
        dialog.ConfigureDialog(shown);
        EXPECT_EQ(shown.nameFilters(), c.nameFilters) << c.filter;
    }

    CFileDialog save(false, "xml", "Recipe.xml", OFN_OVERWRITEPROMPT,
                     "XML Files (*.xml)|*.xml|All Files (*.*)|*.*||");
    // The filter index counts from 1, so 2 selects the second pair, "All Files (*.*)".
    save.m_ofn.nFilterIndex = 2;
    save.m_ofn.lpstrTitle = "Export Recipe";
    save.SetOkButtonText("Select");
    QFileDialog shown;
    save.ConfigureDialog(shown);
    EXPECT_EQ(shown.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(shown.selectedNameFilter(), "All Files (*.*)");
    EXPECT_EQ(shown.windowTitle(), "Export Recipe");
    EXPECT_EQ(shown.labelText(QFileDialog::Accept), "Select");

    // With several files allowed, the mode must be ExistingFiles, which still requires that the
    // files exist. The empty filter is accepted too.
    CFileDialog open(true, "", "", OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT, "");
    QFileDialog many;
    open.ConfigureDialog(many);
    EXPECT_EQ(many.fileMode(), QFileDialog::ExistingFiles);
}

TEST_F(FileDialogTest, DefaultExtensionOnlyForNamesWithoutOne)
{
    const CFileDialog dialog(false, "txt", "", 0, "");
    EXPECT_EQ(dialog.CompletePath("/data/Apple Pie"), "/data/Apple Pie.txt");
    EXPECT_EQ(dialog.CompletePath("/data/Apple Pie.csv"), "/data/Apple Pie.csv");
    // The only dot stands before the last slash, so the name itself has no extension and ".txt" is
    // added.
    EXPECT_EQ(dialog.CompletePath("/data.d/Apple Pie"), "/data.d/Apple Pie.txt")
        << "a dot in a folder name counts not";
    // With no default extension the path comes back unchanged, without a trailing dot.
    const CFileDialog none(false, "", "", 0, "");
    EXPECT_EQ(none.CompletePath("/data/Apple Pie"), "/data/Apple Pie");
}

TEST_F(FileDialogTest, ReplacingAFileIsAskedAndNoShowsTheDialogAgain)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString existing = folder.filePath("Label.xml");
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    // The first choice becomes Label.xml, which exists, so the question is asked and answered with
    // No. The second becomes Other.xml, which does not exist, so it is accepted without a
    // question.
    std::vector<QString> chosen{folder.filePath("Label"), folder.filePath("Other")};
    int shown = 0;
    SetFileDialogRunner([&](CFileDialog&, QFileDialog& dialog) {
        // at() throws if the dialog is shown a third time, so a wrong repeat ends the test instead
        // of looping on.
        dialog.selectFile(chosen.at(static_cast<std::size_t>(shown)));
        ++shown;
        return mfc::IDOK;
    });
    answer = mfc::IDNO;
    CFileDialog dialog(false, "xml", "", OFN_OVERWRITEPROMPT, "XML Files (*.xml)|*.xml||");
    ASSERT_EQ(dialog.DoModal(), mfc::IDOK);
    EXPECT_EQ(shown, 2) << "No to replacing shows the dialog again";
    ASSERT_EQ(messages.size(), 1u);
    // The question names the completed path with its extension, so the extension is added before
    // the check for an existing file.
    EXPECT_EQ(messages[0], existing.toStdString() + " already exists.\nDo you want to replace it?");
    EXPECT_EQ(dialog.GetPathName(), folder.filePath("Other.xml").toStdString());
    EXPECT_EQ(dialog.GetFileName(), "Other.xml");
    EXPECT_EQ(dialog.GetFileTitle(), "Other");
    EXPECT_EQ(dialog.GetFileExt(), "xml");

    SetFileDialogRunner([](CFileDialog&, QFileDialog&) { return mfc::IDCANCEL; });
    CFileDialog cancelled(true, "", "", 0, "");
    EXPECT_EQ(cancelled.DoModal(), mfc::IDCANCEL);
    EXPECT_TRUE(cancelled.GetPathName().empty());
}

// The Import dialog (an open dialog of files that must exist) opens a file
// copied into its folder after it came up: typed by name before the file was
// there, Open is enabled once the file is; typed after, at once. Open stays
// greyed for a name no file has. Before, a name typed before its file came
// left Open greyed for good.
TEST_F(FileDialogTest, AFileCopiedIntoTheFolderAfterTheDialogOpenedCanBeOpenedByName)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Already in the folder when the dialog opens; its appearance in the model tells the runner
    // that the folder has been read.
    QFile listed(folder.filePath(QStringLiteral("barley.xml")));
    ASSERT_TRUE(listed.open(QIODevice::WriteOnly));
    listed.close();
    // Says when the files arrive relative to the typing, the order on which the state of Open
    // depends.
    enum class Copied
    {
        Never,
        BeforeTyping,
        AfterTyping
    };
    struct Case
    {
        const char* typed;
        Copied copied;
    };
    // The third case types two quoted names, the form for choosing several files at once, so both
    // files must exist before Open is enabled.
    const Case cases[] = {
        {"oat.xml", Copied::AfterTyping},
        {"oat.xml", Copied::BeforeTyping},
        {"\"oat.xml\" \"rye.xml\"", Copied::AfterTyping},
        {"missing.xml", Copied::Never},
    };
    const auto copyFiles = [&folder] {
        for (const char* file : {"oat.xml", "rye.xml"}) {
            QFile copy(folder.filePath(QString::fromLatin1(file)));
            EXPECT_TRUE(copy.open(QIODevice::WriteOnly));
            copy.write("<Korvana/>");
        }
    };
    for (const Case& c : cases) {
        const bool opens = c.copied != Copied::Never;
        // Starts as the opposite of what the case expects, so a runner that gives up early fails
        // the comparison after DoModal.
        bool enabled = !opens;
        SetFileDialogRunner([&](CFileDialog&, QFileDialog& dialog) {
            dialog.show();
            if (!QTest::qWaitForWindowExposed(&dialog))
                return mfc::IDCANCEL;
            // The folder as the dialog lists it once it has read it.
            auto* model = dialog.findChild<QFileSystemModel*>();
            // ASSERT cannot be used in a lambda that returns a value, hence the EXPECT followed by
            // an explicit return.
            EXPECT_NE(model, nullptr);
            if (model == nullptr)
                return mfc::IDCANCEL;
            // QFileSystemModel reads folders in another thread; waiting here runs the event loop
            // so that its results can arrive.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return model->index(folder.filePath(QStringLiteral("barley.xml"))).isValid(); }));
            // These are the object names Qt gives the widgets inside its own file dialog, so the
            // lookup works only with that dialog and not with a native one.
            auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            auto* open = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))
                             ->button(QDialogButtonBox::Open);
            EXPECT_NE(name, nullptr);
            if (name == nullptr || open == nullptr)
                return mfc::IDCANCEL;
            if (c.copied == Copied::BeforeTyping)
                copyFiles();
            name->setFocus();
            QTest::keyClicks(name, QString::fromLatin1(c.typed));
            if (c.copied == Copied::AfterTyping) {
                // Delivers what the typing queued, so the check sees the button's settled state
                // before the files are copied.
                QCoreApplication::sendPostedEvents();
                EXPECT_FALSE(open->isEnabled()) << "no file of the name yet";
                copyFiles();
            }
            // Open is enabled only after the model has noticed the new files, so the state is
            // polled until it changes or the wait times out.
            if (opens)
                enabled = QTest::qWaitFor([open] { return open->isEnabled(); });
            else {
                QCoreApplication::sendPostedEvents();
                enabled = open->isEnabled();
            }
            if (!enabled)
                return mfc::IDCANCEL;
            QTest::mouseClick(open, Qt::LeftButton);
            // The result is Accepted only if the click really closed the dialog with the typed
            // name.
            return dialog.result() == QDialog::Accepted ? mfc::IDOK : mfc::IDCANCEL;
        });
        CFileDialog dialog(true, "xml", "", OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT,
                           "XML Files (*.xml)|*.xml||");
        dialog.m_ofn.lpstrInitialDir = folder.path().toStdString();
        const int result = dialog.DoModal();
        EXPECT_EQ(enabled, opens) << c.typed;
        EXPECT_EQ(result, opens ? mfc::IDOK : mfc::IDCANCEL) << c.typed;
        if (opens) {
            // With two names typed, the path returned is that of the first, so the same check
            // serves every case that opens.
            EXPECT_EQ(dialog.GetPathName(), folder.filePath(QStringLiteral("oat.xml")).toStdString())
                << c.typed;
        }
        // Each case must start without these files, or the check that Open is still greyed would
        // fail. Removing a file that was never copied just returns false.
        for (const char* file : {"oat.xml", "rye.xml"})
            QFile::remove(folder.filePath(QString::fromLatin1(file)));
    }
}

} // namespace
